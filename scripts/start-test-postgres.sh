#!/usr/bin/env bash
# Starts a private PostgreSQL server for the tests (own data folder, own
# port, trust on loopback only) and prints the KOVREL_TEST_PG value.
# The port is KOVREL_PG_PORT when set, else 55432 or the next free one.
set -euo pipefail
cd "$(dirname "$0")/.."
PGBIN=$(ls -d /usr/lib/postgresql/*/bin | sort -V | tail -n 1)
DATA=${KOVREL_PG_DATA:-$PWD/build/pgdata}
RUNAS=()
if [ "$(id -u)" -eq 0 ]; then
  RUNAS=(runuser -u postgres --)
fi

port_busy() {
  [ -e "/tmp/.s.PGSQL.$1" ] || (exec 3<>"/dev/tcp/127.0.0.1/$1") 2>/dev/null
}

mkdir -p "$DATA"
[ "$(id -u)" -eq 0 ] && chown postgres:postgres "$DATA" && chmod 700 "$DATA"
if [ ! -f "$DATA/PG_VERSION" ]; then
  "${RUNAS[@]}" "$PGBIN/initdb" -D "$DATA" -U postgres --auth=trust -E UTF8 --locale=C.UTF-8 >/dev/null
fi
if "${RUNAS[@]}" "$PGBIN/pg_ctl" -D "$DATA" status >/dev/null 2>&1; then
  # Our own server from an earlier run: keep the port it listens on.
  PORT=$(sed -n 4p "$DATA/postmaster.pid")
else
  if [ -n "${KOVREL_PG_PORT:-}" ]; then
    PORT=$KOVREL_PG_PORT
    if port_busy "$PORT"; then
      echo "port $PORT is taken by another server; choose a free one with KOVREL_PG_PORT=<port>" >&2
      exit 1
    fi
  else
    PORT=55432
    while port_busy "$PORT"; do
      PORT=$((PORT + 1))
      if [ "$PORT" -gt 55532 ]; then
        echo "no free port in 55432-55532; choose one with KOVREL_PG_PORT=<port>" >&2
        exit 1
      fi
    done
  fi
  if ! "${RUNAS[@]}" "$PGBIN/pg_ctl" -D "$DATA" -w -l "$DATA/server.log" \
    -o "-p $PORT -k /tmp -c listen_addresses=127.0.0.1 -c fsync=off -c timezone=Asia/Shanghai" start >/dev/null; then
    echo "the test PostgreSQL server did not start on port $PORT; the last lines of $DATA/server.log:" >&2
    tail -n 20 "$DATA/server.log" >&2 || true
    exit 1
  fi
fi
psql -h 127.0.0.1 -p "$PORT" -U postgres -d postgres -tAc \
  "SELECT 1 FROM pg_roles WHERE rolname='kovrel'" | grep -q 1 ||
  psql -h 127.0.0.1 -p "$PORT" -U postgres -d postgres -qc "CREATE ROLE kovrel LOGIN CREATEDB PASSWORD 'kovrel'"
# Tests drop their databases WITH (FORCE), which must also end an autovacuum
# worker that happens to be busy there.
psql -h 127.0.0.1 -p "$PORT" -U postgres -d postgres -qc "GRANT pg_signal_backend TO kovrel" 2>/dev/null
echo "host=127.0.0.1 port=$PORT dbname=kovrel_test user=kovrel password=kovrel"
