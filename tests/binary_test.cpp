// SPDX-License-Identifier: MIT
// Runs the built lastcoin as its own process: under a pseudo-terminal, as a user
// at a keyboard would, and through pipes.
#include "process.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <poll.h>
#include <pty.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;
constexpr std::chrono::milliseconds patience{2000};

struct Terminal {
    int fd = -1;
    pid_t pid = -1;
    std::string screen;  // everything the program printed, with the terminal's echo
    size_t readUpTo = 0; // where the next wait starts looking
};

Terminal startInTerminal()
{
    Terminal t;
    t.pid = forkpty(&t.fd, nullptr, nullptr, nullptr);
    if (t.pid == 0) {
        execl(LASTCOIN_BINARY, LASTCOIN_BINARY, static_cast<char*>(nullptr));
        _exit(127);
    }
    return t;
}

// Reads what the terminal shows for up to the given time; false once it is closed.
bool readScreen(Terminal& t, std::chrono::milliseconds wait)
{
    pollfd p{t.fd, POLLIN, 0};
    if (poll(&p, 1, static_cast<int>(wait.count())) <= 0)
        return true;
    char buf[4096];
    const ssize_t n = read(t.fd, buf, sizeof buf);
    if (n <= 0)
        return false;
    t.screen.append(buf, static_cast<size_t>(n));
    return true;
}

// Waits until the text shows on the terminal, the way a user waits for a prompt before typing.
bool waitFor(Terminal& t, const std::string& text)
{
    const auto deadline = Clock::now() + patience;
    for (;;) {
        const size_t at = t.screen.find(text, t.readUpTo);
        if (at != std::string::npos) {
            t.readUpTo = at + text.size();
            return true;
        }
        if (Clock::now() > deadline || !readScreen(t, std::chrono::milliseconds(50)))
            return false;
    }
}

void type(Terminal& t, const std::string& keys)
{
    ASSERT_EQ(write(t.fd, keys.data(), keys.size()), static_cast<ssize_t>(keys.size()));
}

// The exit status, or -1 when the program is still running after the wait.
int waitForExit(Terminal& t)
{
    const auto deadline = Clock::now() + patience;
    for (;;) {
        int status = 0;
        if (waitpid(t.pid, &status, WNOHANG) == t.pid) {
            close(t.fd);
            return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        }
        if (Clock::now() > deadline) {
            kill(t.pid, SIGKILL);
            waitpid(t.pid, &status, 0);
            close(t.fd);
            return -1;
        }
        readScreen(t, std::chrono::milliseconds(20));
    }
}

const std::string menuEnd = "************************************************************\r\n\r\n";

TEST(Terminal, PlaysAWholeGameAnsweringEachPromptAsItAppears)
{
    Terminal t = startInTerminal();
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
    for (const char* command : {"", "n\n", "p\n"}) {
        Terminal t = startInTerminal();
        ASSERT_GT(t.pid, 0);
        ASSERT_TRUE(waitFor(t, menuEnd));
        type(t, command);
        if (*command != '\0') {
            ASSERT_TRUE(waitFor(t, "?"));
        }
        type(t, "\x04");
        EXPECT_EQ(waitForExit(t), 0) << '"' << command << "\" " << t.screen;
    }
}

TEST(Pipe, MemoryStaysFlatOnAHugeLineOfGarbage)
{
    const ProcessResult quick = runProgram({LASTCOIN_BINARY}, {{"q"}});
    const std::string letters(1u << 16, 'z');
    const std::string digits(1u << 16, '7');
    // 64 MiB of letters at a number prompt, then 64 MiB of digits at a move prompt.
    const ProcessResult garbage =
        runProgram({LASTCOIN_BINARY}, {{"n "}, {letters, 1024}, {" 4 p "}, {digits, 1024}, {" q"}});
    EXPECT_EQ(garbage.status, 0);
    EXPECT_LT(garbage.peakKilobytes, quick.peakKilobytes + 1024) << quick.peakKilobytes;
}

} // namespace
