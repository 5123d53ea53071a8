#!/usr/bin/env bash
# Prints the package names of packages.txt, one a line, without comments.
set -euo pipefail
sed -e 's/#.*//' "$(dirname "$0")/packages.txt" | tr -s ' \t' '\n\n' | sed '/^$/d'
