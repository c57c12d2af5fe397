#!/usr/bin/env bash
# Installs the Debian packages the build, the asset pipeline and the tests need.
# The one list of packages lives here; run by `make run` and `make test`.
set -euo pipefail

PACKAGES=(
  # toolchain
  cmake g++ make pkg-config
  # fuzzing: clang with libFuzzer and the sanitizers' runtimes
  clang libclang-rt-14-dev
  # engine libraries
  libsdl2-dev libsdl2-image-dev libsdl2-ttf-dev libsdl2-mixer-dev
  libcurl4-openssl-dev libpugixml-dev nlohmann-json3-dev
  # tests and benchmarks
  libgtest-dev libgmock-dev libbenchmark-dev xvfb xauth xdotool x11-utils
  # asset pipeline: drawing, fonts, sound
  python3 python3-pil python3-numpy sox libsox-fmt-mp3 lame
  fonts-dotgothic16 fonts-ipaexfont-gothic
  # packaging checks: desktop entry, AppStream metainfo, the .deb
  desktop-file-utils appstream dpkg-dev lintian
  # desktop host helpers: opener and notifier
  xdg-utils libnotify-bin
  # the phone host's JNI library: its headers and the JVM its test runs in
  openjdk-17-jdk-headless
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

echo "bootstrap: installing missing packages: ${missing[*]}"
if [ "$(id -u)" -eq 0 ]; then
  SUDO=()
elif command -v sudo >/dev/null 2>&1 && sudo -n true 2>/dev/null; then
  SUDO=(sudo -n)
else
  echo "bootstrap: cannot install packages (not root and no password-less sudo)." >&2
  echo "bootstrap: please install: ${missing[*]}" >&2
  exit 1
fi

export DEBIAN_FRONTEND=noninteractive
"${SUDO[@]}" apt-get update -qq
"${SUDO[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
