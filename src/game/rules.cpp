// SPDX-License-Identifier: MIT
#include "game/rules.h"

#include <algorithm>
#include <cstdlib>

namespace lastcoin {

bool isValidTake(int numTaken, int maxTake, int coinsLeft)
{
    return numTaken >= 1 && numTaken <= maxTake && numTaken <= coinsLeft;
}

bool userWins(bool userTookLastCoin, char endRule)
{
    return userTookLastCoin == (endRule == lastCoinWins);
}

int winningTake(int coinsLeft, int maxTake, char endRule)
{
    // maxTake + 1 overflows 32 bits when maxTake is INT_MAX.
    const long long period = static_cast<long long>(maxTake) + 1;
    if (endRule == lastCoinWins) {
        if (maxTake >= coinsLeft)
            return coinsLeft;
        return static_cast<int>(coinsLeft % period);
    }
    if (coinsLeft > 1 && maxTake >= coinsLeft - 1)
        return coinsLeft - 1;
    return static_cast<int>((coinsLeft - 1) % period);
}

int chooseComputerTake(int coinsLeft, int maxTake, char endRule)
{
    const int take = winningTake(coinsLeft, maxTake, endRule);
    if (take > 0)
        return take;
    const int limit = std::min(coinsLeft, maxTake);
    // The take is r mod limit + 1, as it always was. Where RAND_MAX is small (32767 on Windows),
    // a limit beyond it draws only the first RAND_MAX + 1 takes; each is still legal.
    return std::rand() % limit + 1;
}

} // namespace lastcoin
