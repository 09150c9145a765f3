// SPDX-License-Identifier: MIT
#include "shell/commands.h"

#include "game/console.h"
#include "game/play.h"
#include "game/rules.h"
#include "shell/menu.h"
#include "shell/settings.h"

namespace lastcoin {

namespace {

// Asks for a count of at least 1 and stores it; a rejected answer is never stored.
void askCount(int& setting, const char* question, const char* rejection)
{
    for (;;) {
        out << question;
        int value = 0;
        const ReadResult result = readNumber(value);
        // The old setting stays, and readNumber has already finished the prompt's line;
        // runCommandLoop then learns of the end through sessionEnd().
        if (result == ReadResult::End)
            return;
        // A 0 or -5 reads as a Value and is refused here. For 12x, 12 is stored and x stays in the
        // input as the next command.
        if (result == ReadResult::Value && value >= 1) {
            setting = value;
            return;
        }
        out << endl << rejection << endl << tryAgain << endl << endl;
    }
}

void runCommand(char key)
{
    switch (key) {
    case 'n':
        askCount(numCoins, "How many coins in the beginning do you want?",
                 "!!! No way !!! At least one or more coins must be there.");
        break;
    case 'm':
        askCount(maxTake, "What is the maximum number of coins allowed to take on each turn?",
                 "!!! No way !!! At least one or more coins must be taken");
        break;
    case 'w':
        endRule = lastCoinWins;
        out << "Taking the last coin ==> WINNING the game.";
        break;
    case 'l':
        endRule = lastCoinLoses;
        out << "Taking the last coin ==> LOSING the game.";
        break;
    case 'c':
        firstMover = theComputer;
        out << "The COMPUTER will be the first to start the game.";
        break;
    case 'u':
        firstMover = theUser;
        out << "The USER will be the first to start the game.";
        break;
    case 'p':
        playGame(numCoins, maxTake, endRule, firstMover);
        break;
    default:
        // An unknown key prints the menu here and the loop prints it again, so it appears twice.
        showMenu();
        break;
    }
}

} // namespace

int runCommandLoop(Streams& streams)
{
    openSession(streams);
    for (;;) {
        showMenu();
        char key = 0;
        if (!readKey(key) || key == 'q')
            return closeSession();
        runCommand(key);
        // Stops before another menu when a read inside the command gave nothing. After "n 5" with
        // no input left, the 5 still counts: sessionEnd() is NotYet, so the menu shows n=5 once
        // and the next readKey ends the loop.
        if (sessionEnd() != SessionEnd::NotYet)
            return closeSession();
    }
}

} // namespace lastcoin
