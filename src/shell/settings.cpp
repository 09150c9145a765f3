// SPDX-License-Identifier: MIT
#include "shell/settings.h"

int numCoins = 12;
int maxTake = 3;
char endRule = 'W';
char firstMover = 'U';
