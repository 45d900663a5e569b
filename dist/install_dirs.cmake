# Where an install puts each kind of file, relative to the install prefix,
# following Debian's layout for games: programs in games/, their data in
# share/games/pelmira. Included by the top-level CMakeLists before any
# folder, so the programs can be told where their data lies from theirs.
include(GNUInstallDirs)

set(PLM_INSTALL_GAMESDIR "games" CACHE STRING "Programs, relative to the install prefix")
set(PLM_INSTALL_GAMEDATADIR "${CMAKE_INSTALL_DATAROOTDIR}/games/pelmira" CACHE STRING
    "The datafiles and shipped maps, relative to the install prefix")
set(PLM_INSTALL_UNITDIR "lib/systemd/system" CACHE STRING "systemd units, relative to the install prefix")

# The data folder as seen from the programs' folder ("../share/games/pelmira"):
# an installed program finds its data from its own path, whatever the prefix.
file(RELATIVE_PATH PLM_GAMEDATA_FROM_GAMES "/prefix/${PLM_INSTALL_GAMESDIR}" "/prefix/${PLM_INSTALL_GAMEDATADIR}")
