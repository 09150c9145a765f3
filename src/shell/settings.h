// SPDX-License-Identifier: MIT
#pragma once

namespace lastcoin {

// The game settings for the whole run, changed only by the menu's commands.
extern int numCoins;
extern int maxTake;
extern char endRule;    // lastCoinWins or lastCoinLoses (game/rules.h)
extern char firstMover; // theUser or theComputer

// Sets the four back to the values every run starts from, for a fresh session in the same process.
void restoreDefaultSettings();

} // namespace lastcoin
