// SPDX-FileCopyrightText: 2026 The Avstand developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The binary128 logarithm, power and exponential of the GNU C Library (its ldbl-128 sources,
// built in calc/CMakeLists.txt) for a target whose own long double functions fall back on
// double. Same arguments, results and special cases as log10l, powl and expl; no exception flags.

extern "C" {
long double calc_ldbl128_log10(long double x);
long double calc_ldbl128_pow(long double x, long double y);
long double calc_ldbl128_exp(long double x);
}
