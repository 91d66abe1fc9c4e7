// SPDX-FileCopyrightText: 2026 The Avstand developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "calc/antenna_calc.h"

#include "calc/math_error.h"

#include <cfenv>
#include <cfloat>
#include <cmath>

#if defined(__EMSCRIPTEN__)
#include "calc/ldbl128/ldbl128.h"
#endif

// The failures are those of the x87 extended type: a narrower long double would overflow where
// it must not and round every step short. 32-bit ARM, whose long double is plain double, is one
// such target.
#if LDBL_MANT_DIG < 64 || LDBL_MAX_EXP < 16384
#error "long double is narrower than x87 extended; calc supports x86-64, arm64 and WebAssembly"
#endif

namespace calc {
namespace {

#if defined(__EMSCRIPTEN__)
// WebAssembly has no floating-point exception flags: a failed operation returns NaN, infinity or
// zero and nothing records it. Here every operation on an extended value notes the failure that
// its operands and result show, in a flag word of calc's own, where the FPU would set its flag:
// a NaN from operands that are not NaN is an invalid operation; an infinity from finite operands
// is a division by zero where a nonzero number was divided by zero, and an overflow otherwise.
// Underflow stays silent, as elsewhere. The steps and their tests below are the same code.
constexpr int kInvalid = 0x01;
constexpr int kZeroDivide = 0x04;
constexpr int kOverflow = 0x08;

constinit thread_local int tRaised = 0;

inline void Note(int flag) {
    tRaised |= flag;
}

// long double (IEEE binary128, in software) whose arithmetic notes its failures.
class Extended {
public:
    constexpr Extended(long double v = 0.0L) : v_(v) {}

    // Rounding to double overflows where a finite value lies beyond the largest double.
    explicit operator double() const {
        const double r = static_cast<double>(v_);
        if (std::isinf(r) && std::isfinite(v_))
            Note(kOverflow);
        return r;
    }
    long double Value() const { return v_; }

    friend Extended operator+(Extended a, Extended b) { return Checked(a, b, a.v_ + b.v_); }
    friend Extended operator-(Extended a, Extended b) { return Checked(a, b, a.v_ - b.v_); }
    friend Extended operator*(Extended a, Extended b) { return Checked(a, b, a.v_ * b.v_); }
    friend Extended operator/(Extended a, Extended b) {
        const long double r = a.v_ / b.v_;
        if (b.v_ == 0 && a.v_ != 0 && std::isfinite(a.v_)) {
            Note(kZeroDivide);
            return r;
        }
        return Checked(a, b, r);
    }

private:
    static Extended Checked(Extended a, Extended b, long double r) {
        if (std::isnan(r) && !std::isnan(a.v_) && !std::isnan(b.v_))
            Note(kInvalid);
        else if (std::isinf(r) && std::isfinite(a.v_) && std::isfinite(b.v_))
            Note(kOverflow);
        return r;
    }

    long double v_;
};

using ld = Extended;
#else
constexpr int kInvalid = FE_INVALID;
constexpr int kZeroDivide = FE_DIVBYZERO;
constexpr int kOverflow = FE_OVERFLOW;

using ld = long double;
#endif

constexpr ld kLight = 299792.0L; // km/s without its fraction: 299792 / MHz is λ in mm
constexpr ld kExponent = 0.54L;
constexpr ld kRatioOffset = 1.1L;
constexpr ld kRatioSlope = 11.3L;
constexpr ld kExpOffset = 0.1L;
constexpr ld kPi = 3.141592653589793238462643383279502884L;

constexpr int kFailFlags = kInvalid | kZeroDivide | kOverflow;

#if defined(__EMSCRIPTEN__)
// The noted failures are ordinary data, so the language's own order keeps every operation on the
// right side of its step's test: nothing needs pinning.
template <class T> [[gnu::always_inline]] inline T Pin(T v) {
    return v;
}
#else
// Hands a value through memory behind an opaque barrier. The compiler must have computed it
// before this point and cannot compute anything from it earlier; with the memory clobber it
// cannot move the barrier across the flag tests either. Every operand of a step passes through
// here after the previous step's test, so no arithmetic can drift across a test at any
// optimisation level.
template <class T> [[gnu::always_inline]] inline T Pin(T v) {
    asm volatile("" : "+m"(v) : : "memory");
    return v;
}
#endif

// An argument taken in only after the flags are clear.
[[gnu::always_inline]] inline ld In(double v) {
    return static_cast<ld>(Pin(v));
}

#if defined(__x86_64__)
// The exception flags are read and cleared straight from the x87 status word and MXCSR: the
// library's feclearexcept saves and reloads the whole x87 environment, which costs more than a
// division. The flag bits are the same in both registers and in <cfenv>.
static_assert(FE_INVALID == 0x01 && FE_DIVBYZERO == 0x04 && FE_OVERFLOW == 0x08);
constexpr unsigned kFlagBits = 0x3F;

[[gnu::always_inline]] inline int RaisedFlags() {
    unsigned short status;
    unsigned mxcsr;
    asm volatile("fnstsw %0" : "=am"(status) : : "memory");
    asm volatile("stmxcsr %0" : "=m"(mxcsr) : : "memory");
    return static_cast<int>((status | mxcsr) & kFailFlags);
}

// Starts a calculation with no failure flag left over from earlier code. Clearing is slow, and
// the flags are almost always clear already, so they are cleared only when one is set.
[[gnu::always_inline]] inline void Begin() {
    if (RaisedFlags() == 0)
        return;
    unsigned mxcsr;
    asm volatile("fnclex" : : : "memory");
    asm volatile("stmxcsr %0" : "=m"(mxcsr) : : "memory");
    mxcsr &= ~kFlagBits;
    asm volatile("ldmxcsr %0" : : "m"(mxcsr) : "memory");
}
#elif defined(__EMSCRIPTEN__)
// The failures the operations of this step and the ones before it noted.
[[gnu::always_inline]] inline int RaisedFlags() {
    return tRaised & kFailFlags;
}

// Only calc writes the word and a failure clears it, so this is a safeguard, and a cheap one.
[[gnu::always_inline]] inline void Begin() {
    tRaised = 0;
}
#else
// Elsewhere the flags come from <cfenv>. On arm64 long double is IEEE binary128, computed in
// software that raises the same flags in the FPSR: its exponent range is the x87 extended
// type's, so every step fails exactly where it fails on x86-64, while the wider significand
// may move a result by its last bit.
[[gnu::always_inline]] inline int RaisedFlags() {
    return std::fetestexcept(kFailFlags);
}

// Starts a calculation with no failure flag left over from earlier code.
[[gnu::always_inline]] inline void Begin() {
    if (RaisedFlags() != 0)
        std::feclearexcept(FE_ALL_EXCEPT);
}
#endif

[[noreturn]] void Fail(int raised) {
    // Leave no flag behind for whoever computes next.
#if defined(__EMSCRIPTEN__)
    tRaised = 0;
#else
    std::feclearexcept(FE_ALL_EXCEPT);
#endif
    if (raised & kInvalid)
        throw EInvalidOp();
    if (raised & kZeroDivide)
        throw EZeroDivide();
    throw EOverflow();
}

// What an infinite result of log10, exp or pow means when its argument was finite.
enum class Infinite { ZeroDivide, Overflow };

#if defined(__EMSCRIPTEN__)
// A primitive fails as any other operation does: by what its argument and result show.
[[gnu::always_inline]] inline ld Primitive(ld arg, long double result, Infinite infinite) {
    if (std::isnan(result) && !std::isnan(arg.Value()))
        Note(kInvalid);
    else if (std::isinf(result) && std::isfinite(arg.Value()))
        Note(infinite == Infinite::ZeroDivide ? kZeroDivide : kOverflow);
    return result;
}

// The C library's log10l, powl and expl round through double here; these are binary128 through
// and through (calc/ldbl128/ldbl128.h). Its sqrtl is binary128 and correctly rounded.
[[gnu::always_inline]] inline ld Log10(ld x) {
    return Primitive(x, calc_ldbl128_log10(x.Value()), Infinite::ZeroDivide);
}
[[gnu::always_inline]] inline ld Pow10(ld e) {
    return Primitive(e, calc_ldbl128_pow(10.0L, e.Value()), Infinite::Overflow);
}
[[gnu::always_inline]] inline ld Exp(ld k) {
    return Primitive(k, calc_ldbl128_exp(k.Value()), Infinite::Overflow);
}
[[gnu::always_inline]] inline ld Sqrt(ld t) {
    return Primitive(t, std::sqrt(t.Value()), Infinite::Overflow);
}
#else
// Raises one failure flag by arithmetic, where the hardware sets it like any other.
[[gnu::noinline]] void RaiseBy(ld a, ld b, bool multiply) {
    Pin(multiply ? Pin(a) * Pin(b) : Pin(a) / Pin(b));
}

// Some C libraries return NaN or infinity from these primitives without raising the flag
// IEEE 754 asks for: MinGW-w64's sqrtl of a negative number and its expl beyond the extended
// range, for two. From a finite argument a NaN result is an invalid operation and an infinite
// one a division by zero (the logarithm of zero) or an overflow, so the flag is raised here,
// inside the primitive's own step. Where the library raised it already, it is raised twice.
[[gnu::always_inline]] inline ld Primitive(ld arg, ld result, Infinite infinite) {
    if (std::isfinite(arg) && !std::isfinite(result)) [[unlikely]] {
        if (std::isnan(result))
            RaiseBy(0.0L, 0.0L, false);
        else if (infinite == Infinite::ZeroDivide)
            RaiseBy(1.0L, 0.0L, false);
        else
            RaiseBy(LDBL_MAX, LDBL_MAX, true);
    }
    return result;
}

[[gnu::always_inline]] inline ld Log10(ld x) {
    return Primitive(x, std::log10(x), Infinite::ZeroDivide);
}
[[gnu::always_inline]] inline ld Pow10(ld e) {
    return Primitive(e, std::pow(10.0L, e), Infinite::Overflow);
}
[[gnu::always_inline]] inline ld Exp(ld k) {
    return Primitive(k, std::exp(k), Infinite::Overflow);
}
[[gnu::always_inline]] inline ld Sqrt(ld t) {
    return Primitive(t, std::sqrt(t), Infinite::Overflow);
}
#endif

// Ends a step: the value is complete, and the step's flags decide whether the function ends.
template <class T> [[gnu::always_inline]] inline T Step(T v) {
    v = Pin(v);
    if (const int raised = RaisedFlags())
        Fail(raised);
    return Pin(v);
}

} // namespace

double CalcMultibandSpacing(double f, double d) {
    Begin();
    // x = d·f / 299792 / 4: the wire diameter in wavelengths over four, never rounded to double.
    ld x = Step(In(d) * In(f));
    x = Step(x / kLight);
    x = Step(x / 4.0L);
    const ld L = Step(Log10(x)); // log10(0) divides by zero, a negative x is invalid
    const ld E = Step(L * kExponent);
    const ld P = Step(Pow10(E));
    const ld Q = Step(P * kLight);
    return Step(static_cast<double>(Q / In(f)));
}

double CalcBandwidthSpacing(double F1, double F2, double Z0, double d) {
    Begin();
    const double u = Step(static_cast<double>(In(d) * In(F2) / kLight));
    const ld L = Step(Log10(static_cast<ld>(u) / 4.0L));
    const double a = Step(static_cast<double>(Pow10(L * kExponent)));
    const double b = Step(static_cast<double>((In(Z0) * 2.0L + 35.5L) / 109.0L));
    const ld r = Step(In(F2) / In(F1)); // kept in extended, unlike CalcFrequencyRatio
    const double k = Step(static_cast<double>((r - kRatioOffset) * kRatioSlope + kExpOffset));
    const double c = Step(static_cast<double>(Exp(static_cast<ld>(k)) + 1.0L));
    const double g = Step(static_cast<double>((In(a) * In(b)) * c));
    return Step(static_cast<double>((kLight / In(F2)) * g));
}

double CalcFrequencyRatio(double F1, double F2) {
    Begin();
    return Step(static_cast<double>(In(F2) / In(F1)));
}

double CalcWireDiameter(double A) {
    Begin();
    const ld t = Step(In(A) / kPi);
    const ld s = Step(Sqrt(t)); // a negative area is invalid
    return Step(static_cast<double>(s * 2.0L));
}

} // namespace calc
