// SPDX-License-Identifier: MIT
#pragma once

#include "dialogue.h"

#include <streambuf>
#include <string>

// An in-process run on the given stream buffers: standard input reads from in, and standard
// output goes to output when one is given (the session's output is then empty).
struct InProcessRun {
    Session session;
    std::string errors; // what went to standard error
};
InProcessRun runSessionOn(std::streambuf& in, std::streambuf* output = nullptr);
