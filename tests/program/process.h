// SPDX-License-Identifier: MIT
#pragma once

#include <chrono>
#include <functional>
#include <string>
#include <vector>

// A part of a program's input, written the given number of times, so that a huge
// input never has to be held in memory by the test itself.
struct Piece {
    std::string text;
    size_t times = 1;
};

struct ProcessResult {
    int status;           // the exit status, or 128 + the signal that ended it
    std::string output;   // standard output
    std::string errors;   // standard error
    long peakKilobytes;   // the largest resident size the program reached
    long cpuMilliseconds; // user and system time together
};

// argv as execv takes it, ended by a null pointer; the strings stay argv's.
std::vector<char*> execArguments(const std::vector<std::string>& argv);

// A wait status as a shell gives it: the exit status, or 128 + the signal that ended the process.
int exitStatus(int waitStatus);

// How long a test waits on the program before it takes it as hung and kills it: only a hang
// ever waits it out, so it is generous, and more so under an emulator or Wine.
std::chrono::milliseconds hangPatience();

// Runs the program (argv[0] is its path) with the input as standard input, and waits for it,
// up to the patience (then it is killed).
ProcessResult runProgram(const std::vector<std::string>& argv, const std::vector<Piece>& input,
                         std::chrono::milliseconds patience = hangPatience());

// How to start a program whose surroundings a test arranges itself. Standard output and
// standard error are pipes read by the test, standard input is /dev/null, until inChild,
// which runs in the child just before exec, changes them (or signals, or limits).
struct Launch {
    std::function<void()> inChild;
    std::function<void(const std::string& output)> watch; // called as the output grows
    std::chrono::milliseconds patience = hangPatience();  // then the program is killed
};
ProcessResult runProgram(const std::vector<std::string>& argv, const Launch& launch);

// A temporary file holding the input, at its start; -1 when it cannot be made.
int inputFile(const std::vector<Piece>& input);

// The program the tests run, as argv's first words: LASTCOIN_PROGRAM names it (by default the
// one built here), and LASTCOIN_RUNNER optionally a program that starts it (such as wine; by
// default the emulator of a cross build).
std::vector<std::string> programCommand();

// The environment variable's value, or otherwise when it is unset or empty.
std::string fromEnvironment(const char* name, const char* otherwise);

// Whether the program under test is a Windows build, whose line ends are CR LF.
bool windowsBuild();

// The program's text with LF line ends: LASTCOIN_LINE_END=crlf says that each line end
// arrives as CR LF, and the test then fails on a line end without its CR.
std::string withPlainLineEnds(const std::string& text);
