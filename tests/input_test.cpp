// SPDX-License-Identifier: MIT
#include "dialogue.h"

#include <gtest/gtest.h>

namespace {

// The question carries no line end of its own: an answer from the input is not echoed, so what the
// program prints next follows directly. A "\n" added after it in an expected text is the one that
// finishes the line at the end of input.
const std::string coinsQuestion = "How many coins in the beginning do you want?";
const std::string userPrompt = "1: User's turn: How many coins do you want to take?";

// At the end of input the program stops at once with status 0; an unfinished prompt
// line is finished with one line end, and nothing else is printed.
TEST(EndOfInput, EndsTheProgramAtEveryKindOfRead)
{
    struct Case {
        const char* input;
        std::string expected;
    };
    // A number that the end of input cuts off still counts: "n 7" without more would set 7. Text
    // that is no number, or one too large, ends with just the line end when the input stops there,
    // while "n 0" is rejected and asked again first. In "p 1x" the 1 stands as a move despite the
    // x: 12 - 1 = 11, the computer takes 3, and turn 3 meets the end.
    const Case cases[] = {
        {"", menu()},
        {"  \n\t\r\n", menu()},
        {"w", menu() + "Taking the last coin ==> WINNING the game." + menu()},
        {"n", menu() + coinsQuestion + "\n"},
        {"n\n\n", menu() + coinsQuestion + "\n"},
        {"n 12", menu() + coinsQuestion + menu()},
        {"n 7\n", menu() + coinsQuestion + menu(7)},
        {"n abc", menu() + coinsQuestion + "\n"},
        {"n -", menu() + coinsQuestion + "\n"},
        {"n 99999999999", menu() + coinsQuestion + "\n"},
        {"n 0", menu() + coinsQuestion +
                    "\n!!! No way !!! At least one or more coins must be there.\nTry it again, please.\n\n" +
                    coinsQuestion + "\n"},
        {"m", menu() + "What is the maximum number of coins allowed to take on each turn?\n"},
        {"p", menu() + turnBanner + userPrompt + "\n"},
        {"p 1x", menu() + turnBanner + userPrompt + "You took 1 coins from 12 coins; now 11 coins are left\n" +
                     turnBanner + "\n2: Computer's turn: I took 3 coins from 11 coins; now 8 coins are left\n" +
                     turnBanner + "3: User's turn: How many coins do you want to take?\n"},
        {"n 1 p 1", menu() + coinsQuestion + menu(1) + turnBanner + userPrompt +
                        "\n\nComputer's comments: You just took the last coin\n"
                        "What a great player you are! You won.\nPress c to continue. \n"},
        {"n 1 p 1 c", menu() + coinsQuestion + menu(1) + turnBanner + userPrompt +
                          "\n\nComputer's comments: You just took the last coin\n"
                          "What a great player you are! You won.\nPress c to continue. " +
                          menu(1)},
    };
    for (const Case& c : cases) {
        const Session s = runSession(c.input);
        EXPECT_EQ(s.output, c.expected) << '"' << c.input << '"';
        EXPECT_EQ(s.status, 0) << c.input;
    }
}

TEST(EndOfInput, AVeryLongTokenIsConsumedWithoutEnding)
{
    // The 1,048,576 letters count as one bad answer: a single rejection and a single repeated
    // question, after which 4 is accepted.
    const std::string garbage(1 << 20, 'z');
    EXPECT_EQ(runSession("n " + garbage + " 4 q").output,
              menu() + coinsQuestion +
                  "\n!!! No way !!! At least one or more coins must be there.\nTry it again, please.\n\n" +
                  coinsQuestion + menu(4));
    // Too large a number that runs up to the end of input gets no rejection, as with the eleven
    // nines above.
    const std::string digits(1 << 20, '9');
    EXPECT_EQ(runSession("n " + digits).output, menu() + coinsQuestion + "\n");
}

} // namespace
