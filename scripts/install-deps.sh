#!/usr/bin/env bash
# Installs the Debian packages the editor, its tests and its tools need, when any is missing.
set -euo pipefail
packages=(cmake g++ clang libclang-rt-14-dev pkg-config make python3
  libwxgtk3.2-dev libsdl1.2-dev libsdl-image1.2-dev libtinyxml-dev libcairo2-dev libpng-dev
  libacl1-dev nlohmann-json3-dev libxfixes-dev libgtk-3-dev libx11-dev
  libgtest-dev libbenchmark-dev xvfb xauth x11-utils xdotool xclip imagemagick fonts-dejavu-core strace
  acl attr passwd util-linux
  debhelper dpkg-dev lintian appstream desktop-file-utils scdoc man-db)
missing=()
for package in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" || missing+=("$package")
done
[ ${#missing[@]} -eq 0 ] && exit 0
echo "Installing: ${missing[*]}"
as_root=()
[ "$(id -u)" -ne 0 ] && as_root=(sudo)
export DEBIAN_FRONTEND=noninteractive
"${as_root[@]}" apt-get update -qq
"${as_root[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
