// SPDX-License-Identifier: MIT
// Whole scripted sessions run in-process, with the output thrown away.
#include "shell/commands.h"
#include "shell/settings.h"

#include <benchmark/benchmark.h>

#include <iostream>
#include <sstream>
#include <streambuf>
#include <string>

using namespace lastcoin;

namespace {

struct NullBuffer : std::streambuf {
    int overflow(int ch) override { return ch; }
    std::streamsize xsputn(const char*, std::streamsize n) override { return n; }
};

// A game of the given number of turns, each taking one coin, the user moving first.
std::string forcedGame(int turns)
{
    std::string input = "n " + std::to_string(turns) + " m 1 p";
    for (int move = 0; move < (turns + 1) / 2; ++move)
        input += " 1";
    return input + " c q";
}

void session(benchmark::State& state, const std::string& input)
{
    NullBuffer null;
    std::streambuf* oldOut = std::cout.rdbuf(&null);
    for (auto _ : state) {
        restoreDefaultSettings();
        std::istringstream in(input);
        std::streambuf* oldIn = std::cin.rdbuf(in.rdbuf());
        benchmark::DoNotOptimize(runCommandLoop());
        std::cin.rdbuf(oldIn);
    }
    std::cout.rdbuf(oldOut);
    state.SetItemsProcessed(state.iterations() * static_cast<long>(input.size()));
}

BENCHMARK_CAPTURE(session, quit_at_once, std::string("q"));
BENCHMARK_CAPTURE(session, settings_commands, std::string("n 20 m 4 l c u w n 12 m 3 q"));
BENCHMARK_CAPTURE(session, game_of_10000_turns, forcedGame(10000));

} // namespace

BENCHMARK_MAIN();
