#!/usr/bin/env bash
# A throwaway PostgreSQL server on loopback for the data and engine tests.
#   source scripts/pg-test-server.sh start   -> exports ZOVA_TEST_PGHOST/PORT/USER
#   pg_test_server_stop
pg_test_server_start() {
  local bindir
  bindir=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -n 1)
  if [[ -z "$bindir" || ! -x "$bindir/initdb" ]]; then
    echo "未找到 PostgreSQL，PostgreSQL 测试将跳过" >&2
    return 0
  fi
  ZOVA_PG_DIR=$(mktemp -d /tmp/zova-pg.XXXXXX)
  local as=()
  if [[ $(id -u) -eq 0 ]]; then
    chown postgres "$ZOVA_PG_DIR"
    as=(runuser -u postgres --)
  fi
  local port
  port=$(( 20000 + RANDOM % 20000 ))
  if ! "${as[@]}" "$bindir/initdb" -D "$ZOVA_PG_DIR/data" -A trust -U postgres -E UTF8 --locale=C.UTF-8 >"$ZOVA_PG_DIR/initdb.log" 2>&1; then
    echo "PostgreSQL 初始化失败，PostgreSQL 测试将跳过（见 $ZOVA_PG_DIR/initdb.log）" >&2
    return 0
  fi
  if ! "${as[@]}" "$bindir/pg_ctl" -D "$ZOVA_PG_DIR/data" -l "$ZOVA_PG_DIR/server.log" -w -t 60 \
       -o "-p $port -k $ZOVA_PG_DIR -c listen_addresses=127.0.0.1 -c fsync=off -c synchronous_commit=off -c full_page_writes=off" \
       start >/dev/null 2>&1; then
    echo "PostgreSQL 启动失败，PostgreSQL 测试将跳过（见 $ZOVA_PG_DIR/server.log）" >&2
    return 0
  fi
  ZOVA_PG_BINDIR=$bindir
  export ZOVA_TEST_PGHOST=127.0.0.1 ZOVA_TEST_PGPORT=$port ZOVA_TEST_PGUSER=postgres
}

pg_test_server_stop() {
  [[ -n "${ZOVA_PG_DIR:-}" && -n "${ZOVA_PG_BINDIR:-}" ]] || return 0
  local as=()
  [[ $(id -u) -eq 0 ]] && as=(runuser -u postgres --)
  "${as[@]}" "$ZOVA_PG_BINDIR/pg_ctl" -D "$ZOVA_PG_DIR/data" -m immediate stop >/dev/null 2>&1 || true
  rm -rf "$ZOVA_PG_DIR"
}
