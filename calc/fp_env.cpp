#include "calc/fp_env.h"

#include <cfenv>

namespace calc {

void InitFloatingPoint() {
    // glibc's default environment on x86-64: x87 control word 0x037F (extended precision,
    // round to nearest, all masked) and MXCSR 0x1F80.
    std::fesetenv(FE_DFL_ENV);
    std::fesetround(FE_TONEAREST);
    std::feclearexcept(FE_ALL_EXCEPT);
}

} // namespace calc
