#!/usr/bin/env bash
# Sets everything up and starts Kovrel on the embedded engine. The first
# start creates a ready account set in the user's data folder.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/build.sh -DKOVREL_BUILD_TESTS=OFF
# A demo set with living books beside the empty "系统帐套"; choose it under
# "选择帐套" to look around. Created once.
KOVREL_PASSWORD="" build/src/cli/kovrel-cli demo-set >/dev/null || echo "demo set not created" >&2
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "No display found: starting Kovrel on a virtual screen (xvfb-run)."
  exec xvfb-run -a -s "-screen 0 1280x800x24" build/src/kovrel "$@"
fi
exec build/src/kovrel "$@"
