#!/usr/bin/env bash
# Installs the Debian packages named on the command line (default: what building
# and testing WordProbe needs) that are not installed yet. Works as root and, via
# sudo, as an ordinary user; does nothing when everything is present.
set -euo pipefail

packages=("$@")
if [ ${#packages[@]} -eq 0 ]; then
  # poppler-utils: the print test reads the printed PDF back; fonts-ipafont-gothic:
  # Japanese text in the windows; fonts-dejavu-core: the fonts the window tests
  # choose by name; man-db, zsh: the tests of the manual pages and completions;
  # xvfb, xdotool, x11-utils, openbox: the checks that drive the real program on
  # a virtual X server; qt6-translations-l10n: the standard dialogs in Japanese.
  packages=(build-essential cmake ninja-build pkg-config libgtest-dev libgmock-dev qt6-base-dev
            poppler-utils fonts-ipafont-gothic fonts-dejavu-core man-db zsh
            xvfb xdotool x11-utils openbox qt6-translations-l10n)
fi

missing=()
for pkg in "${packages[@]}"; do
  if [ "$(dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null)" != "install ok installed" ]; then
    missing+=("$pkg")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

if [ "$(id -u)" -eq 0 ]; then
  as_root=()
elif command -v sudo >/dev/null 2>&1; then
  as_root=(sudo)
else
  echo "Missing packages: ${missing[*]}. Install them as root (apt-get install ${missing[*]})." >&2
  exit 1
fi

echo "Installing: ${missing[*]}" >&2
"${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update
"${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "${missing[@]}"
