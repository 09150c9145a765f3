// SPDX-License-Identifier: MIT
#pragma once

namespace lastcoin {

// Plays one game from the given settings, reading the user's moves from standard
// input, and returns after the final pause or as soon as input ends.
void playGame(int numCoins, int maxTake, char endRule, char firstMover);

} // namespace lastcoin
