// SPDX-License-Identifier: MIT
#pragma once

// Prints the menu screen with the current settings.
void showMenu();
