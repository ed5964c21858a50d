#!/usr/bin/env bash
# Installs what building and testing Tavrel needs on Debian 12; safe to run again.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config clang
  libboost-dev libboost-date-time-dev nlohmann-json3-dev zlib1g-dev libpng-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  qt6-base-dev qt6-base-dev-tools libgl-dev fonts-texgyre
  python3 zip unzip locales shared-mime-info libglib2.0-bin libclang-rt-14-dev
  xvfb xdotool x11-apps x11-utils imagemagick xclip desktop-file-utils poppler-utils
  hicolor-icon-theme tzdata
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

as_root=()
if [ "$(id -u)" -ne 0 ]; then as_root=(sudo); fi

if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  "${as_root[@]}" apt-get update
  DEBIAN_FRONTEND=noninteractive "${as_root[@]}" apt-get install -y --no-install-recommends "${missing[@]}"
fi

# Captions, calendars and weekday order are tested under German, Spanish and
# US English locales as well.
need_gen=0
for loc in de_DE es_ES en_US; do
  if ! locale -a 2>/dev/null | grep -qi "^${loc}\.utf8$"; then
    "${as_root[@]}" sed -i "s/^# *\(${loc}.UTF-8 UTF-8\)/\1/" /etc/locale.gen
    need_gen=1
  fi
done
if [ "$need_gen" = 1 ]; then
  "${as_root[@]}" locale-gen
fi
