#!/usr/bin/env bash
# Installs every Debian package the project needs. Run as root (or with sudo at hand).
# A second run finds everything installed and returns in a moment.
set -euo pipefail

PACKAGES=(
  build-essential cmake ninja-build pkg-config ccache
  qt6-base-dev libqt6sql6-ibase
  firebird3.0-server-core firebird3.0-utils firebird-dev libfbclient2
  firebird3.0-server
  libgtest-dev libgmock-dev libbenchmark-dev
  zbar-tools
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "Instalando pacotes: ${missing[*]}"
SUDO=""
if [ "$(id -u)" -ne 0 ]; then
  if command -v sudo >/dev/null 2>&1; then SUDO="sudo"; else
    echo "Faltam pacotes (${missing[*]}) e é preciso ser root para instalá-los." >&2
    exit 1
  fi
fi
export DEBIAN_FRONTEND=noninteractive
# firebird3.0-server brings the server program that the tests of several workstations start
# on their own (loopback only, private folder); its package would also start the system's
# server, which nothing here needs: while installing, services are not started.
politica=/usr/sbin/policy-rc.d
if [ ! -e "$politica" ]; then
  printf '#!/bin/sh\nexit 101\n' | $SUDO tee "$politica" >/dev/null
  $SUDO chmod 755 "$politica"
  trap '$SUDO rm -f "$politica"' EXIT
fi
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
