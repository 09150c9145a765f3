// SPDX-License-Identifier: MIT
#pragma once

#include <string>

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
