// SPDX-License-Identifier: MIT
// Runs sessions through a built lastcoin, which may be another platform's build (see programCommand).
#include "dialogue.h"
#include "process.h"

#include <gtest/gtest.h>

Session runSession(const std::string& input)
{
    const ProcessResult r = runProgram(programCommand(), {{input}});
    EXPECT_EQ(r.errors, "");
    return {withPlainLineEnds(r.output), r.status};
}
