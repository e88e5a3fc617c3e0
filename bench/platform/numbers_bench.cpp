// Speed of money rounding and number text, which posting calls after every
// single addition and every list draws for every amount.
#include <benchmark/benchmark.h>

#include <vector>

#include "platform/dates.h"
#include "platform/numbers.h"

namespace {

// Amounts as posting produces them: sums and VAT fractions of pence.
std::vector<double> Amounts() {
    std::vector<double> amounts;
    for (int i = 0; i < 1024; ++i) {
        amounts.push_back((i * 37 % 100000) / 100.0 * 1.175 - 250.0);
    }
    return amounts;
}

void BM_RoundReal(benchmark::State& state) {
    std::vector<double> amounts = Amounts();
    size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(*RoundReal(2, amounts[i++ & 1023]));
    }
}
BENCHMARK(BM_RoundReal);

void BM_FormatReal(benchmark::State& state) {
    std::vector<double> amounts = Amounts();
    char text[kMaxNumberTextChars + 1];
    size_t i = 0;
    for (auto _ : state) {
        FormatReal((int)state.range(0), amounts[i++ & 1023], text);
        benchmark::DoNotOptimize(text);
    }
}
BENCHMARK(BM_FormatReal)->Arg(0)->Arg(2)->Arg(6);

void BM_FormatRealScientific(benchmark::State& state) {
    char text[kMaxNumberTextChars + 1];
    double x = 1.2345678901e31;
    for (auto _ : state) {
        FormatReal(2, x, text);
        benchmark::DoNotOptimize(text);
    }
}
BENCHMARK(BM_FormatRealScientific);

void BM_ParseReal(benchmark::State& state) {
    for (auto _ : state) {
        benchmark::DoNotOptimize(*ParseReal("  -123456.78"));
    }
}
BENCHMARK(BM_ParseReal);

void BM_NumToString(benchmark::State& state) {
    char text[12];
    int32_t n = -2147483647;
    for (auto _ : state) {
        NumToString(n, text);
        benchmark::DoNotOptimize(text);
        n += 7919;
    }
}
BENCHMARK(BM_NumToString);

void BM_StringToNum(benchmark::State& state) {
    int32_t n;
    for (auto _ : state) {
        StringToNum("-1234567890", &n);
        benchmark::DoNotOptimize(n);
    }
}
BENCHMARK(BM_StringToNum);

}  // namespace
