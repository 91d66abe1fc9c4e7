// SPDX-FileCopyrightText: 2026 The Avstand developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Cost of the failure detection: each calculation beside the same formula in plain long double
// with no flag tests, on the window's start values.

#include "calc/antenna_calc.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <string>

namespace {

using ld = long double;

// Widening d first makes the product and everything after it long double, with one rounding at the
// return. For f = 7.1 and d = 1.4, x is about 8.29e-6 and the result about 76.13.
double PlainMultiband(double f, double d) {
    const ld x = static_cast<ld>(d) * f / 299792.0L / 4.0L;
    return static_cast<double>(std::pow(10.0L, std::log10(x) * 0.54L) * 299792.0L / f);
}

// Rounds u, a, b, k, c and g to double at the same points as CalcBandwidthSpacing and keeps r in
// long double, so the pair differs in the flag tests and not in the formula. A rounding moved in
// one must be moved in the other.
double PlainBandwidth(double F1, double F2, double Z0, double d) {
    const double u = static_cast<double>(static_cast<ld>(d) * F2 / 299792.0L);
    const double a = static_cast<double>(std::pow(10.0L, std::log10(u / 4.0L) * 0.54L));
    const double b = static_cast<double>((Z0 * 2.0L + 35.5L) / 109.0L);
    const ld r = static_cast<ld>(F2) / F1;
    // With 3.68 and 3.72, r is about 1.01087, so k is about -0.907 and c about 1.404.
    const double k = static_cast<double>((r - 1.1L) * 11.3L + 0.1L);
    const double c = static_cast<double>(std::exp(static_cast<ld>(k)) + 1.0L);
    const double g = static_cast<double>((static_cast<ld>(a) * b) * c);
    return static_cast<double>((299792.0L / F2) * g);
}

double PlainRatio(double F1, double F2) {
    return static_cast<double>(static_cast<ld>(F2) / F1);
}

double PlainWire(double A) {
    return static_cast<double>(std::sqrt(A / 3.141592653589793238462643383279502884L) * 2.0L);
}

// Mutable globals, because the captureless lambdas in main read them directly and Loop hands them
// to DoNotOptimize by reference. Each formula uses at least one of f, F2 and A, the three passed
// there.
double f = 7.1, d = 1.4, Z0 = 50, F1 = 3.68, F2 = 3.72, A = 1.5;

// A benchmark body calling fn. The arguments go through DoNotOptimize so neither variant is
// folded at compile time.
template <class F> auto Loop(F fn) {
    // fn is captured by copy, since the benchmark runs long after Loop and Pair have returned.
    return [fn](benchmark::State& state) {
        for (auto _ : state) {
            benchmark::DoNotOptimize(f);
            benchmark::DoNotOptimize(F2);
            benchmark::DoNotOptimize(A);
            benchmark::DoNotOptimize(fn());
        }
    };
}

// Registers "<name>_Checked" and "<name>_Plain".
template <class Checked, class Plain> void Pair(const std::string& name, Checked c, Plain p) {
    benchmark::RegisterBenchmark((name + "_Checked").c_str(), Loop(c));
    benchmark::RegisterBenchmark((name + "_Plain").c_str(), Loop(p));
}

// Keeps each run's time so the ratios can be printed after the table.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    // Keyed by the full benchmark name; a later run with the same name overwrites the earlier
    // time.
    std::map<std::string, double> ns;
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& r : runs)
            ns[r.benchmark_name()] = r.GetAdjustedRealTime();
        // The base class still prints the usual table.
        ConsoleReporter::ReportRuns(runs);
    }
};

} // namespace

int main(int argc, char** argv) {
    Pair(
        "Multiband", [] { return calc::CalcMultibandSpacing(f, d); },
        [] { return PlainMultiband(f, d); });
    Pair(
        "Bandwidth", [] { return calc::CalcBandwidthSpacing(F1, F2, Z0, d); },
        [] { return PlainBandwidth(F1, F2, Z0, d); });
    Pair(
        "Ratio", [] { return calc::CalcFrequencyRatio(F1, F2); },
        [] { return PlainRatio(F1, F2); });
    Pair(
        "Wire", [] { return calc::CalcWireDiameter(A); }, [] { return PlainWire(A); });
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\n%-10s %12s %12s %8s\n", "function", "checked ns", "plain ns", "ratio");
    // These names must match the ones given to Pair above, or the row is skipped.
    for (const char* name : {"Multiband", "Bandwidth", "Ratio", "Wire"}) {
        const std::string n = name;
        const auto c = reporter.ns.find(n + "_Checked");
        const auto p = reporter.ns.find(n + "_Plain");
        // A --benchmark_filter argument can leave out either half of a pair, and then there is no
        // ratio to print.
        if (c == reporter.ns.end() || p == reporter.ns.end())
            continue;
        std::printf("%-10s %12.1f %12.1f %8.2f\n", name, c->second, p->second,
                    c->second / p->second);
    }
    benchmark::Shutdown();
    return 0;
}
