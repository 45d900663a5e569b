#!/bin/sh
# Packs the end-to-end tests' pictures into the game's two datafiles.
# Usage: pack_fixture_data.sh DAT_TOOL PICTURE_DIR OUTPUT_DIR
# dat sorts items by name, so the zero-padded names keep the item numbers;
# -s1 leaves out the grabber's extra object.
set -e
dat_tool=$1
pictures=$2
out=$3
cd "$pictures"
"$dat_tool" -a -t BMP -bpp 16 -s1 "$out/PLMdata.dat" t*.bmp >/dev/null
"$dat_tool" -a -t BMP -bpp 16 -s1 "$out/PLMglobl.dat" g*.bmp >/dev/null
