// SPDX-License-Identifier: MIT
// The game's own rules for the page's coach, exported from the program's module. The page calls
// the export itself while the program sleeps in a read: it reaches no import, so Asyncify never
// unwinds it, and it runs on the stack below the one the sleeping program left.
#include "game/rules.h"

extern "C" int lastcoinWinningTake(int coinsLeft, int maxTake, int lastWins)
{
    return lastcoin::winningTake(coinsLeft, maxTake,
                                 lastWins != 0 ? lastcoin::lastCoinWins : lastcoin::lastCoinLoses);
}
