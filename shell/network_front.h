// The network game as the player sees it while it runs: its events as
// console lines, the names above the players, chat lines sent with T, the
// host's map handed out after the editor, and the notice and the way back
// to playing alone when the server is gone.
#pragma once

// Sends chat lines typed with T to the other players from now on.
void network_front_install();

// Frame step: the events of the network game since the last frame as
// console lines; the remote players' names into their records; when the
// server is gone, the network game is left and a message box says why.
void network_front_step();

// Runs the map editor; a server whose map changed in it (a load or an
// edit) hands the new map to its clients.
void edit_map_and_share();
