// SPDX-License-Identifier: MIT
#include "dialogue.h"

#include <gtest/gtest.h>

namespace {

// Plays scripted games through runSession and compares the output with text built from the helpers
// here and from the menu and banner of dialogue.h. A script feeds the menu, the move prompts and
// the pause in turn, so a token too many or too few shifts the answers after it. The helpers sit
// in an unnamed namespace and so are private to this source file. The computer plays from
// positions where it has a winning or forced move, since a random one could not be predicted.
std::string userPrompt(int turn)
{
    return std::to_string(turn) + ": User's turn: How many coins do you want to take?";
}

// Ends with the prompt, this time without the turn number, because the same turn goes on after a
// refusal. Each refused take adds one whole copy to the expected output.
const std::string violation = "\nComputer's comments: Rule violation !!! Not a valid move.\n"
                              "Try it again, please.\n\n"
                              "User's turn: How many coins do you want to take?";

// The second argument is the pile ahead of the take, and the remainder is derived from it:
// userTook(1, 12) reports 11 left.
std::string userTook(int taken, int before)
{
    return "You took " + std::to_string(taken) + " coins from " + std::to_string(before) + " coins; now " +
           std::to_string(before - taken) + " coins are left\n";
}

// The turn number is part of this line, while the user's stands in userPrompt. computerTook(4, 2,
// 6) gives turn 4, 2 taken from 6, 4 left.
std::string computerTook(int turn, int taken, int before)
{
    return "\n" + std::to_string(turn) + ": Computer's turn: I took " + std::to_string(taken) + " coins from " +
           std::to_string(before) + " coins; now " + std::to_string(before - taken) + " coins are left\n";
}

const std::string won = "What a great player you are! You won.\n";
const std::string lost = "You lost. But we have played a good game! \n";
// Comes straight after userPrompt, with no userTook between. The first line end closes the
// prompt's line and the second leaves an empty one.
const std::string userLast = "\n\nComputer's comments: You just took the last coin\n";
const std::string computerLast = "\n\nComputer's comments: I just took the last coin\n";
// Neither pause text ends its line; the line end that opens the next menu does that.
const std::string userPause = "Press c to continue. ";
const std::string computerPause = "Enter c to continue. ";

TEST(Game, DefaultGameAgainstPerfectPlayIsLostAndKeepsTheSettings)
{
    // After the user's first take of 1 the computer leaves 8 and answers every take x with 4 - x.
    const Session s = runSession("p\n1\n2\n1\nc\nq\n");
    // The computer leaves 8, 4 and 0, each a multiple of 4, which is one more than the maximum of
    // 3. The last menu() has the default arguments, so the game must leave n at 12.
    EXPECT_EQ(s.output, menu() + turnBanner + userPrompt(1) + userTook(1, 12) + turnBanner +
                            computerTook(2, 3, 11) + turnBanner + userPrompt(3) + userTook(2, 8) + turnBanner +
                            computerTook(4, 2, 6) + turnBanner + userPrompt(5) + userTook(1, 4) + turnBanner +
                            computerTook(6, 3, 3) + computerLast + lost + computerPause + menu());
    EXPECT_EQ(s.status, 0);
}

TEST(Game, WhoTookTheLastCoinAndTheRuleDecideTheResult)
{
    struct Case {
        const char* input;
        std::string expected;
    };
    // A pile of 1 ends the game on its first turn, so who moves first also decides who takes the
    // last coin. The c after the game ends the pause, while a c before p makes the computer start.
    const Case cases[] = {
        {"n 1 p 1 c q", menu() + "How many coins in the beginning do you want?" + menu(1) + turnBanner +
                            userPrompt(1) + userLast + won + userPause + menu(1)},
        {"n 1 l p 1 c q", menu() + "How many coins in the beginning do you want?" + menu(1) +
                              "Taking the last coin ==> LOSING the game." + menu(1, 3, 'L') + turnBanner +
                              userPrompt(1) + userLast + lost + userPause + menu(1, 3, 'L')},
        {"n 1 c p c q", menu() + "How many coins in the beginning do you want?" + menu(1) +
                            "The COMPUTER will be the first to start the game." + menu(1, 3, 'W', 'C') +
                            turnBanner + computerTook(1, 1, 1) + computerLast + lost + computerPause +
                            menu(1, 3, 'W', 'C')},
        {"n 1 c l p c q", menu() + "How many coins in the beginning do you want?" + menu(1) +
                              "The COMPUTER will be the first to start the game." + menu(1, 3, 'W', 'C') +
                              "Taking the last coin ==> LOSING the game." + menu(1, 3, 'L', 'C') + turnBanner +
                              computerTook(1, 1, 1) + computerLast + won + computerPause + menu(1, 3, 'L', 'C')},
    };
    // Each case is a run of its own from the default settings, so the l or c of one cannot carry
    // over to the next.
    for (const Case& c : cases)
        EXPECT_EQ(runSession(c.input).output, c.expected) << c.input;
}

TEST(Game, InvalidTakesAreRejectedWithoutUsingUpTheTurn)
{
    // 5 coins, at most 9: 0, -2, 6 (more than the pile), 10 (more than the maximum) and text are refused.
    const Session s = runSession("n 5 m 9 p 0 -2 6 10 two 5 x q");
    // The five refused answers 0, -2, 6, 10 and two match the five violations. The accepted 5 is
    // the whole pile, and x ends the pause.
    EXPECT_EQ(s.output, menu() + "How many coins in the beginning do you want?" + menu(5) +
                            "What is the maximum number of coins allowed to take on each turn?" + menu(5, 9) +
                            turnBanner + userPrompt(1) + violation + violation + violation + violation +
                            violation + userLast + won + userPause + menu(5, 9));
}

TEST(Game, MaximumOfOneForcesEveryMove)
{
    const Session s = runSession("n 3 m 1 l p 1 1 c q");
    // Three coins taken one at a time give the user turns 1 and 3, so the user takes the last coin
    // and loses under l.
    EXPECT_EQ(s.output, menu() + "How many coins in the beginning do you want?" + menu(3) +
                            "What is the maximum number of coins allowed to take on each turn?" + menu(3, 1) +
                            "Taking the last coin ==> LOSING the game." + menu(3, 1, 'L') + turnBanner +
                            userPrompt(1) + userTook(1, 3) + turnBanner + computerTook(2, 1, 2) + turnBanner +
                            userPrompt(3) + userLast + lost + userPause + menu(3, 1, 'L'));
}

TEST(Game, PauseWaitsForACharacterThatIsNotBlank)
{
    // The x must be what ends the pause, leaving q to quit. A pause ended by a blank would hand x
    // to the menu and change the output.
    const Session s = runSession("n 1 p 1 \n\n \t\nx q");
    EXPECT_EQ(s.output, menu() + "How many coins in the beginning do you want?" + menu(1) + turnBanner +
                            userPrompt(1) + userLast + won + userPause + menu(1));
}

TEST(Game, ComputerWinsAtOnceFromTheLargestPile)
{
    const Session s = runSession("n 2147483647 m 2147483647 c p c q");
    const std::string settings = menu(2147483647, 2147483647, 'W', 'C');
    // Searching for the closing stretch passes over the texts of the setup commands. The computer
    // starts and takes all 2147483647 coins, which leaves 0.
    EXPECT_NE(s.output.find(turnBanner + computerTook(1, 2147483647, 2147483647) + computerLast + lost +
                            computerPause + settings),
              std::string::npos)
        << s.output;
}

} // namespace
