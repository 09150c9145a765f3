// SPDX-License-Identifier: MIT
#include "game/rules.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <vector>

using namespace lastcoin;

namespace {

// Whether the player to move wins with perfect play, for every pile up to maxPile,
// by trying every take. An empty pile means the previous player took the last coin.
std::vector<bool> solve(int maxPile, int maxTake, char endRule)
{
    // One entry per pile from 0 to maxPile, each false until a take is found that leaves the
    // opponent losing. Piles are solved upwards because each looks up smaller ones.
    std::vector<bool> wins(static_cast<size_t>(maxPile) + 1);
    // Under 'L' whoever emptied the pile has lost, so the player facing 0 wins; under 'W' the
    // player facing 0 has lost.
    wins[0] = endRule == 'L';
    for (int pile = 1; pile <= maxPile; ++pile)
        for (int take = 1; take <= maxTake && take <= pile; ++take)
            if (!wins[static_cast<size_t>(pile - take)])
                wins[static_cast<size_t>(pile)] = true;
    // With a maximum of 3 and 'W', piles 1 to 3 win by taking all, 4 can leave only 3, 2 or 1 and
    // so stays false, and 5 wins by leaving 4.
    return wins;
}

TEST(Strategy, TakesAWinningMoveWheneverOneExistsAndIsAlwaysLegal)
{
    // A fixed seed makes draws from std::rand repeat, so a failure that depends on them can be
    // reproduced.
    std::srand(1);
    for (char rule : {'W', 'L'}) {
        for (int most = 1; most <= 20; ++most) {
            // One table from the exhaustive search serves all 200 piles for this maximum and end
            // rule.
            const std::vector<bool> wins = solve(200, most, rule);
            for (int pile = 1; pile <= 200; ++pile) {
                SCOPED_TRACE(testing::Message() << rule << " pile " << pile << " most " << most);
                const int winning = winningTake(pile, most, rule);
                const bool hasWin = wins[static_cast<size_t>(pile)];
                EXPECT_EQ(winning > 0, hasWin);
                if (hasWin) {
                    // ASSERT stops the test on an illegal take before pile - winning is used as an
                    // index; a take above the pile would turn into a huge index in the cast to
                    // size_t.
                    ASSERT_TRUE(isValidTake(winning, most, pile));
                    EXPECT_FALSE(wins[static_cast<size_t>(pile - winning)]);
                }
                // Without a winning take the choice may be random, so several draws are checked
                // for legality. With one, each draw must return it.
                for (int draw = 0; draw < 5; ++draw) {
                    const int take = chooseComputerTake(pile, most, rule);
                    ASSERT_TRUE(isValidTake(take, most, pile)) << take;
                    if (hasWin) {
                        EXPECT_EQ(take, winning);
                    }
                }
            }
        }
    }
}

// One row of the worked table: a position and the result winningTake must give for it.
struct Position {
    int coinsLeft;
    int maxTake;
    char endRule;
    int take; // 0: no winning take, a random legal one is drawn
};

TEST(Strategy, WorkedValuesAndThirtyTwoBitExtremes)
{
    // The expected takes are remainders by the maximum plus one: 11 % 4 = 3 under 'W', and (12 -
    // 1) % 4 = 3 under 'L', where one coin must be left over. With a maximum of INT_MAX that sum
    // does not fit in an int, hence the rows at the limits.
    const Position positions[] = {
        {11, 3, 'W', 3},
        {8, 3, 'W', 0},
        {3, 3, 'W', 3},
        {12, 3, 'L', 3},
        {5, 3, 'L', 0},
        {4, 3, 'L', 3},
        {2, 3, 'L', 1},
        {1, 3, 'L', 0},
        {INT_MAX, INT_MAX, 'W', INT_MAX},
        {INT_MAX, INT_MAX, 'L', INT_MAX - 1},
        {1, INT_MAX, 'L', 0},
        {1, INT_MAX, 'W', 1},
        {2, INT_MAX, 'L', 1},
        {INT_MAX, 1, 'W', 1},
        {INT_MAX, 1, 'L', 0},
        {INT_MAX - 1, 1, 'L', 1},
        {INT_MAX, INT_MAX - 1, 'W', 0},
        {INT_MAX, INT_MAX - 1, 'L', INT_MAX - 1},
        {INT_MAX, INT_MAX - 2, 'L', 0},
        {INT_MAX - 1, INT_MAX - 2, 'W', 0},
        {INT_MAX, 1000, 'W', INT_MAX % 1001},
        {INT_MAX, 1000, 'L', (INT_MAX - 1) % 1001},
    };
    for (const Position& p : positions) {
        SCOPED_TRACE(testing::Message() << p.coinsLeft << " " << p.maxTake << " " << p.endRule);
        EXPECT_EQ(winningTake(p.coinsLeft, p.maxTake, p.endRule), p.take);
        const int take = chooseComputerTake(p.coinsLeft, p.maxTake, p.endRule);
        EXPECT_TRUE(isValidTake(take, p.maxTake, p.coinsLeft)) << take;
        // A row with 0 has no single right take, so legality is all that is checked for it.
        if (p.take > 0) {
            EXPECT_EQ(take, p.take);
        }
    }
}

TEST(Strategy, RandomTakeCoversEveryLegalTake)
{
    std::srand(7);
    // 8 coins, at most 3, last coin wins: every take loses, so each of 1 to 3 must come up.
    std::vector<int> seen(4);
    // The take itself is the index. An even spread would put about 100 of the 300 draws in each
    // slot, so an empty slot points to a take that is not being drawn.
    for (int draw = 0; draw < 300; ++draw)
        ++seen[static_cast<size_t>(chooseComputerTake(8, 3, 'W'))];
    // Slot 0 would fill if the 0 that stands for no winning take were passed on as a move.
    EXPECT_EQ(seen[0], 0);
    for (size_t take = 1; take <= 3; ++take)
        EXPECT_GT(seen[take], 0) << take;
}

TEST(Rules, ValidTakeIsFromOneToTheSmallerOfMaximumAndPile)
{
    EXPECT_TRUE(isValidTake(1, 3, 12));
    EXPECT_TRUE(isValidTake(3, 3, 12));
    EXPECT_FALSE(isValidTake(0, 3, 12));
    EXPECT_FALSE(isValidTake(-1, 3, 12));
    EXPECT_FALSE(isValidTake(4, 3, 12));
    // The pile of 2 is the tighter limit here, below the maximum of 5.
    EXPECT_FALSE(isValidTake(3, 5, 2));
    EXPECT_TRUE(isValidTake(INT_MAX, INT_MAX, INT_MAX));
    EXPECT_FALSE(isValidTake(INT_MIN, INT_MAX, INT_MAX));
}

TEST(Rules, WinnerDependsOnWhoTookTheLastCoinAndTheEndRule)
{
    // The four calls cover both takers under both rules; 'L' reverses each result of 'W'.
    EXPECT_TRUE(userWins(true, 'W'));
    EXPECT_FALSE(userWins(false, 'W'));
    EXPECT_FALSE(userWins(true, 'L'));
    EXPECT_TRUE(userWins(false, 'L'));
}

} // namespace
