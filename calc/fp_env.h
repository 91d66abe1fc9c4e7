#pragma once

namespace calc {

// Puts the floating-point unit into the state the calculations expect: round to nearest,
// x87 precision extended (64-bit significand), every exception masked and no flag set.
// Failures are detected from the exception flags, never from traps.
void InitFloatingPoint();

} // namespace calc
