#pragma once

#include <string>
#include <vector>

// A part of a program's input, written the given number of times, so that a huge
// input never has to be held in memory by the test itself.
struct Piece {
    std::string text;
    size_t times = 1;
};

struct ProcessResult {
    int status;          // the exit status, or 128 + the signal that ended it
    std::string output;  // standard output
    std::string errors;  // standard error
    long peakKilobytes;  // the largest resident size the program reached
};

// Runs the program (argv[0] is its path) with the input as standard input, and waits for it.
ProcessResult runProgram(const std::vector<std::string>& argv, const std::vector<Piece>& input);
