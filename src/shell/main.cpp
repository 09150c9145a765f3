// SPDX-License-Identifier: MIT
#include "shell/commands.h"

#include <cstdlib>
#include <ctime>

int main()
{
    // Seeds rand(), from which chooseComputerTake draws when no take wins.
    std::srand(static_cast<unsigned>(std::time(nullptr)));
    return lastcoin::runCommandLoop();
}
