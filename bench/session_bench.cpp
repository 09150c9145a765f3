// SPDX-License-Identifier: MIT
// Whole scripted sessions run in-process, with the output thrown away.
#include "shell/commands.h"
#include "shell/settings.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <string>

using namespace lastcoin;

namespace {

// The script as standard input, read as the program reads a pipe, and the output thrown away.
class ScriptStreams final : public Streams {
public:
    explicit ScriptStreams(const std::string& script) : text(script) {}
    long read(char* buffer, size_t size) override
    {
        const size_t count = std::min(size, text.size() - at);
        std::memcpy(buffer, text.data() + at, count);
        at += count;
        return static_cast<long>(count);
    }
    bool write(const char*, size_t) override { return true; }
    void complain(const std::string&) override {}

private:
    const std::string& text;
    size_t at = 0;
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
    for (auto _ : state) {
        restoreDefaultSettings();
        ScriptStreams streams(input);
        benchmark::DoNotOptimize(runCommandLoop(streams));
    }
    state.SetItemsProcessed(state.iterations() * static_cast<long>(input.size()));
}

BENCHMARK_CAPTURE(session, quit_at_once, std::string("q"));
BENCHMARK_CAPTURE(session, settings_commands, std::string("n 20 m 4 l c u w n 12 m 3 q"));
BENCHMARK_CAPTURE(session, game_of_10000_turns, forcedGame(10000));

} // namespace

BENCHMARK_MAIN();
