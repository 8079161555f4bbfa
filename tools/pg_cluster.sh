#!/usr/bin/env bash
# A PostgreSQL cluster of our own in a folder, listening only on a unix socket inside it:
#   tools/pg_cluster.sh start DIR [--fast]   make (initdb) or reuse DIR's cluster and start it;
#                                            prints the libpq connection string
#   tools/pg_cluster.sh stop DIR             stop it (nothing when it is not running)
#   tools/pg_cluster.sh restart DIR          restart it (fast shutdown: sessions are cut off)
#   tools/pg_cluster.sh remove DIR           stop it and delete DIR
# --fast turns off fsync (tests and benchmarks only). As root the cluster belongs to the system
# user sploof-db (made here when missing: initdb refuses root); DIR is opened to it (mode 711)
# when it is not. A socket path longer than the kernel allows (107 bytes), or a DIR the database
# user cannot reach (under /root, say), puts the cluster in a short folder of its own, linked
# from DIR/cluster. A cluster left running by an interrupted run is reused, and a stale pid
# file is cleared by pg_ctl.
set -euo pipefail
cmd=${1:?usage: pg_cluster.sh start|stop|restart|remove DIR [--fast]}
dir=${2:?usage: pg_cluster.sh start|stop|restart|remove DIR [--fast]}
fast=${3:-}
bin=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -n 1)
[ -n "$bin" ] || { echo "pg_cluster.sh: PostgreSQL is not installed (tools/deps.sh installs it)" >&2; exit 1; }
mkdir -p "$dir"
dir=$(cd "$dir" && pwd)

if [ "$(id -u)" -eq 0 ]; then
  owner=sploof-db
  if ! id -u "$owner" >/dev/null 2>&1; then
    useradd --system --no-create-home --home-dir /nonexistent --shell /usr/sbin/nologin "$owner" 2>/dev/null ||
      id -u "$owner" >/dev/null  # made at the same time by another run
  fi
  as_owner() { runuser -u "$owner" -- "$@"; }
else
  owner=$(id -un)
  as_owner() { "$@"; }
fi

# Where the cluster lives: DIR itself, or a short folder linked from DIR/cluster.
cluster=$dir
if [ -L "$dir/cluster" ]; then
  cluster=$(readlink "$dir/cluster")
elif [ ! -d "$dir/pgdata" ]; then
  socket="$dir/run/.s.PGSQL.5432"
  [ "$(id -u)" -eq 0 ] && [ "$(stat -c %a "$dir")" != 711 ] && [ "$(stat -c %U "$dir")" = root ] && chmod 711 "$dir"
  if [ ${#socket} -gt 107 ] || ! as_owner test -x "$dir"; then
    key=$(printf '%s' "$dir" | sha1sum | cut -c1-12)
    cluster=/tmp/sploof-db-$key
    mkdir -p "$cluster"
    chmod 711 "$cluster"
    ln -sfn "$cluster" "$dir/cluster"
  fi
fi
data=$cluster/pgdata
run=$cluster/run

case "$cmd" in
  start)
    mkdir -p "$run" "$cluster/log"
    chown "$owner" "$run" "$cluster/log"
    chmod 700 "$run"
    if [ ! -f "$data/PG_VERSION" ]; then
      rm -rf "$data"
      mkdir -p "$data"
      chown "$owner" "$data"
      as_owner "$bin/initdb" -D "$data" -U sploof -A trust --no-sync -E UTF8 --locale=C.UTF-8 >"$cluster/initdb.log" 2>&1 ||
        { cat "$cluster/initdb.log" >&2; exit 1; }
      {
        echo "listen_addresses = ''"
        echo "unix_socket_directories = '$run'"
        echo "max_connections = 200"
        echo "shared_buffers = 256MB"
      } >>"$data/postgresql.conf"
    fi
    options=""
    [ "$fast" = --fast ] && options="-c fsync=off -c synchronous_commit=off -c full_page_writes=off"
    if ! as_owner "$bin/pg_ctl" -D "$data" status >/dev/null 2>&1; then
      as_owner "$bin/pg_ctl" -D "$data" -w -t 60 -l "$cluster/log/postgres.log" -o "$options" start >/dev/null ||
        { tail -n 20 "$cluster/log/postgres.log" >&2; exit 1; }
    fi
    if ! "$bin/psql" -h "$run" -U sploof -d postgres -Atqc "SELECT 1 FROM pg_database WHERE datname = 'sploof'" | grep -q 1; then
      "$bin/createdb" -h "$run" -U sploof sploof 2>/dev/null ||
        "$bin/psql" -h "$run" -U sploof -d postgres -Atqc "SELECT 1 FROM pg_database WHERE datname = 'sploof'" | grep -q 1
    fi
    echo "host=$run user=sploof dbname=sploof"
    ;;
  stop)
    if [ -f "$data/PG_VERSION" ] && as_owner "$bin/pg_ctl" -D "$data" status >/dev/null 2>&1; then
      as_owner "$bin/pg_ctl" -D "$data" -w -m fast stop >/dev/null
    fi
    ;;
  restart)
    as_owner "$bin/pg_ctl" -D "$data" -w -m fast -l "$cluster/log/postgres.log" restart >/dev/null
    ;;
  remove)
    if [ -f "$data/PG_VERSION" ] && as_owner "$bin/pg_ctl" -D "$data" status >/dev/null 2>&1; then
      as_owner "$bin/pg_ctl" -D "$data" -w -m immediate stop >/dev/null
    fi
    [ "$cluster" != "$dir" ] && rm -rf "$cluster"
    rm -rf "$dir"
    ;;
  *)
    echo "usage: pg_cluster.sh start|stop|restart|remove DIR [--fast]" >&2
    exit 2
    ;;
esac
