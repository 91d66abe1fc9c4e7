// SPDX-FileCopyrightText: 2026 The Avstand developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <stdexcept>

namespace calc {

// An arithmetic failure of a calculation. Callers tell the three kinds apart by type; each
// carries the fixed English message the error box shows.
class EMathError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Division by zero, including the logarithm of zero.
class EZeroDivide : public EMathError {
public:
    EZeroDivide();
};

// Zero divided by zero, the logarithm or square root of a negative number.
class EInvalidOp : public EMathError {
public:
    EInvalidOp();
};

// A value beyond the range of its format.
class EOverflow : public EMathError {
public:
    EOverflow();
};

} // namespace calc
