#!/usr/bin/env bash
# Installs everything the build, the tests and the benchmarks need on Debian 12 or 13.
# Idempotent and non-interactive: safe to run any number of times.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config clang-format ccache
  qt6-base-dev qt6-svg-dev qt6-tools-dev qt6-tools-dev-tools qt6-l10n-tools qt6-translations-l10n
  libgl-dev
  libcurl4-openssl-dev libcups2-dev libudev-dev libqpdf-dev
  libgtest-dev libgmock-dev googletest
  socat tio xvfb xauth xdotool fonts-wqy-microhei fonts-dejavu-core imagemagick
  python3 iproute2 util-linux strace curl
  libfuse3-dev fuse3
  libzint-dev libzxing-dev
  libssl-dev nlohmann-json3-dev python3-jsonschema python3-junitparser chromium
  cups-daemon cups-client cups-filters cups-bsd cups cups-ppdc ghostscript
  libpappl-dev cups-ipp-utils
  pkexec
  scdoc librsvg2-bin desktop-file-utils appstream lintian dpkg-dev fakeroot file bash-completion
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done

if [ ${#missing[@]} -gt 0 ]; then
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  export DEBIAN_FRONTEND=noninteractive
  $sudo apt-get update -qq
  # policy-rc.d keeps the package scripts from starting the system's cupsd: nothing here needs it.
  $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
