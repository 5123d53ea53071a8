#!/usr/bin/env bash
# Our journal against ledger reg and hledger reg, whole processes, at several
# sizes (SIZES, or the one size VOUCHERS; ACCOUNTS accounts share them): for
# each a set of that many vouchers is built and exported as a plain-text
# ledger, then one month and the whole cash account are timed (median of RUNS; THEIR_RUNS for the
# other two programs, which take far longer), with each program's peak
# resident memory. Our fixed start-up (Qt, opening the set, the operator's
# password check) is timed apart as a journal of an empty range, and taken
# off to give the journal's own work. The closing balances must agree.
set -euo pipefail
cd "$(dirname "$0")/.."
SIZES=${SIZES:-${VOUCHERS:-"50000 200000 800000"}}
RUNS=${RUNS:-5}
THEIR_RUNS=${THEIR_RUNS:-3}
ACCOUNTS=${ACCOUNTS:-3}
scripts/install-deps.sh
command -v ledger >/dev/null && command -v hledger >/dev/null || {
  echo "ledger and hledger are needed (apt-get install ledger hledger)" >&2; exit 1; }
[ -x /usr/bin/time ] || { echo "/usr/bin/time is needed (apt-get install time)" >&2; exit 1; }
if [ -n "${KOVREL_CLI:-}" ]; then
  CLI=$KOVREL_CLI # an already built kovrel-cli
else
  cmake -S . -B build-bench -DCMAKE_BUILD_TYPE=Release -DKOVREL_BUILD_TESTS=OFF -DKOVREL_BUILD_BENCH=ON >/dev/null
  cmake --build build-bench -j"$(nproc)" --target kovrel-cli >/dev/null
  CLI=$PWD/build-bench/src/cli/kovrel-cli
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export KOVREL_PASSWORD=""

account=现金
ledger_account="Assets:现金 0001"
month_from=2024-06-01
month_to=2024-06-30
month_end=2024-07-01

median() { sort -n | awk '{a[NR]=$1} END {print (NR%2 ? a[(NR+1)/2] : (a[NR/2]+a[NR/2+1])/2)}'; }
time_runs() { # runs command... -> median microseconds
  local runs=$1; shift
  for _ in $(seq "$runs"); do
    s=$(date +%s%N); "$@" >/dev/null; e=$(date +%s%N)
    echo $(( (e - s) / 1000 ))
  done | median
}
peak_mb() { # command... -> peak resident MB of one run
  /usr/bin/time -f %M -o "$work/rss" "$@" >/dev/null
  echo "scale=1; $(cat "$work/rss") / 1024" | bc
}
ms() { echo "scale=1; $1 / 1000" | bc; }
ratio() { echo "scale=1; $1 / $2" | bc; }

summary=()
for size in $SIZES; do
  set_file=$work/compare-$size.kdb
  books=$work/books-$size.ledger
  t0=$(date +%s.%N)
  "$CLI" --set "$set_file" init >/dev/null
  "$CLI" --set "$set_file" demo --accounts "$ACCOUNTS" --vouchers "$size" --from 2024-01-01 >/dev/null
  t1=$(date +%s.%N)
  "$CLI" --set "$set_file" export-ledger "$books"
  t2=$(date +%s.%N)
  printf '\n== %s vouchers in %s accounts: demo set %.2f s, ledger export %.2f s\n' "$size" "$ACCOUNTS" \
    "$(echo "$t1 - $t0" | bc)" "$(echo "$t2 - $t1" | bc)"

  ours=("$CLI" --set "$set_file" journal --account "$account" --format csv)
  startup=$(time_runs "$RUNS" "${ours[@]}" --from 2099-01-01 --to 2099-01-01)
  startup_mb=$(peak_mb "${ours[@]}" --from 2099-01-01 --to 2099-01-01)
  printf 'fixed start-up of kovrel-cli (empty range): %8.1f ms, %s MB\n' "$(ms "$startup")" "$startup_mb"

  for scope in month whole; do
    if [ $scope = month ]; then
      our_range=(--from $month_from --to $month_to); their_range=(-b $month_from -e $month_end)
    else
      our_range=(); their_range=()
    fi
    our=$(time_runs "$RUNS" "${ours[@]}" "${our_range[@]}")
    our_mb=$(peak_mb "${ours[@]}" "${our_range[@]}")
    led=$(time_runs "$THEIR_RUNS" ledger -f "$books" reg "^$ledger_account\$" "${their_range[@]}")
    led_mb=$(peak_mb ledger -f "$books" reg "^$ledger_account\$" "${their_range[@]}")
    hled=$(time_runs "$THEIR_RUNS" hledger -f "$books" reg "acct:^$ledger_account\$" "${their_range[@]}")
    hled_mb=$(peak_mb hledger -f "$books" reg "acct:^$ledger_account\$" "${their_range[@]}")
    rows=$("${ours[@]}" "${our_range[@]}" | tail -n +2 | wc -l)
    printf '%s (%s rows), median of %s runs (theirs %s):\n' "$scope" "$rows" "$RUNS" "$THEIR_RUNS"
    printf '  kovrel-cli journal  %9.1f ms  %7s MB   (work after start-up %.1f ms)\n' "$(ms "$our")" "$our_mb" "$(ms $((our - startup)))"
    printf '  ledger reg          %9.1f ms  %7s MB   ratio %sx\n' "$(ms "$led")" "$led_mb" "$(ratio "$led" "$our")"
    printf '  hledger reg         %9.1f ms  %7s MB   ratio %sx\n' "$(ms "$hled")" "$hled_mb" "$(ratio "$hled" "$our")"
    summary+=("$(printf '%8s %-5s %8.1f ms  ledger %6sx  hledger %6sx  ours %s MB, ledger %s MB, hledger %s MB' \
      "$size" "$scope" "$(ms "$our")" "$(ratio "$led" "$our")" "$(ratio "$hled" "$our")" "$our_mb" "$led_mb" "$hled_mb")")

    # The closing balance must agree.
    our_end=$("${ours[@]}" "${our_range[@]}" | tail -n 1 | awk -F, '{print $(NF-1)}')
    end_arg=(); [ $scope = month ] && end_arg=(-e $month_end)
    ledger_end=$(ledger -f "$books" bal "^$ledger_account\$" "${end_arg[@]}" --no-total --flat | awk '{print $1}' | tr -d ',')
    if [ "$our_end" != "$ledger_end" ]; then
      echo "balances differ: kovrel $our_end, ledger $ledger_end" >&2
      exit 1
    fi
    echo "  balances agree: $our_end"
  done
  rm -f "$set_file" "$set_file"-* "$books"
done
printf '\nsummary (ratio = their time / ours):\n'
printf '%s\n' "${summary[@]}"
echo "machine: $(nproc) cores, load $(cut -d' ' -f1-3 /proc/loadavg)"
