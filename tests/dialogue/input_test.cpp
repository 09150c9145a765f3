// SPDX-License-Identifier: MIT
#include "dialogue.h"

#include <gtest/gtest.h>

namespace {

// At the end of input the program stops at once with status 0; an unfinished prompt
// line is finished with one line end, and nothing else is printed.
TEST(EndOfInput, EndsTheProgramAtEveryKindOfRead)
{
    // Nothing is added when the end comes at the menu, whose last line is already closed. A number
    // in range counts even with no blank after it, so "n 12" sets 12 and "n 0" is rejected. A
    // token that is no such number and runs into the end, such as abc, - or 99999999999, brings no
    // rejection. In "p 1x" the 1 is played and the x, left for turn 3, ends the same way.
    expectDialogues({
        {"", menu()},
        {"  \n\t\r\n", menu()},
        {"w", menu() + winningRule + menu()},
        {"n", menu() + coinsQuestion + "\n"},
        {"n\n\n", menu() + coinsQuestion + "\n"},
        {"n 12", menu() + coinsQuestion + menu()},
        {"n 7\n", menu() + coinsQuestion + menu(7)},
        {"n abc", menu() + coinsQuestion + "\n"},
        {"n -", menu() + coinsQuestion + "\n"},
        {"n 99999999999", menu() + coinsQuestion + "\n"},
        {"n 0", menu() + coinsQuestion + coinsRejection + coinsQuestion + "\n"},
        {"m", menu() + mostQuestion + "\n"},
        {"p", menu() + turnBanner + userPrompt(1) + "\n"},
        {"p 1x", menu() + turnBanner + userPrompt(1) + userTook(1, 12) + turnBanner + computerTook(2, 3, 11) +
                     turnBanner + userPrompt(3) + "\n"},
        {"n 1 p 1",
         menu() + coinsQuestion + menu(1) + turnBanner + userPrompt(1) + userLast + won + userPause + "\n"},
        {"n 1 p 1 c",
         menu() + coinsQuestion + menu(1) + turnBanner + userPrompt(1) + userLast + won + userPause + menu(1)},
    });
}

TEST(EndOfInput, AVeryLongTokenIsConsumedWithoutEnding)
{
    // These 1,048,576 letters are one token, so one rejection is expected for all of them, and the
    // 4 after the blank is still read.
    const std::string garbage(1 << 20, 'z');
    EXPECT_EQ(runSession("n " + garbage + " 4 q").output,
              menu() + coinsQuestion + coinsRejection + coinsQuestion + menu(4));
    // No blank follows here, so the end of input comes within the token and no rejection is
    // printed.
    const std::string digits(1 << 20, '9');
    EXPECT_EQ(runSession("n " + digits).output, menu() + coinsQuestion + "\n");
}

} // namespace
