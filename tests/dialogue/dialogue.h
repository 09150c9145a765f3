// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <vector>

// A whole run of the program: the settings start from their defaults,
// standard input is the given text and standard output is captured.
struct Session {
    std::string output;
    int status;
};
Session runSession(const std::string& input);

// The menu screen as the user sees it with the given settings.
std::string menu(int coins = 12, int most = 3, char rule = 'W', char first = 'U');

// The banner printed before every turn of a game.
extern const char* const turnBanner;

// The dialogue's texts, as the program prints them, each where it stands in the output.
extern const std::string coinsQuestion;  // n's prompt
extern const std::string mostQuestion;   // m's prompt
extern const std::string coinsRejection; // after n's prompt: the answer was below 1 or no number
extern const std::string mostRejection;
// The confirmations of the commands that set the rule and who moves first, each before the menu.
extern const std::string losingRule;    // l
extern const std::string winningRule;   // w
extern const std::string computerFirst; // c
extern const std::string userFirst;     // u
std::string userPrompt(int turn);
extern const std::string violation; // after a move prompt: the take was not legal; then the prompt again
std::string userTook(int taken, int before);
std::string computerTook(int turn, int taken, int before);
extern const std::string userLast; // the user's take emptied the pile
extern const std::string computerLast;
extern const std::string won;
extern const std::string lost;
extern const std::string userPause;
extern const std::string computerPause;

// What the program writes on standard error when a read or a write fails, given the system's
// words for why.
inline std::string readFailure(const std::string& why)
{
    return "lastcoin: cannot read standard input: " + why + "\n";
}
inline std::string writeFailure(const std::string& why)
{
    return "lastcoin: cannot write standard output: " + why + "\n";
}

// A whole session: its input, and the output it must give.
struct Dialogue {
    const char* input;
    std::string expected;
};

// Runs each session and holds its output to the expected one, and its status to 0
// (dialogue_check.cpp, in the programs of the dialogue tests).
void expectDialogues(const std::vector<Dialogue>& dialogues);
