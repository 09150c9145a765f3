// SPDX-License-Identifier: MIT
#include "game/play.h"

#include "game/console.h"
#include "game/rules.h"

namespace lastcoin {

namespace {

// Announces the result and waits for the final pause.
void finishGame(bool userTookLastCoin, char endRule)
{
    out << endl
        << endl
        << (userTookLastCoin ? "Computer's comments: You just took the last coin"
                             : "Computer's comments: I just took the last coin")
        << endl;
    out << (userWins(userTookLastCoin, endRule) ? "What a great player you are! You won."
                                                : "You lost. But we have played a good game! ")
        << endl;
    // "Press" after the user's last coin and "Enter" after the computer's, as players know them.
    awaitKey(userTookLastCoin ? "Press c to continue. " : "Enter c to continue. ");
}

// Asked with the turn's number first, and again alone after a take that breaks the rules.
constexpr char takeQuestion[] = "User's turn: How many coins do you want to take?";

// Asks until the user gives a legal take; 0 when input ended.
int askUserTake(int turn, int coinsLeft, int maxTake)
{
    out << turn << ": " << takeQuestion;
    for (;;) {
        int numTaken = 0;
        const ReadResult result = readNumber(numTaken);
        if (result == ReadResult::End)
            return 0;
        if (result == ReadResult::Value && isValidTake(numTaken, maxTake, coinsLeft))
            return numTaken;
        out << endl
            << "Computer's comments: Rule violation !!! Not a valid move." << endl
            << tryAgain << endl
            << endl
            << takeQuestion;
    }
}

// Each turn leaves coinsLeft at 0 when the game is over.
void playUserTurn(int turn, int& coinsLeft, int maxTake, char endRule)
{
    const int numTaken = askUserTake(turn, coinsLeft, maxTake);
    if (numTaken == 0)
        return;
    coinsLeft -= numTaken;
    if (coinsLeft == 0) {
        finishGame(true, endRule);
        return;
    }
    out << "You took " << numTaken << " coins from " << coinsLeft + numTaken << " coins; now " << coinsLeft
        << " coins are left" << endl;
}

void playComputerTurn(int turn, int& coinsLeft, int maxTake, char endRule)
{
    const int numTaken = chooseComputerTake(coinsLeft, maxTake, endRule);
    out << endl
        << turn << ": Computer's turn: I took " << numTaken << " coins from " << coinsLeft << " coins; now "
        << coinsLeft - numTaken << " coins are left" << endl;
    coinsLeft -= numTaken;
    if (coinsLeft == 0)
        finishGame(false, endRule);
}

} // namespace

void playGame(int numCoins, int maxTake, char endRule, char firstMover)
{
    int coinsLeft = numCoins;
    char moverNow = firstMover;
    // Counted at the top of each turn: a game of INT_MAX turns must not step past INT_MAX.
    int turn = 0;
    while (coinsLeft > 0) {
        ++turn;
        out << endl << "*****************************************" << endl;
        const bool userMoves = moverNow == theUser;
        if (userMoves)
            playUserTurn(turn, coinsLeft, maxTake, endRule);
        else
            playComputerTurn(turn, coinsLeft, maxTake, endRule);
        if (sessionEnd() != SessionEnd::NotYet)
            return;
        moverNow = userMoves ? theComputer : theUser;
    }
}

} // namespace lastcoin
