// SPDX-License-Identifier: MIT
#include "shell/commands.h"

#include <cstdlib>
#include <ctime>
#include <iostream>

int main()
{
    // The program flushes at every line end itself; its own stream buffers make each flush one write.
    std::ios::sync_with_stdio(false);
    std::srand(static_cast<unsigned>(std::time(nullptr)));
    return lastcoin::runCommandLoop();
}
