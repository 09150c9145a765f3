// SPDX-License-Identifier: MIT
#pragma once

#include "process.h"

#include <chrono>
#include <functional>
#include <string>
#include <sys/types.h>
#include <vector>

// A program on a pseudo-terminal of 32 rows and 80 columns, as a user at a keyboard has it.
struct Terminal {
    int master = -1; // the terminal's other side, where keys are typed and the screen is read
    pid_t pid = -1;
    std::string screen;  // everything the terminal showed: the program's output and the echo
    size_t readUpTo = 0; // where the next wait starts looking
};

// Empty where a pseudo-terminal can be had, else what is missing: a build sandbox may have none.
std::string whyNoTerminal();

// Skips the test, saying why, where there is no pseudo-terminal.
#define SKIP_WITHOUT_A_TERMINAL()                                                                                 \
    if (const std::string whyNot = whyNoTerminal(); !whyNot.empty())                                              \
    GTEST_SKIP() << whyNot

// Starts the program (argv[0] is its path) on a new terminal, as its session's leader; inChild
// runs in the child just before exec.
Terminal startInTerminal(const std::vector<std::string>& argv, const std::function<void()>& inChild = {});

// Reads what the terminal shows for up to the given time; false once it is closed.
bool readScreen(Terminal& t, std::chrono::milliseconds wait);

// Waits until the text shows on the terminal, the way a user waits for a prompt before typing.
bool waitFor(Terminal& t, const std::string& text);

// Reads until the terminal has been quiet for a while: what the program writes reaches the
// terminal's other side a moment after the write.
void drainScreen(Terminal& t);

void type(Terminal& t, const std::string& keys);

// Closes the terminal's window: the program's terminal hangs up.
void hangUp(Terminal& t);

// The exit status, or 128 + the signal, once the program has ended; -1 when it is still running
// after a while, and is then killed.
int waitForExit(Terminal& t);

// Waits, up to the patience, until the process is blocked reading its standard input; false if it never is.
bool waitUntilReading(pid_t pid, std::chrono::milliseconds patience = hangPatience());

// The number of reads, and of writes, the process has made so far; -1 once it is gone.
long readsDone(pid_t pid);
long writesDone(pid_t pid);
