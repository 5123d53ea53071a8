#!/usr/bin/env bash
# Sets everything up and runs the whole test suite: packages, build, a private
# PostgreSQL server, then every test on SQLite and on PostgreSQL.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/build.sh
scripts/check-packages.sh build
KOVREL_TEST_PG=$(scripts/start-test-postgres.sh)
export KOVREL_TEST_PG
export QT_QPA_PLATFORM=offscreen
results=build/test-results
rm -rf "$results" && mkdir -p "$results"
export GTEST_OUTPUT="xml:$PWD/$results/"
status=0
(cd build && ctest --output-on-failure --timeout 1800) || status=$?
# Show that the server runs happened rather than being skipped.
pg=$(cat "$results"/*.xml 2>/dev/null | grep -c 'name="[^"]*/Postgres" [^>]*status="run"' || true)
lite=$(cat "$results"/*.xml 2>/dev/null | grep -c 'name="[^"]*/Sqlite" [^>]*status="run"' || true)
echo "engine runs: SQLite $lite, PostgreSQL $pg"
if [ "$pg" -eq 0 ]; then
  echo "no PostgreSQL test ran" >&2
  status=1
fi
exit $status
