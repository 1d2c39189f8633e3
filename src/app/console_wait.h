#pragma once

// Waits for Enter when standard input is a terminal, so that a message stays
// readable; returns at once otherwise, so a headless run can never hang.
void waitForKeyPressIfInteractive();
