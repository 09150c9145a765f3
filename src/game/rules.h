// SPDX-License-Identifier: MIT
#pragma once

// The rules of the take-1-to-maxTake game. endRule is 'W' when taking the
// last coin wins and 'L' when it loses.

bool isValidTake(int numTaken, int maxTake, int coinsLeft);

// Whether the user wins a game whose last coin the user (or else the computer) took.
bool userWins(bool userTookLastCoin, char endRule);

// The take that leaves the opponent in a lost position, or 0 when every take loses.
int winningTake(int coinsLeft, int maxTake, char endRule);

// The winning take when there is one, otherwise a random legal take drawn from rand().
int chooseComputerTake(int coinsLeft, int maxTake, char endRule);
