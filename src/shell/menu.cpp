// SPDX-License-Identifier: MIT
#include "shell/menu.h"

#include "game/console.h"
#include "game/rules.h"
#include "shell/settings.h"

namespace lastcoin {

// "BEGIINING" and "conins" are spelt as players have always seen them, and the tests hold them so.
void showMenu()
{
    // The leading endl finishes a line left open before the menu: the replies to w, l, c and u, an
    // answered count question and the final pause of a game all end without one. The settings are
    // read afresh on each call, so a change shows in the next menu. "n=" and "m=" must stay at the
    // start of their lines, because checkTranscript in the fuzz target takes the pile and the
    // maximum from there. Each endl also flushes, so the menu leaves line by line, not in one
    // write.
    out << endl
        << "Smart version:   Key commands : n,m, w,l, c,u, p, q:" << endl
        << endl
        << "*************** About coins ********************************" << endl
        << "n: set the NUMBER of coins in the BEGIINING of the game" << endl
        << "m: set the MAXIMUM number of coins allowed to take each time" << endl
        << "**************  About the end game *************************" << endl
        << "w: WIN the game when taking the last coin" << endl
        << "l: LOSE the game when taking the last coin" << endl
        << "**************  About the first move ***********************" << endl
        << "c: COMPUTER makes the first move" << endl
        << "u: USER makes the first move" << endl
        << endl
        << "**************  Play the game or Quit **********************" << endl
        << "p: PLAY the game according to the current setting" << endl
        << "q: QUIT the program" << endl
        << endl
        << "*************** Current Setting ****************************" << endl
        << "n=" << numCoins << ": Number of conins in the beginning" << endl
        << "m=" << maxTake << ": Maximum number of coins allowed each time: " << endl
        << (endRule == lastCoinWins ? "WINNER: the player who takes the last coin"
                                    : "LOSER: the player who takes the last coin")
        << endl
        << (firstMover == theUser ? "USER to make the first move " : "COMPUTER to make the first move ") << endl
        << "************************************************************" << endl
        << endl;
}

} // namespace lastcoin
