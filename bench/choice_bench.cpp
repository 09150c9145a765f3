// SPDX-License-Identifier: MIT
// The computer's choice of move costs the same at any pile size.
#include "game/rules.h"

#include <benchmark/benchmark.h>

#include <climits>

using namespace lastcoin;

namespace {

// The benchmark's loop advances state, so it cannot be const.
// cppcheck-suppress constParameterCallback
void choice(benchmark::State& state, int coinsLeft, int maxTake, char endRule)
{
    for (auto _ : state) {
        benchmark::DoNotOptimize(coinsLeft);
        benchmark::DoNotOptimize(maxTake);
        benchmark::DoNotOptimize(chooseComputerTake(coinsLeft, maxTake, endRule));
    }
}

// Winning positions: the take is computed.
BENCHMARK_CAPTURE(choice, win_small, 10, 3, 'W');
BENCHMARK_CAPTURE(choice, win_typical, 1001, 7, 'W');
BENCHMARK_CAPTURE(choice, win_largest, INT_MAX, 1000, 'W');
BENCHMARK_CAPTURE(choice, lose_rule_largest, INT_MAX, 7, 'L');
BENCHMARK_CAPTURE(choice, takes_all_largest, INT_MAX, INT_MAX, 'W');
// Lost positions: the take is drawn from rand().
BENCHMARK_CAPTURE(choice, random_small, 8, 3, 'W');
BENCHMARK_CAPTURE(choice, random_largest, INT_MAX - 1, INT_MAX - 2, 'W');

} // namespace

BENCHMARK_MAIN();
