// SPDX-FileCopyrightText: 2026 The Avstand developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Included before each binary128 function taken from the GNU C Library's ldbl-128 sources
// (Debian's glibc-source), where long double is IEEE binary128 but the C library is not glibc:
// the few internal names those sources expect, mapped onto standard C. The same sources are the
// C library's long double functions on arm64, so both targets compute the same bits.

#include <endian.h>
#include <math.h>
#include <stdint.h>

#define _Float128 long double
#define L(x) x##L
#define __FLOAT_WORD_ORDER __BYTE_ORDER
#define __BEGIN_DECLS
#define __END_DECLS

#include <math_ldbl.h>

// The functions under the names calc declares (calc/ldbl128/ldbl128.h).
#define __ieee754_log10l calc_ldbl128_log10
#define __ieee754_powl calc_ldbl128_pow
#define __ieee754_expl calc_ldbl128_exp
#define __frexpl frexpl
#define __scalbnl scalbnl

// The target has no exception flags, so nothing needs forcing.
#define libm_alias_finite(from, to)
#define math_force_eval(x) ((void)(x))
#define math_check_force_underflow_nonneg(x) ((void)(x))

// A signalling NaN: all ones in the exponent, the quiet bit clear, and not infinity.
static inline int issignaling(long double x) {
    ieee854_long_double_shape_type u;
    u.value = x;
    const uint64_t hi = u.parts64.msw & 0x7fffffffffffffffULL;
    return hi >= 0x7fff000000000000ULL && (hi & 0x0000800000000000ULL) == 0 &&
           ((hi & 0x0000ffffffffffffULL) | u.parts64.lsw) != 0;
}
