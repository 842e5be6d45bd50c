#!/usr/bin/env bash
# Installs every Debian package the project needs. Quiet and quick when all is present.
set -euo pipefail

packages=(
  build-essential cmake ninja-build ccache pkg-config
  qt6-base-dev qt6-base-dev-tools qt6-translations-l10n libqt6sql6-sqlite libqt6sql6-psql libqt6svg6
  qt6-charts-dev libqt6opengl6-dev
  libgl-dev libsqlite3-dev sqlite3
  libzip-dev libxlsxwriter-dev libfreexl-dev libsodium-dev libicu-dev
  postgresql postgresql-client
  fonts-wqy-microhei xvfb xauth poppler-utils libbenchmark-dev
  fcitx5-frontend-qt6
)

missing=()
for p in "${packages[@]}"; do
  status=$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null || true)
  [[ "$status" == "install ok installed" ]] || missing+=("$p")
done
[[ ${#missing[@]} -eq 0 ]] && exit 0

SUDO=""
if [[ $(id -u) -ne 0 ]]; then SUDO="sudo"; fi
echo "正在安装: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
