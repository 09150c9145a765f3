// SPDX-License-Identifier: MIT
#pragma once

namespace lastcoin {

// The rules of the take-1-to-maxTake game.

// The codes of the end rule and of the movers, as the settings hold them.
constexpr char lastCoinWins = 'W';
constexpr char lastCoinLoses = 'L';
constexpr char theUser = 'U';
constexpr char theComputer = 'C';

bool isValidTake(int numTaken, int maxTake, int coinsLeft);

// Whether the user wins a game whose last coin the user (or else the computer) took.
bool userWins(bool userTookLastCoin, char endRule);

// The take that leaves the opponent in a lost position, or 0 when every take loses.
int winningTake(int coinsLeft, int maxTake, char endRule);

// The winning take when there is one, otherwise a random legal take drawn from rand().
int chooseComputerTake(int coinsLeft, int maxTake, char endRule);

} // namespace lastcoin
