// SPDX-FileCopyrightText: 2026 The Avstand developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The antenna formulas as pure functions of doubles. Every step runs in long double (x87
// extended on x86-64, binary128 on arm64 and in WebAssembly) and is rounded to double only where
// noted in the source. A step that divides by zero, takes an invalid operation or overflows ends
// the function with EZeroDivide, EInvalidOp or EOverflow (calc/math_error.h). No state, no range
// checks. Both long doubles have the same exponent range, so a result may differ between the
// targets in its last bit, never in whether or how it fails.

namespace calc {

// Spacing in mm of the parasitic element of a multiband antenna; f in MHz (the parasitic
// element's frequency), d the wire diameter in mm.
double CalcMultibandSpacing(double f, double d);

// Spacing in mm of an extra resonator that widens the bandwidth; F1 the driven element's and F2
// the resonator's frequency in MHz, Z0 the impedance in ohm, d the wire diameter in mm.
double CalcBandwidthSpacing(double F1, double F2, double Z0, double d);

// F2 / F1.
double CalcFrequencyRatio(double F1, double F2);

// Diameter in mm of a round wire whose cross-section area is A mm².
double CalcWireDiameter(double A);

} // namespace calc
