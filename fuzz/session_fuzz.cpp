// Feeds arbitrary bytes as standard input to the whole program in-process and
// checks what it printed against the rules.
#include "dialogue.h"
#include "shell/settings.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <cstdlib>
#include <sstream>
#include <string>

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
    const int fields = std::sscanf(line.c_str() + at + std::strlen(pattern), "%lld coins from %lld coins; now %lld",
                                   &taken, &before, &after);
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
    return numCoins >= 1 && maxTake >= 1 && (endRule == 'W' || endRule == 'L') &&
           (firstMover == 'U' || firstMover == 'C');
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::srand(1);
    const Session session = runSession(std::string(reinterpret_cast<const char*>(data), size));
    if (session.status != 0 || !settingsValid())
        std::abort();
    checkTranscript(session.output);
    return 0;
}
