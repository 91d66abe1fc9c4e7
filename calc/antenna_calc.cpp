#include "calc/antenna_calc.h"

#include "calc/math_error.h"

#include <cfenv>
#include <cmath>

namespace calc {
namespace {

using ld = long double;

constexpr ld kLight = 299792.0L; // km/s without its fraction: 299792 / MHz is λ in mm
constexpr ld kExponent = 0.54L;
constexpr ld kRatioOffset = 1.1L;
constexpr ld kRatioSlope = 11.3L;
constexpr ld kExpOffset = 0.1L;
constexpr ld kPi = 3.141592653589793238462643383279502884L;

constexpr int kFailFlags = FE_INVALID | FE_DIVBYZERO | FE_OVERFLOW;

// Hands a value through memory behind an opaque barrier. The compiler must have computed it
// before this point and cannot compute anything from it earlier; with the memory clobber it
// cannot move the barrier across the flag tests either. Every operand of a step passes through
// here after the previous step's test, so no arithmetic can drift across a test at any
// optimisation level.
template <class T> [[gnu::always_inline]] inline T Pin(T v) {
    asm volatile("" : "+m"(v) : : "memory");
    return v;
}

[[noreturn]] void Fail(int raised) {
    // Leave no flag behind for whoever computes next.
    std::feclearexcept(FE_ALL_EXCEPT);
    if (raised & FE_INVALID)
        throw EInvalidOp();
    if (raised & FE_DIVBYZERO)
        throw EZeroDivide();
    throw EOverflow();
}

// Starts a calculation with no flag left over from earlier code.
[[gnu::always_inline]] inline void Begin() { std::feclearexcept(FE_ALL_EXCEPT); }

// Ends a step: the value is complete, and the step's flags decide whether the function ends.
template <class T> [[gnu::always_inline]] inline T Step(T v) {
    v = Pin(v);
    if (const int raised = std::fetestexcept(kFailFlags))
        Fail(raised);
    return Pin(v);
}

} // namespace

double CalcMultibandSpacing(double f, double d) {
    Begin();
    const ld fl = Pin<ld>(f);
    const ld dl = Pin<ld>(d);
    // x = d·f / 299792 / 4: the wire diameter in wavelengths over four, never rounded to double.
    ld x = Step(dl * fl);
    x = Step(x / kLight);
    x = Step(x / 4.0L);
    const ld L = Step(std::log10(x)); // log10(0) divides by zero, a negative x is invalid
    const ld E = Step(L * kExponent);
    const ld P = Step(std::pow(10.0L, E));
    const ld Q = Step(P * kLight);
    return Step(static_cast<double>(Q / Pin(fl)));
}

double CalcBandwidthSpacing(double F1, double F2, double Z0, double d) {
    Begin();
    const ld F1l = Pin<ld>(F1);
    const ld F2l = Pin<ld>(F2);
    const ld Z0l = Pin<ld>(Z0);
    const ld dl = Pin<ld>(d);
    const double u = Step(static_cast<double>(dl * F2l / kLight));
    const ld L = Step(std::log10(static_cast<ld>(u) / 4.0L));
    const double a = Step(static_cast<double>(std::pow(10.0L, L * kExponent)));
    const double b = Step(static_cast<double>((Pin(Z0l) * 2.0L + 35.5L) / 109.0L));
    const ld r = Step(Pin(F2l) / Pin(F1l)); // kept in extended, unlike CalcFrequencyRatio
    const double k = Step(static_cast<double>((r - kRatioOffset) * kRatioSlope + kExpOffset));
    const double c = Step(static_cast<double>(std::exp(static_cast<ld>(k)) + 1.0L));
    const double g = Step(static_cast<double>((Pin<ld>(a) * Pin<ld>(b)) * c));
    return Step(static_cast<double>((kLight / Pin(F2l)) * g));
}

double CalcFrequencyRatio(double F1, double F2) {
    Begin();
    return Step(static_cast<double>(Pin<ld>(F2) / Pin<ld>(F1)));
}

double CalcWireDiameter(double A) {
    Begin();
    const ld t = Step(Pin<ld>(A) / kPi);
    const ld s = Step(std::sqrt(t)); // a negative area is invalid
    return Step(static_cast<double>(s * 2.0L));
}

} // namespace calc
