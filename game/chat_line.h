// The chat line, opened from the frame loop by a press of T.
#pragma once

// Frame step: after a press of KEY_T, runs the "Send message" dialog. "Send"
// or DIALOG_ABORTED stores the typed text, even empty, as the local
// player's chat and adds it to the console; "Cancel" and a close request
// change nothing.
// A line that was sent is handed to the hook, if one is set (the program
// shell sends it to the other players of a network game).
void chat_key_step();
void set_chat_sent_hook(void (*hook)(const char* text));
