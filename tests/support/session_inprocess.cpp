// SPDX-License-Identifier: MIT
// Runs sessions by calling the command loop, with the standard streams redirected.
#include "inprocess.h"

#include "shell/commands.h"
#include "shell/settings.h"

#include <iostream>
#include <sstream>

using namespace lastcoin;

Session runSession(const std::string& input)
{
    std::istringstream in(input);
    // The stream owns the buffer and outlives the run that reads from it.
    return runSessionOn(*in.rdbuf()).session;
}

InProcessRun runSessionOn(std::streambuf& in, std::streambuf* out)
{
    // The settings outlast a run within one process, so each run starts by resetting them.
    restoreDefaultSettings();
    std::ostringstream captured;
    std::ostringstream errors;
    // Setting a buffer also clears the stream's state, so an end of input met by an earlier run
    // does not carry over.
    std::streambuf* oldIn = std::cin.rdbuf(&in);
    std::streambuf* oldOut = std::cout.rdbuf(out != nullptr ? out : captured.rdbuf());
    std::streambuf* oldErr = std::cerr.rdbuf(errors.rdbuf());
    const int status = runCommandLoop();
    // The old buffers go back before the local ones are destroyed.
    std::cin.rdbuf(oldIn);
    std::cout.rdbuf(oldOut);
    std::cerr.rdbuf(oldErr);
    std::cout.clear();
    return {{captured.str(), status}, errors.str()};
}
