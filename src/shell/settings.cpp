// SPDX-License-Identifier: MIT
#include "shell/settings.h"

#include "game/rules.h"

namespace lastcoin {

namespace {

// Holds the four game settings as plain globals and puts them back on request, with the same
// constants behind the initial values and the reset so that the two cannot drift apart.
constexpr int defaultCoins = 12;
constexpr int defaultMaxTake = 3;
constexpr char defaultEndRule = lastCoinWins;
constexpr char defaultFirstMover = theUser;

} // namespace

int numCoins = defaultCoins;
int maxTake = defaultMaxTake;
char endRule = defaultEndRule;
char firstMover = defaultFirstMover;

void restoreDefaultSettings()
{
    numCoins = defaultCoins;
    maxTake = defaultMaxTake;
    endRule = defaultEndRule;
    firstMover = defaultFirstMover;
}

} // namespace lastcoin
