#!/usr/bin/env bash
# Builds a 200,000-voucher set, exports it as a plain-text ledger and times
# one account's month: kovrel-cli journal against ledger reg and hledger reg
# (whole processes, several runs each, median), then checks the balances agree.
set -euo pipefail
cd "$(dirname "$0")/.."
VOUCHERS=${VOUCHERS:-200000}
RUNS=${RUNS:-5}
scripts/install-deps.sh
command -v ledger >/dev/null && command -v hledger >/dev/null || {
  echo "ledger and hledger are needed (apt-get install ledger hledger)" >&2; exit 1; }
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
set_file=$work/compare.kdb

t0=$(date +%s.%N)
"$CLI" --set "$set_file" init >/dev/null
"$CLI" --set "$set_file" demo --accounts 3 --vouchers "$VOUCHERS" --from 2024-01-01 >/dev/null
t1=$(date +%s.%N)
"$CLI" --set "$set_file" export-ledger "$work/books.ledger"
t2=$(date +%s.%N)
printf 'demo set of %s vouchers: %.2f s; ledger export: %.2f s\n' "$VOUCHERS" "$(echo "$t1 - $t0" | bc)" "$(echo "$t2 - $t1" | bc)"

account=现金
ledger_account="Assets:现金 0001"
month_from=2024-06-01
month_to=2024-06-30
month_end=2024-07-01

median() { sort -n | awk '{a[NR]=$1} END {print (NR%2 ? a[(NR+1)/2] : (a[NR/2]+a[NR/2+1])/2)}'; }
time_runs() { # command...
  for _ in $(seq "$RUNS"); do
    s=$(date +%s%N); "$@" >/dev/null; e=$(date +%s%N)
    echo $(( (e - s) / 1000 ))
  done | median
}

ours=$(time_runs "$CLI" --set "$set_file" journal --account "$account" --from $month_from --to $month_to --format csv)
led=$(time_runs ledger -f "$work/books.ledger" reg "^$ledger_account\$" -b $month_from -e $month_end)
hled=$(time_runs hledger -f "$work/books.ledger" reg "acct:^$ledger_account\$" -b $month_from -e $month_end)

rows=$("$CLI" --set "$set_file" journal --account "$account" --from $month_from --to $month_to --format csv | tail -n +2 | wc -l)
printf 'one account, one month (%s rows), median of %s runs:\n' "$rows" "$RUNS"
printf '  kovrel-cli journal  %8.1f ms\n' "$(echo "$ours / 1000" | bc -l)"
printf '  ledger reg          %8.1f ms   ratio %.1fx\n' "$(echo "$led / 1000" | bc -l)" "$(echo "$led / $ours" | bc -l)"
printf '  hledger reg         %8.1f ms   ratio %.1fx\n' "$(echo "$hled / 1000" | bc -l)" "$(echo "$hled / $ours" | bc -l)"

# The month's closing balance must agree.
our_end=$("$CLI" --set "$set_file" journal --account "$account" --from $month_from --to $month_to --format csv | tail -n 1 | awk -F, '{print $(NF-1)}')
ledger_end=$(ledger -f "$work/books.ledger" bal "^$ledger_account\$" -e $month_end --no-total --flat | awk '{print $1}' | tr -d ',')
if [ "$our_end" = "$ledger_end" ]; then
  echo "balances agree: $our_end"
else
  echo "balances differ: kovrel $our_end, ledger $ledger_end" >&2
  exit 1
fi
echo "machine: $(nproc) cores, load $(cut -d' ' -f1-3 /proc/loadavg)"
