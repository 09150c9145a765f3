// SPDX-License-Identifier: MIT
#include "dialogue.h"

#include <gtest/gtest.h>

namespace {

TEST(Menu, StartsWithTheDefaultsAndQuitsWithStatusZero)
{
    const Session s = runSession("q");
    EXPECT_EQ(s.output, menu());
    EXPECT_EQ(s.status, 0);
}

TEST(Menu, QuitIgnoresWhatFollows)
{
    EXPECT_EQ(runSession("q\nw\n").output, menu());
}

TEST(Menu, EachSettingCommandConfirmsAndRedrawsTheMenu)
{
    expectDialogues({
        {"l\nq\n", menu() + losingRule + menu(12, 3, 'L')},
        {"l w q", menu() + losingRule + menu(12, 3, 'L') + winningRule + menu()},
        {"c\nq\n", menu() + computerFirst + menu(12, 3, 'W', 'C')},
        {"c u q", menu() + computerFirst + menu(12, 3, 'W', 'C') + userFirst + menu()},
        {"w\nq\n", menu() + winningRule + menu()},
        {"wc\nq\n", menu() + winningRule + menu() + computerFirst + menu(12, 3, 'W', 'C')},
    });
}

TEST(Menu, AnyOtherKeyShowsTheMenuTwiceAndChangesNothing)
{
    for (const char* key : {"N", "P", "Q", "7", "?", "\x01", "\xff"}) {
        const Session s = runSession(std::string(key) + "\nq\n");
        EXPECT_EQ(s.output, menu() + menu() + menu()) << key;
    }
}

// Each answer is one signed decimal number of 32 bits, read as a stream token; anything else,
// or a value below 1, is rejected and asked for again.
TEST(Menu, NumberPromptsTakeOneSigned32BitCountOfAtLeastOne)
{
    expectDialogues({
        {"n\n0\n-5\n7\nq\n",
         menu() + coinsQuestion + coinsRejection + coinsQuestion + coinsRejection + coinsQuestion + menu(7)},
        {"n 5\nq\n", menu() + coinsQuestion + menu(5)},
        {"m\n0\n20\nq\n", menu() + mostQuestion + mostRejection + mostQuestion + menu(12, 20)},
        {"n 2147483647 m 2147483647 q",
         menu() + coinsQuestion + menu(2147483647) + mostQuestion + menu(2147483647, 2147483647)},
        {"n 2147483648 -2147483649 99999999999999999999 3 q", menu() + coinsQuestion + coinsRejection +
                                                                  coinsQuestion + coinsRejection + coinsQuestion +
                                                                  coinsRejection + coinsQuestion + menu(3)},
        // Ten digits that are the limit and one more: too large, however the first ten compare.
        {"n 21474836470 3 q", menu() + coinsQuestion + coinsRejection + coinsQuestion + menu(3)},
        {"m 21474836479 4 q", menu() + mostQuestion + mostRejection + mostQuestion + menu(12, 4)},
        // The most negative number is a number, below 1; the x after it is a token of its own.
        {"n -2147483648x 3 q",
         menu() + coinsQuestion + coinsRejection + coinsQuestion + coinsRejection + coinsQuestion + menu(3)},
        // From "4x" the 4 is read and the x stays behind as the next command.
        {"n abc - +-4 4x q", menu() + coinsQuestion + coinsRejection + coinsQuestion + coinsRejection +
                                 coinsQuestion + coinsRejection + coinsQuestion + menu(4) + menu(4) + menu(4)},
        {"m\r\n\t+5\r\nq\r\n", menu() + mostQuestion + menu(12, 5)},
        {"n\v5 m\f6 q", menu() + coinsQuestion + menu(5) + mostQuestion + menu(5, 6)},
    });
}

} // namespace
