// SPDX-License-Identifier: MIT
#pragma once

namespace lastcoin {

// Prints the menu screen with the current settings.
void showMenu();

} // namespace lastcoin
