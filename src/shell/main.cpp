// SPDX-License-Identifier: MIT
#include "game/console.h"
#include "shell/commands.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <iostream>

int main()
{
    // Standard input through the C++ library's own buffer, not a C stream's byte at a time.
    std::ios::sync_with_stdio(false);
    lastcoin::OutputBuffer output(stdout);
    std::streambuf* const standard = std::cout.rdbuf(&output);
    std::srand(static_cast<unsigned>(std::time(nullptr)));
    const int status = lastcoin::runCommandLoop();
    // Flushed already: the stream's own buffer takes over for the flush at exit.
    std::cout.rdbuf(standard);
    return status;
}
