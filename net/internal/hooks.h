// Internal: installing and forgetting the lock and time hooks at start-up
// and shutdown.
#pragma once

void hooks_install_defaults();
void hooks_forget();
