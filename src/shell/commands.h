#pragma once

// Shows the menu, reads and runs commands until q or the end of input; returns the exit status.
int runCommandLoop();
