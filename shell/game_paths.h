// Where the game works and where it finds its datafiles. A build tree's
// game works in the directory it is started in, as ever. An installed game
// (its data folder stands where an install puts it, beside the programs'
// folder, holding both datafiles) works in the player's own folder and
// takes each datafile from there when the player put one there, else from
// the install's data folder.
#pragma once

#include <string>

constexpr const char* TILESET_FILE_NAME = "PLMdata.dat";
constexpr const char* GLOBAL_FILE_NAME = "PLMglobl.dat";
// The player's folder below XDG_DATA_HOME, and below HOME without it.
constexpr const char* PLAYER_FOLDER_NAME = "pelmira";
constexpr const char* DATA_HOME_BELOW_HOME = ".local/share";

struct GamePaths {
    int installed = 0;         // 1: started from an install
    std::string data_dir;      // installed: the install's data folder; else empty
    std::string player_dir;    // installed: the player's folder; else empty (stay where started)
    std::string tileset_file;  // what load_datafile opens for the tile set
    std::string global_file;   // and for the global items
};

// The folder that holds the running program ("/usr/games"), from
// /proc/self/exe; empty when that cannot be read.
std::string program_directory();

// The install's data folder seen from `program_dir` (data_from_programs is
// the relative path an install puts between them), when it holds both
// datafiles; else empty.
std::string install_data_dir(const std::string& program_dir, const std::string& data_from_programs);

// The player's folder: XDG_DATA_HOME/pelmira when that is set to an
// absolute path, else HOME/.local/share/pelmira. 0 with *folder set, or -1
// with *message saying why there is none (HOME unset, empty or relative).
// Either variable may be null (unset).
int player_folder_from(const char* xdg_data_home, const char* home, std::string* folder, std::string* message);

// player_dir/name when that file exists, else data_dir/name.
std::string datafile_path(const std::string& player_dir, const std::string& data_dir, const char* name);

// Everything above for a program in `program_dir`: 0 with *paths filled,
// or -1 with *message (installed, with no player's folder to be had).
int find_game_paths(const std::string& program_dir, const std::string& data_from_programs, const char* xdg_data_home,
                    const char* home, GamePaths* paths, std::string* message);
