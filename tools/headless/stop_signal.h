// SIGINT and SIGTERM turned into a flag that the main loops of the headless
// programs look at, so they close their connections and end with code 0.
#pragma once

// Installs handlers for SIGINT and SIGTERM that raise the stop flag. The
// handlers do not restart interrupted sleeps, so a stop is seen at once.
void install_stop_signals();
// True once SIGINT or SIGTERM has arrived (or request_stop was called).
bool stop_requested();
void request_stop();
