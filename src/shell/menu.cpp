// SPDX-License-Identifier: MIT
#include "shell/menu.h"

#include "game/rules.h"
#include "shell/settings.h"

#include <iostream>

namespace lastcoin {

// "BEGIINING" and "conins" are spelt as players have always seen them, and the tests hold them so.
void showMenu()
{
    // The leading endl finishes a line that w, l, c or u left open, and otherwise gives a blank
    // one. Each later endl flushes, so with OutputBuffer installed every line normally leaves in
    // its own write. The settings are read afresh on each call, so a changed n or m shows in the
    // next menu. Keep "n=" and "m=" at the very start of their lines, with the number straight
    // after: the fuzz test's checkTranscript finds them there, reading "n=12" as a pile of 12, and
    // checks the moves that follow against both values.
    std::cout << std::endl
              << "Smart version:   Key commands : n,m, w,l, c,u, p, q:" << std::endl
              << std::endl
              << "*************** About coins ********************************" << std::endl
              << "n: set the NUMBER of coins in the BEGIINING of the game" << std::endl
              << "m: set the MAXIMUM number of coins allowed to take each time" << std::endl
              << "**************  About the end game *************************" << std::endl
              << "w: WIN the game when taking the last coin" << std::endl
              << "l: LOSE the game when taking the last coin" << std::endl
              << "**************  About the first move ***********************" << std::endl
              << "c: COMPUTER makes the first move" << std::endl
              << "u: USER makes the first move" << std::endl
              << std::endl
              << "**************  Play the game or Quit **********************" << std::endl
              << "p: PLAY the game according to the current setting" << std::endl
              << "q: QUIT the program" << std::endl
              << std::endl
              << "*************** Current Setting ****************************" << std::endl
              << "n=" << numCoins << ": Number of conins in the beginning" << std::endl
              << "m=" << maxTake << ": Maximum number of coins allowed each time: " << std::endl
              << (endRule == lastCoinWins ? "WINNER: the player who takes the last coin"
                                          : "LOSER: the player who takes the last coin")
              << std::endl
              << (firstMover == theUser ? "USER to make the first move " : "COMPUTER to make the first move ")
              << std::endl
              << "************************************************************" << std::endl
              << std::endl;
}

} // namespace lastcoin
