// SPDX-License-Identifier: MIT
#include "dialogue.h"

#include <gtest/gtest.h>

namespace {

// Plays scripted games through runSession and compares the output with text assembled from the
// dialogue pieces. Each input string holds menu commands, takes and the key that ends the pause,
// in the order the program reads them, separated by blanks or line ends. A random computer take
// would make the output vary, so the scripts keep to positions where the computer has a winning or
// forced take.
TEST(Game, DefaultGameAgainstPerfectPlayIsLostAndKeepsTheSettings)
{
    // After the user's first take of 1 the computer leaves 8 and answers every take x with 4 - x.
    const Session s = runSession("p\n1\n2\n1\nc\nq\n");
    // The pile runs 12, 11, 8, 6, 4, 3, 0, and the turn numbers run on across both players. The
    // closing menu() still shows n=12, so play must not use up the setting.
    EXPECT_EQ(s.output, menu() + turnBanner + userPrompt(1) + userTook(1, 12) + turnBanner +
                            computerTook(2, 3, 11) + turnBanner + userPrompt(3) + userTook(2, 8) + turnBanner +
                            computerTook(4, 2, 6) + turnBanner + userPrompt(5) + userTook(1, 4) + turnBanner +
                            computerTook(6, 3, 3) + computerLast + lost + computerPause + menu());
    EXPECT_EQ(s.status, 0);
}

TEST(Game, WhoTookTheLastCoinAndTheRuleDecideTheResult)
{
    // With one coin the first mover must take the last one, so the cases cross who moves first
    // with the two end rules. When the computer starts, p is followed directly by the c that ends
    // the pause.
    expectDialogues({
        {"n 1 p 1 c q",
         menu() + coinsQuestion + menu(1) + turnBanner + userPrompt(1) + userLast + won + userPause + menu(1)},
        {"n 1 l p 1 c q", menu() + coinsQuestion + menu(1) + losingRule + menu(1, 3, 'L') + turnBanner +
                              userPrompt(1) + userLast + lost + userPause + menu(1, 3, 'L')},
        {"n 1 c p c q", menu() + coinsQuestion + menu(1) + computerFirst + menu(1, 3, 'W', 'C') + turnBanner +
                            computerTook(1, 1, 1) + computerLast + lost + computerPause + menu(1, 3, 'W', 'C')},
        {"n 1 c l p c q", menu() + coinsQuestion + menu(1) + computerFirst + menu(1, 3, 'W', 'C') + losingRule +
                              menu(1, 3, 'L', 'C') + turnBanner + computerTook(1, 1, 1) + computerLast + won +
                              computerPause + menu(1, 3, 'L', 'C')},
    });
}

TEST(Game, InvalidTakesAreRejectedWithoutUsingUpTheTurn)
{
    // 5 coins, at most 9: 0, -2, 6 (more than the pile), 10 (more than the maximum) and text are refused.
    const Session s = runSession("n 5 m 9 p 0 -2 6 10 two 5 x q");
    // One banner and one numbered prompt for six answers show that the turn did not advance. The
    // final 5 empties the pile, so userLast follows with no userTook.
    EXPECT_EQ(s.output, menu() + coinsQuestion + menu(5) + mostQuestion + menu(5, 9) + turnBanner + userPrompt(1) +
                            violation + violation + violation + violation + violation + userLast + won +
                            userPause + menu(5, 9));
}

TEST(Game, MaximumOfOneForcesEveryMove)
{
    // The pile goes 3, 2, 1, 0 with the user taking the first and the last coin, which loses under
    // l. The two 1s answer turns 1 and 3.
    const Session s = runSession("n 3 m 1 l p 1 1 c q");
    EXPECT_EQ(s.output, menu() + coinsQuestion + menu(3) + mostQuestion + menu(3, 1) + losingRule +
                            menu(3, 1, 'L') + turnBanner + userPrompt(1) + userTook(1, 3) + turnBanner +
                            computerTook(2, 1, 2) + turnBanner + userPrompt(3) + userLast + lost + userPause +
                            menu(3, 1, 'L'));
}

TEST(Game, PauseWaitsForACharacterThatIsNotBlank)
{
    // If a blank ended the pause, x would reach the menu as an unknown key and print extra menus
    // before q.
    const Session s = runSession("n 1 p 1 \n\n \t\nx q");
    EXPECT_EQ(s.output, menu() + coinsQuestion + menu(1) + turnBanner + userPrompt(1) + userLast + won +
                            userPause + menu(1));
}

TEST(Game, ComputerWinsAtOnceFromTheLargestPile)
{
    const Session s = runSession("n 2147483647 m 2147483647 c p c q");
    const std::string settings = menu(2147483647, 2147483647, 'W', 'C');
    // The match covers the end of the output, from the banner to the final menu. Taking the whole
    // pile wins, though the maximum plus one no longer fits in a 32-bit int.
    EXPECT_NE(s.output.find(turnBanner + computerTook(1, 2147483647, 2147483647) + computerLast + lost +
                            computerPause + settings),
              std::string::npos)
        << s.output;
}

} // namespace
