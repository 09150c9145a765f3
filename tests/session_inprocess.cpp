// Runs sessions by calling the command loop, with the standard streams redirected.
#include "dialogue.h"

#include "shell/commands.h"
#include "shell/settings.h"

#include <iostream>
#include <sstream>

Session runSession(const std::string& input)
{
    numCoins = 12;
    maxTake = 3;
    endRule = 'W';
    firstMover = 'U';
    std::istringstream in(input);
    std::ostringstream out;
    std::streambuf* oldIn = std::cin.rdbuf(in.rdbuf());
    std::streambuf* oldOut = std::cout.rdbuf(out.rdbuf());
    std::cin.clear();
    const int status = runCommandLoop();
    std::cin.rdbuf(oldIn);
    std::cout.rdbuf(oldOut);
    std::cin.clear();
    return {out.str(), status};
}
