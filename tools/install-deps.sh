#!/usr/bin/env bash
# Installs every Debian package the project needs to build, test and run.
# Idempotent: packages already present are left alone.
set -euo pipefail

packages=(
  # toolchain
  build-essential cmake ninja-build ccache pkg-config
  # clang and its sanitizer runtimes (the ThreadSanitizer build, the fuzz targets)
  clang-14 clang libclang-rt-14-dev
  # tests and benchmarks
  libgtest-dev libgmock-dev libbenchmark-dev
  # wave files of every format for the wave reader tests
  sox
  # dependencies the system names
  zlib1g-dev libminizip-dev libboost-dev
  # windows and drawing
  qt6-base-dev qt6-qpa-plugins qt6-image-formats-plugins libgl-dev
  # an X server for the test that runs the program on a real display
  xvfb
  # audio and MIDI: JACK server and client library, PortAudio, RtMidi
  jackd2 libjack-jackd2-dev portaudio19-dev librtmidi-dev
  # ALSA's error handler (PortAudio's ALSA devices report through it)
  libasound2-dev
  # fonts the panels name, resolved to metric-compatible faces
  fontconfig fonts-liberation2 fonts-dejavu-core
  # real VST 2 plug-ins that the hosting tests and benchmarks run (/usr/lib/vst,
  # /usr/lib/vst/lsp-plugins, /usr/lib/lxvst); amsynth's editor brings GTK 2;
  # zam-plugins' have no chunks, so their parameters are what a design keeps
  dpf-plugins-vst amsynth zynaddsubfx-vst dragonfly-reverb-vst lsp-plugins-vst zam-plugins
  # ODBC: the driver manager, its tools and the SQLite driver the database tests use
  unixodbc unixodbc-dev odbcinst libsqliteodbc
  # the sqlite3 tool, which holds a database locked for the lock tests and
  # makes the database of long column names
  sqlite3
  # the stacks and children of a test binary that hangs (tools/run-watched.sh)
  gdb procps
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -gt 0 ]; then
  SUDO=""
  [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -q
  $SUDO apt-get install -y -q --no-install-recommends "${missing[@]}"
fi
