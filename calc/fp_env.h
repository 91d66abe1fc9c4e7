// SPDX-FileCopyrightText: 2026 The Avstand developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace calc {

// Puts the floating-point unit into the state the calculations expect: round to nearest,
// long double at its full precision (on x86-64 the x87 precision control set to extended),
// every exception masked and no flag set.
// Failures are detected from the exception flags, never from traps.
void InitFloatingPoint();

} // namespace calc
