// SPDX-License-Identifier: MIT
// The least a C++ program can do for "q": print the menu, a line and a flush at a time, and exit.
#include <iostream>

int main()
{
    // Called before the first output, since it may have no effect later. Unsynced, cout gathers a
    // line in its own buffer, and the flush sends it whole.
    std::ios::sync_with_stdio(false);
    // These repeat what showMenu prints for n=12, m=3, the last coin winning and the user first,
    // so a change of wording there belongs here too.
    const char* const lines[] = {
        "",
        "Smart version:   Key commands : n,m, w,l, c,u, p, q:",
        "",
        "*************** About coins ********************************",
        "n: set the NUMBER of coins in the BEGIINING of the game",
        "m: set the MAXIMUM number of coins allowed to take each time",
        "**************  About the end game *************************",
        "w: WIN the game when taking the last coin",
        "l: LOSE the game when taking the last coin",
        "**************  About the first move ***********************",
        "c: COMPUTER makes the first move",
        "u: USER makes the first move",
        "",
        "**************  Play the game or Quit **********************",
        "p: PLAY the game according to the current setting",
        "q: QUIT the program",
        "",
        "*************** Current Setting ****************************",
        "n=12: Number of conins in the beginning",
        "m=3: Maximum number of coins allowed each time: ",
        "WINNER: the player who takes the last coin",
        "USER to make the first move ",
        "************************************************************",
        "",
    };
    // The endl flushes after each of the 24 lines, as showMenu does; a plain newline would merge
    // the writes and measure less work.
    for (const char* line : lines)
        std::cout << line << std::endl;
}
