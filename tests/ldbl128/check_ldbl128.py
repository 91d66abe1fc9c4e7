#!/usr/bin/python3
# SPDX-FileCopyrightText: 2026 The Avstand developers
# SPDX-License-Identifier: GPL-3.0-or-later
"""Runs ldbl128_values (the command given as arguments) and checks every binary128 result
against mpmath at 300 bits: log10, 10^e and e^k within MAX_ULPS units in the last place of
binary128, far beyond the 64-bit significand the calculations ask for, and the square root
correctly rounded. Prints the largest distance of each function."""

import subprocess
import sys

import mpmath

MAX_ULPS = 2
mpmath.mp.prec = 300


def decode(hexbits):
    """The exact value of a binary128 given as 32 hex digits."""
    bits = int(hexbits, 16)
    sign = -1 if bits >> 127 else 1
    exponent = (bits >> 112) & 0x7FFF
    fraction = bits & ((1 << 112) - 1)
    if exponent == 0x7FFF:
        raise ValueError(f"not finite: {hexbits}")
    if exponent == 0:
        return sign * mpmath.ldexp(fraction, -16382 - 112)
    return sign * mpmath.ldexp(fraction | (1 << 112), exponent - 16383 - 112)


def ulp(value):
    """The unit in the last place of binary128 at value (normal range)."""
    _, exponent = mpmath.frexp(abs(value))
    return mpmath.ldexp(1, max(int(exponent) - 113, -16382 - 112))


def rounded(value):
    """value rounded to the nearest binary128, ties to even."""
    step = ulp(value)
    units = value / step
    floor = mpmath.floor(units)
    rest = units - floor
    if rest > 0.5 or (rest == 0.5 and int(floor) % 2 == 1):
        floor += 1
    return floor * step


REFERENCE = {
    "log10": mpmath.log10,
    "pow10": lambda e: mpmath.power(10, e),
    "exp": mpmath.exp,
    "sqrt": mpmath.sqrt,
}


def main():
    output = subprocess.run(sys.argv[1:], check=True, capture_output=True, text=True).stdout
    worst = {}
    failures = []
    for line in output.splitlines():
        name, arg_hex, result_hex = line.split()
        arg, got = decode(arg_hex), decode(result_hex)
        exact = REFERENCE[name](arg)
        if name == "sqrt":
            distance = abs(got - rounded(exact)) / ulp(exact)
            bound = 0
        else:
            distance = abs(got - exact) / ulp(exact)
            bound = MAX_ULPS
        count, largest, where = worst.get(name, (0, -1, None))
        worst[name] = (count + 1, max(largest, distance), arg_hex if distance > largest else where)
        if distance > bound:
            failures.append(f"{name}({mpmath.nstr(arg, 40)}) = {mpmath.nstr(got, 40)}, "
                            f"exact {mpmath.nstr(exact, 40)}: {mpmath.nstr(distance, 4)} ulp")
    for name, (count, largest, where) in sorted(worst.items()):
        print(f"{name}: {count} arguments, largest distance {mpmath.nstr(largest, 3)} ulp of "
              f"binary128 (argument bits {where})")
    if set(worst) != set(REFERENCE):
        failures.append(f"functions missing from the output: {set(REFERENCE) - set(worst)}")
    for failure in failures[:20]:
        print(failure)
    if failures:
        print(f"{len(failures)} results beyond their bound")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
