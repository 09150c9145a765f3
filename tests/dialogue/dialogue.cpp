// SPDX-License-Identifier: MIT
#include "dialogue.h"

// Builds the texts from which tests assemble the expected output of a session: fixed strings for
// prompts, confirmations and results, functions where a turn number or coin count varies. The
// pieces are joined with nothing between them, so each carries its own line ends. dialogue.h must
// be included first, since its extern declarations give these const objects external linkage.
const char* const turnBanner = "\n*****************************************\n";

// Laid out as the screen shows it.
// clang-format off
std::string menu(int coins, int most, char rule, char first)
{
    // The leading line end closes whatever line is open, such as a question whose answer is not
    // echoed into the captured output.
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

const std::string coinsQuestion = "How many coins in the beginning do you want?";
const std::string mostQuestion = "What is the maximum number of coins allowed to take on each turn?";
// Starts with a line end because the question before it leaves its line open. The question is then
// expected again as a separate piece.
const std::string coinsRejection =
    "\n!!! No way !!! At least one or more coins must be there.\nTry it again, please.\n\n";
const std::string mostRejection =
    "\n!!! No way !!! At least one or more coins must be taken\nTry it again, please.\n\n";

// The turn number counts both players' turns, so with the user first it is 1, 3, 5 here.
std::string userPrompt(int turn)
{
    return std::to_string(turn) + ": User's turn: How many coins do you want to take?";
}

const std::string losingRule = "Taking the last coin ==> LOSING the game.";
const std::string winningRule = "Taking the last coin ==> WINNING the game.";
const std::string computerFirst = "The COMPUTER will be the first to start the game.";
const std::string userFirst = "The USER will be the first to start the game.";
// Holds the repeated prompt as well, without a turn number, so a test adds one of these per
// refused take and no second userPrompt.
const std::string violation = "\nComputer's comments: Rule violation !!! Not a valid move.\n"
                              "Try it again, please.\n\n"
                              "User's turn: How many coins do you want to take?";

// Takes the pile before the move and works out the rest: userTook(2, 8) reports 6 left. A take
// that empties the pile is expected as userLast instead.
std::string userTook(int taken, int before)
{
    return "You took " + std::to_string(taken) + " coins from " + std::to_string(before) + " coins; now " +
           std::to_string(before - taken) + " coins are left\n";
}

// Carries the turn number itself, as no prompt comes before it: computerTook(2, 3, 11) reads turn
// 2, 3 taken from 11, 8 left. It is expected even when the take empties the pile, with
// computerLast after it.
std::string computerTook(int turn, int taken, int before)
{
    return "\n" + std::to_string(turn) + ": Computer's turn: I took " + std::to_string(taken) + " coins from " +
           std::to_string(before) + " coins; now " + std::to_string(before - taken) + " coins are left\n";
}

const std::string userLast = "\n\nComputer's comments: You just took the last coin\n";
const std::string computerLast = "\n\nComputer's comments: I just took the last coin\n";
const std::string won = "What a great player you are! You won.\n";
const std::string lost = "You lost. But we have played a good game! \n";
// The two pauses differ in their first word. The choice depends on who took the last coin, not on
// who won.
const std::string userPause = "Press c to continue. ";
const std::string computerPause = "Enter c to continue. ";
