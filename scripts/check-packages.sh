#!/usr/bin/env bash
# Fails, naming them, when the configured build in $1 relies on Debian packages
# that packages.txt does not bring in: a package installed by hand on one
# machine must not hide from a fresh one.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
tool=../shared/tools/missing-packages
if [ ! -x "$tool" ]; then
  echo "package check skipped: $tool not found beside this checkout"
  exit 0
fi
mapfile -t packages < <(scripts/packages.sh)
if ! out=$("$tool" "$build" "${packages[@]}"); then
  echo "$out" >&2
  echo "the build relies on packages that scripts/packages.txt does not list; add them there" >&2
  exit 1
fi
