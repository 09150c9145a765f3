// SPDX-License-Identifier: MIT
#pragma once

#include "game/console.h"

namespace lastcoin {

// Shows the menu, reads and runs commands until q, the end of input or a failed read or
// write, on the streams given; returns the exit status.
int runCommandLoop(Streams& streams = standardStreams());

} // namespace lastcoin
