/*
 * Checks standard input with isatty, then blocks on getline until Enter or end of input.
 */
#include "app/console_wait.h"

#include <unistd.h>

#include <iostream>
#include <string>

void waitForKeyPressIfInteractive() {
    if (!isatty(STDIN_FILENO))
        return;
    std::cout << "Press Enter to continue..." << std::endl;
    std::string line;
    std::getline(std::cin, line);
}
