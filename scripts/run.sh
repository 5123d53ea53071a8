#!/usr/bin/env bash
# Sets everything up and starts Kovrel on the embedded engine. The first
# start creates a ready account set in the user's data folder.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/build.sh -DKOVREL_BUILD_TESTS=OFF
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "No display found: starting Kovrel on a virtual screen (xvfb-run)."
  exec xvfb-run -a -s "-screen 0 1280x800x24" build/src/kovrel "$@"
fi
exec build/src/kovrel "$@"
