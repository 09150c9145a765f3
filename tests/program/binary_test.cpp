// SPDX-License-Identifier: MIT
// Runs the built lastcoin as its own process: under a pseudo-terminal, as a user
// at a keyboard would, and through pipes.
#include "process.h"
#include "terminal.h"

#include <gtest/gtest.h>

#include <chrono>
#include <ctime>
#include <set>
#include <string>
#include <thread>

namespace {

const std::string menuEnd = "************************************************************\r\n\r\n";

TEST(Terminal, PlaysAWholeGameAnsweringEachPromptAsItAppears)
{
    SKIP_WITHOUT_A_TERMINAL();
    Terminal t = startInTerminal(programCommand());
    ASSERT_GT(t.pid, 0);
    ASSERT_TRUE(waitFor(t, menuEnd));
    type(t, "m\n");
    ASSERT_TRUE(waitFor(t, "What is the maximum number of coins allowed to take on each turn?"));
    type(t, "1\n");
    ASSERT_TRUE(waitFor(t, "m=1: Maximum number of coins allowed each time: \r\n"));
    ASSERT_TRUE(waitFor(t, menuEnd));
    type(t, "n\n");
    ASSERT_TRUE(waitFor(t, "How many coins in the beginning do you want?"));
    type(t, "2\n");
    ASSERT_TRUE(waitFor(t, "n=2: Number of conins in the beginning\r\n"));
    ASSERT_TRUE(waitFor(t, menuEnd));
    type(t, "p\n");
    ASSERT_TRUE(waitFor(t, "1: User's turn: How many coins do you want to take?"));
    type(t, "1\n");
    ASSERT_TRUE(waitFor(t, "You took 1 coins from 2 coins; now 1 coins are left\r\n"));
    ASSERT_TRUE(waitFor(t, "2: Computer's turn: I took 1 coins from 1 coins; now 0 coins are left\r\n"));
    ASSERT_TRUE(waitFor(t, "Computer's comments: I just took the last coin\r\n"
                           "You lost. But we have played a good game! \r\n"
                           "Enter c to continue. "));
    type(t, "c\n");
    ASSERT_TRUE(waitFor(t, "n=2: Number of conins in the beginning\r\n"));
    ASSERT_TRUE(waitFor(t, menuEnd));
    type(t, "q\n");
    EXPECT_EQ(waitForExit(t), 0) << t.screen;
}

TEST(Terminal, CtrlDEndsTheProgramAtTheMenuAndAtANumberPrompt)
{
    SKIP_WITHOUT_A_TERMINAL();
    struct Case {
        const char* command;
        const char* atPrompt; // ends with Ctrl-D
        const char* shown;    // on the screen by the end
    };
    // A number cut short by the first Ctrl-D still counts; the menu then shows it, and nothing
    // more is read, so the second one is never waited for.
    const Case cases[] = {
        {"", "\x04", menuEnd.c_str()},
        {"n\n", "\x04", "?"},
        {"p\n", "\x04", "?"},
        {"n\n", "5\x04\x04", "n=5: Number of conins in the beginning\r\n"},
    };
    for (const Case& c : cases) {
        Terminal t = startInTerminal(programCommand());
        ASSERT_GT(t.pid, 0);
        ASSERT_TRUE(waitFor(t, menuEnd));
        type(t, c.command);
        if (*c.command != '\0') {
            ASSERT_TRUE(waitFor(t, "?"));
        }
        type(t, c.atPrompt);
        EXPECT_EQ(waitForExit(t), 0) << '"' << c.command << c.atPrompt << "\" " << t.screen;
        EXPECT_NE(t.screen.find(c.shown), std::string::npos) << t.screen;
    }
}

size_t lineEnds(const std::string& text)
{
    size_t count = 0;
    for (size_t at = text.find("\r\n"); at != std::string::npos; at = text.find("\r\n", at + 2))
        ++count;
    return count;
}

// Each line leaves in a write of its own as it ends, and a prompt in one more before the read:
// a line held back until the program asks for more would reach the terminal late. Counted from
// one read to the next, as the process may write elsewhere as it starts (a sanitizer's runtime).
TEST(Terminal, EachLineAndPromptReachesTheTerminalInAWriteOfItsOwn)
{
    SKIP_WITHOUT_A_TERMINAL();
    if (const std::vector<std::string> command = programCommand(); command.size() > 1)
        GTEST_SKIP() << "the program runs under " << command[0] << ", so /proc counts that program's writes";
    struct Step {
        const char* keys;
        std::string last; // what the program shows last before it reads again
        long prompts;     // lines left open for the answer
    };
    const Step steps[] = {
        {"w\n", menuEnd, 0},
        {"p\n", "1: User's turn: How many coins do you want to take?", 1},
    };
    Terminal t = startInTerminal(programCommand());
    ASSERT_GT(t.pid, 0);
    ASSERT_TRUE(waitFor(t, menuEnd));
    for (const Step& step : steps) {
        ASSERT_TRUE(waitUntilReading(t.pid));
        const long before = writesDone(t.pid);
        const size_t echoed = t.screen.size();
        type(t, step.keys);
        ASSERT_TRUE(waitFor(t, step.last));
        ASSERT_TRUE(waitUntilReading(t.pid));
        const std::string shown = t.screen.substr(t.screen.find("\r\n", echoed) + 2);
        EXPECT_EQ(writesDone(t.pid) - before, static_cast<long>(lineEnds(shown)) + step.prompts) << shown;
    }
    type(t, "\x04");
    EXPECT_EQ(waitForExit(t), 0);
}

TEST(Pipe, MemoryStaysFlatOnAHugeLineOfGarbage)
{
    const ProcessResult quick = runProgram(programCommand(), {{"q"}});
    const std::string letters(1u << 16, 'z');
    const std::string digits(1u << 16, '7');
    // 64 MiB of letters at a number prompt, then 64 MiB of digits at a move prompt: under a
    // sanitizer or an emulator on a busy machine that takes a while.
    const ProcessResult garbage = runProgram(
        programCommand(), {{"n "}, {letters, 1024}, {" 4 p "}, {digits, 1024}, {" q"}}, 4 * hangPatience());
    EXPECT_EQ(garbage.status, 0);
    EXPECT_LT(garbage.peakKilobytes, quick.peakKilobytes + 1024) << quick.peakKilobytes;
}

// The computer's first take from 2,000,000 coins at most 999,999 a turn, a multiple of 1,000,000
// where no take wins: a random one of 999,999.
std::string firstRandomTake()
{
    const std::string output = runProgram(programCommand(), {{"n 2000000 m 999999 c p"}}).output;
    const std::string before = "1: Computer's turn: I took ";
    const size_t at = output.find(before);
    if (at == std::string::npos)
        return "";
    const size_t from = at + before.size();
    return output.substr(from, output.find(' ', from) - from);
}

bool waitForTheNextSecond()
{
    const std::time_t now = std::time(nullptr);
    for (int tries = 0; tries < 60 && std::time(nullptr) == now; ++tries)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    return std::time(nullptr) != now;
}

TEST(Pipe, RunsStartedInDifferentSecondsDrawDifferentRandomTakes)
{
    // Each run seeds from the clock's seconds; with a good seed, three draws of one in 999,999 are
    // all the same once in 10^12 trios.
    std::set<std::string> takes;
    for (int run = 0; run < 3 && takes.size() < 2; ++run) {
        if (run > 0 && !waitForTheNextSecond())
            GTEST_SKIP() << "the system clock did not move on in 3 s, so every run had the same seed";
        const std::string take = firstRandomTake();
        ASSERT_FALSE(take.empty());
        takes.insert(take);
    }
    EXPECT_GT(takes.size(), 1u);
}

} // namespace
