#!/usr/bin/env bash
# Installs the Debian packages that building, playing and testing need.
# As root it runs apt-get; otherwise it prints the one apt-get line to run.
# Sourced by play.sh and test.sh.

PLM_PACKAGES=(
    cmake g++ make pkg-config
    liballegro4-dev
    libgtest-dev libbenchmark-dev
    xvfb xauth xfonts-base xdotool x11-utils imagemagick
    clang libclang-rt-14-dev
    libenet-dev
    iproute2 nftables stress-ng
    libpng-dev                    # the tests read the icon writer's PNG files back
    libloadpng4-dev               # pelmira-map writes its map pictures through Allegro's PNG add-on
    dpkg-dev file binutils        # cpack works out the package's dependencies
    desktop-file-utils man-db groff-base systemd  # checks of the menu entry, pages and unit
)

ensure_packages() {
    local missing=()
    local pkg
    for pkg in "${PLM_PACKAGES[@]}"; do
        if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed"; then
            missing+=("$pkg")
        fi
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    if [ "$(id -u)" -eq 0 ]; then
        echo "Installing missing packages: ${missing[*]}"
        export DEBIAN_FRONTEND=noninteractive
        apt-get update -qq && apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null || {
            echo "apt-get could not install: ${missing[*]}" >&2
            return 1
        }
    else
        echo "Missing packages. Run this once, then try again:" >&2
        echo "  sudo apt-get install -y ${missing[*]}" >&2
        return 1
    fi
}
