// SPDX-License-Identifier: MIT
// Feeds arbitrary bytes as standard input to the whole program in-process and
// checks what it printed against the rules. An input that starts with byte 1 runs the
// rest on standard input that fails after it; one that starts with byte 2 and a 16-bit
// size runs the rest with standard output that fails after that many bytes.
#include "failing.h"
#include "game/rules.h"
#include "inprocess.h"
#include "shell/settings.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string>

using namespace lastcoin;

namespace {

// Any reading of "text<number>" at the start of a line, or -1.
long long numberAfter(const std::string& line, const std::string& text)
{
    if (line.compare(0, text.size(), text) != 0)
        return -1;
    return std::atoll(line.c_str() + text.size());
}

// What the transcript has shown so far: the maximum and the pile.
struct Seen {
    long long maxTake = -1;
    long long pile = -1;
};

// Checks a report "... took N coins from C coins; now R coins are left" against what was shown before it.
void checkMove(const std::string& line, const char* pattern, Seen& seen)
{
    const size_t at = line.find(pattern);
    if (at == std::string::npos)
        return;
    long long taken = 0;
    long long before = 0;
    long long after = 0;
    const int fields = std::sscanf(line.c_str() + at + std::strlen(pattern),
                                   "%lld coins from %lld coins; now %lld", &taken, &before, &after);
    if (fields != 3 || taken < 1 || taken > seen.maxTake || taken > before || before != seen.pile ||
        after != before - taken)
        std::abort();
    seen.pile = after;
}

// The menu before each game shows its starting pile and maximum; every move must fit them.
void checkTranscript(const std::string& output)
{
    std::istringstream lines(output);
    Seen seen;
    for (std::string line; std::getline(lines, line);) {
        if (const long long coins = numberAfter(line, "n="); coins >= 0)
            seen.pile = coins;
        if (const long long most = numberAfter(line, "m="); most >= 0)
            seen.maxTake = most;
        checkMove(line, ": Computer's turn: I took ", seen);
        checkMove(line, "You took ", seen);
    }
}

bool settingsValid()
{
    return numCoins >= 1 && maxTake >= 1 && (endRule == lastCoinWins || endRule == lastCoinLoses) &&
           (firstMover == theUser || firstMover == theComputer);
}

Session checkedSession(const std::string& input)
{
    std::srand(1);
    Session session = runSession(input);
    if (session.status != 0 || !settingsValid())
        std::abort();
    checkTranscript(session.output);
    return session;
}

// A failed read ends the run exactly as the end of input there does, but with status 1,
// unless q came first.
void checkFailingInput(const std::string& input)
{
    const Session atEnd = checkedSession(input);
    std::srand(1);
    FailingInput failing(input);
    const InProcessRun run = runSessionOn(failing);
    const bool quit = run.session.status == 0 && run.errors.empty() && run.session.output == atEnd.output;
    if (!quit && !faultOfFailedRead(run, atEnd).empty())
        std::abort();
}

// A failed write ends the run with status 1 before another byte is read; what was written is
// a prefix of the whole dialogue.
void checkFailingOutput(const std::string& input, size_t room)
{
    const Session whole = checkedSession(input);
    std::srand(1);
    FailingOutput output(room);
    FailingInput failing(input, &output.failed());
    const InProcessRun run = runSessionOn(failing, &output);
    const bool prefix = whole.output.compare(0, output.written().size(), output.written()) == 0;
    const int status = output.failed() ? 1 : 0;
    if (!prefix || failing.bytesReadAfterOutputFailed() != 0 || run.session.status != status)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string input(reinterpret_cast<const char*>(data), size);
    if (size >= 1 && data[0] == 1)
        checkFailingInput(input.substr(1));
    else if (size >= 3 && data[0] == 2)
        checkFailingOutput(input.substr(3), static_cast<size_t>(data[1]) << 8 | data[2]);
    else
        checkedSession(input);
    return 0;
}
