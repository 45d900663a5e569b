// The installed game's working directory: the player's own folder, made on
// the first run with copies of the shipped maps, so "Load Map" finds them
// and "Save Map" keeps the player's maps there.
#pragma once

#include <string>

// The shipped maps' folder inside the install's data folder.
constexpr const char* SHIPPED_MAPS_FOLDER = "maps";
constexpr const char* SHIPPED_MAP_SUFFIX = ".map";

// Makes `player_dir` when it is missing (with its missing parents, each
// only for its owner) and then copies every file "*.map" of `maps_dir` into
// it; a maps_dir that does not exist holds none. Enters the folder as the
// working directory. 0 on success (a map that could not be copied is named
// in *notes, one line each, and the game goes on without it), or -1 with
// *message when the folder cannot be made or entered.
int enter_player_folder(const std::string& player_dir, const std::string& maps_dir, std::string* notes,
                        std::string* message);
