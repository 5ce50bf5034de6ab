#!/usr/bin/env bash
# Installs the build, test, packaging and demo dependencies with apt-get. Safe to run again:
# only packages that are missing are installed.
set -euo pipefail

packages=(
  g++ cmake ninja-build pkg-config
  qt6-base-dev qt6-serialport-dev libgl-dev
  libcurl4-openssl-dev libcups2-dev libcrypt-dev libssl-dev
  libgtest-dev libgmock-dev
  libcpp-httplib-dev
  libbenchmark-dev nlohmann-json3-dev rapidjson-dev
  clang-14 libclang-rt-14-dev clang-format-14
  xvfb xdotool cups printer-driver-cups-pdf socat
  xauth fonts-dejavu-core fonts-open-sans openssl ca-certificates
  dpkg-dev fakeroot file lintian appstream desktop-file-utils qt6-qpa-plugins
  devscripts
  prometheus-node-exporter prometheus
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if ((${#missing[@]} == 0)); then
  exit 0
fi

sudo_cmd=()
if [[ $(id -u) -ne 0 ]]; then
  sudo_cmd=(sudo)
fi

echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
# The monitoring packages (node_exporter for the metrics tests, prometheus for promtool) start
# their daemons on install where no policy says otherwise; the tests start node_exporter
# themselves, so a policy that lets no service start holds while apt-get runs, where there is
# none yet.
policy=/usr/sbin/policy-rc.d
if [[ ! -e $policy ]]; then
  printf '#!/bin/sh\nexit 101\n' | "${sudo_cmd[@]}" tee "$policy" >/dev/null
  "${sudo_cmd[@]}" chmod 0755 "$policy"
  trap '"${sudo_cmd[@]}" rm -f "$policy"' EXIT
fi
"${sudo_cmd[@]}" apt-get update -qq
"${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
