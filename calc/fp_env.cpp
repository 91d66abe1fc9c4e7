// SPDX-FileCopyrightText: 2026 The Avstand developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "calc/fp_env.h"

#include <cfenv>

namespace calc {

void InitFloatingPoint() {
    // glibc's default environment. On x86-64: x87 control word 0x037F (extended precision,
    // round to nearest, all masked) and MXCSR 0x1F80. On arm64: FPCR 0 (round to nearest, no
    // traps, no flush to zero); long double is binary128 in software there, with no precision
    // control to set. WebAssembly always rounds to nearest and has no flags or traps; these
    // calls do nothing there.
    std::fesetenv(FE_DFL_ENV);
    std::fesetround(FE_TONEAREST);
    std::feclearexcept(FE_ALL_EXCEPT);
}

} // namespace calc
