// SPDX-License-Identifier: MIT
#pragma once

namespace lastcoin {

// Shows the menu, reads and runs commands until q, the end of input or a failed read or
// write; returns the exit status.
int runCommandLoop();

} // namespace lastcoin
