// The start menu over the title picture: the main menu, then the name entry.
#pragma once

// Runs "Main Menu". "Quit" or a close request sets quit_requested and skips
// the name entry; any other result runs "Enter name" and copies its field
// into the local player's name (a close request there quits as well).
void run_start_menu();
