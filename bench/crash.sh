#!/usr/bin/env bash
# Crash test (not part of CI): voucher add/move/delete on one account, killed
# with SIGKILL at random moments. After every kill the books must check clean
# and every voucher reported saved must be there.
# By default each writer is one long-running process saving in a loop
# (bench/crash_writer), so kills land inside saves; KOVREL_CRASH_MODE=commands
# runs one kovrel-cli process per step instead.
# Usage: bench/crash.sh [KILLS]            embedded set
#        KOVREL_CRASH_PG="host=… dbname=… user=…" bench/crash.sh   server set
#        KOVREL_CRASH_WRITERS=4 bench/crash.sh   four writers at once on the
#        account
set -uo pipefail
cd "$(dirname "$0")/.."
KILLS=${1:-300}
WRITERS=${KOVREL_CRASH_WRITERS:-1}
MODE=${KOVREL_CRASH_MODE:-loop}
if [ -n "${KOVREL_CLI:-}" ] && { [ "$MODE" = commands ] || [ -n "${KOVREL_CRASH_WRITER:-}" ]; }; then
  CLI=$KOVREL_CLI                        # already built programs
  WRITER_BIN=${KOVREL_CRASH_WRITER:-}
else
  cmake -S . -B build-bench -DCMAKE_BUILD_TYPE=Release -DKOVREL_BUILD_TESTS=OFF -DKOVREL_BUILD_BENCH=ON >/dev/null
  cmake --build build-bench -j"$(nproc)" --target kovrel-cli crash_writer >/dev/null || exit 1
  CLI=$PWD/build-bench/src/cli/kovrel-cli
  WRITER_BIN=$PWD/build-bench/bench/crash_writer
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export KOVREL_PASSWORD=""
if [ -n "${KOVREL_CRASH_PG:-}" ]; then
  target=(--pg "$KOVREL_CRASH_PG")
  "$CLI" "${target[@]}" init >/dev/null 2>&1 || true
else
  target=(--set "$work/crash.kdb")
  "$CLI" "${target[@]}" init >/dev/null
fi
"$CLI" "${target[@]}" account add --name 现金 --kind cash --opening 1000 --start 2024-01-01 >/dev/null 2>&1 || true

confirmed=$work/confirmed
deleting=$work/deleting
: >"$confirmed"
: >"$deleting"
kills=0
writer() {
  for i in $(seq 50); do
    day=$(( RANDOM % 28 + 1 )); hour=$(( RANDOM % 24 ))
    when=$(printf '2024-03-%02d %02d:00:00' "$day" "$hour")
    case $(( RANDOM % 4 )) in
      0|1) id=$("$CLI" "${target[@]}" voucher add --account 现金 --date "$when" --word 收 --summary 压力 --subject 销售收入 --in "$(( RANDOM % 900 + 1 )).$(( RANDOM % 100 ))" 2>/dev/null) && echo "$id" >>"$confirmed" ;;
      2) id=$(shuf -n1 "$confirmed" 2>/dev/null); [ -n "$id" ] && "$CLI" "${target[@]}" voucher move "$id" --date "$when" >/dev/null 2>&1 ;;
      # Any writer may delete any voucher: the id is noted before the delete runs.
      3) id=$(shuf -n1 "$confirmed" 2>/dev/null); [ -n "$id" ] && echo "$id" >>"$deleting" && "$CLI" "${target[@]}" voucher delete "$id" >/dev/null 2>&1 ;;
    esac
  done
}
# One process saving until killed; its "+ID" (saved) and "-ID" (about to be
# deleted) lines, flushed one by one, go straight to a file.
steps=$work/steps
: >"$steps"
loop_writer() {
  exec "$WRITER_BIN" "${target[@]}" 现金 "$RANDOM$1" >>"$steps" 2>/dev/null
}
for round in $(seq "$KILLS"); do
  workers=()
  for w in $(seq "$WRITERS"); do
    if [ "$MODE" = commands ]; then ( writer ) & else ( loop_writer "$w" ) & fi
    workers+=($!)
  done
  sleep "0.$(( RANDOM % 9 + 1 ))"
  for worker in "${workers[@]}"; do
    pkill -KILL -P "$worker" 2>/dev/null
    kill -KILL "$worker" 2>/dev/null
    wait "$worker" 2>/dev/null
  done
  kills=$((kills + 1))
  if ! problems=$("$CLI" "${target[@]}" check); then
    echo "round $round: check failed:"; echo "$problems"; exit 1
  fi
done
sed -n 's/^+//p' "$steps" >>"$confirmed"
sed -n 's/^-//p' "$steps" >>"$deleting"
# Only confirmed ids never sent to delete must stay.
found=0; missing=0; deleted=0
ids=$("$CLI" "${target[@]}" journal --account 现金 --format csv | tail -n +2 | cut -d, -f1)
while read -r id; do
  [ -z "$id" ] && continue
  if grep -qx "$id" <<<"$ids"; then found=$((found + 1));
  elif grep -qx "$id" "$deleting"; then deleted=$((deleted + 1));
  else missing=$((missing + 1)); fi
done < <(sort -u "$confirmed")
echo "mode $MODE, writers $WRITERS, kills $kills, vouchers confirmed $(wc -l <"$confirmed"), found $found, deleted by a killed delete $deleted, missing $missing"
[ "$missing" -eq 0 ]
