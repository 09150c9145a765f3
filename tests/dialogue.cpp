// SPDX-License-Identifier: MIT
#include "dialogue.h"

// Supplies the turn banner and builds the menu screen that tests put into their expected output.
// turnBanner, though const, has external linkage because dialogue.h declares it extern first, so
// the include must stay.
const char* const turnBanner = "\n*****************************************\n";

// Laid out as the screen shows it.
// clang-format off
std::string menu(int coins, int most, char rule, char first)
{
    // Adjacent literals join before any + runs, so each + has a std::string on one side. The
    // parentheses keep the ?: choices apart from the +, which binds tighter. Any rule but 'W'
    // prints LOSER and any first but 'U' prints COMPUTER: menu(5, 9, 'L', 'C') shows n=5, m=9,
    // LOSER and COMPUTER.
    return "\n"
           "Smart version:   Key commands : n,m, w,l, c,u, p, q:\n"
           "\n"
           "*************** About coins ********************************\n"
           "n: set the NUMBER of coins in the BEGIINING of the game\n"
           "m: set the MAXIMUM number of coins allowed to take each time\n"
           "**************  About the end game *************************\n"
           "w: WIN the game when taking the last coin\n"
           "l: LOSE the game when taking the last coin\n"
           "**************  About the first move ***********************\n"
           "c: COMPUTER makes the first move\n"
           "u: USER makes the first move\n"
           "\n"
           "**************  Play the game or Quit **********************\n"
           "p: PLAY the game according to the current setting\n"
           "q: QUIT the program\n"
           "\n"
           "*************** Current Setting ****************************\n"
           "n=" + std::to_string(coins) + ": Number of conins in the beginning\n"
           "m=" + std::to_string(most) + ": Maximum number of coins allowed each time: \n" +
           (rule == 'W' ? "WINNER" : "LOSER") + ": the player who takes the last coin\n" +
           (first == 'U' ? "USER" : "COMPUTER") + " to make the first move \n"
           "************************************************************\n"
           "\n";
}
// clang-format on
