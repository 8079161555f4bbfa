#!/usr/bin/env bash
# Runs sploof-server on a PostgreSQL cluster of its own (docs/server.md):
#   tools/server.sh start [DIR]   make or reuse the state folder DIR (database, settings, logs),
#                                 start the database and the server on 127.0.0.1; returns once
#                                 the server answers, printing its URL as the last line
#   tools/server.sh stop [DIR]    stop the server and the database it started
# DIR defaults to /var/lib/sploof-server as root, else ~/.local/state/sploof-server. The server
# and the game that verifies replays are built in build/ (or $SPLOOF_BUILD_DIR) when they are
# not there yet.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cmd=${1:?usage: server.sh start|stop [DIR]}
if [ "$(id -u)" -eq 0 ]; then default=/var/lib/sploof-server; else default=${XDG_STATE_HOME:-$HOME/.local/state}/sploof-server; fi
dir=${2:-$default}
mkdir -p "$dir"
dir=$(cd "$dir" && pwd)
pidfile=$dir/server.pid

running_pid() {
  [ -f "$pidfile" ] || return 1
  local pid
  pid=$(cat "$pidfile")
  [ -n "$pid" ] && kill -0 "$pid" 2>/dev/null && grep -q sploof-server "/proc/$pid/cmdline" 2>/dev/null && echo "$pid"
}

answers() {  # answers URL: /healthz says 200
  local hostport=${1#http://}
  local host=${hostport%:*} port=${hostport##*:}
  exec 3<>"/dev/tcp/$host/$port" 2>/dev/null || return 1
  printf 'GET /healthz HTTP/1.1\r\nHost: %s\r\nConnection: close\r\n\r\n' "$host" >&3
  local status
  read -r -t 5 status <&3 || true
  exec 3>&-
  [[ "$status" == *" 200 "* ]]
}

stop_server() {
  local pid
  pid=$(running_pid) || { rm -f "$pidfile"; return 0; }
  kill -TERM "$pid"
  for _ in $(seq 100); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
  kill -0 "$pid" 2>/dev/null && kill -KILL "$pid"
  rm -f "$pidfile"
}

case "$cmd" in
  start)
    build=${SPLOOF_BUILD_DIR:-$root/build}
    server=$build/server/sploof-server
    game=$build/src/sploof
    if [ ! -x "$server" ] || [ ! -x "$game" ]; then
      [ -z "${SPLOOF_BUILD_DIR:-}" ] || { echo "server.sh: $build has no sploof-server and sploof" >&2; exit 1; }
      "$root/tools/build.sh" build -DSPLOOF_WERROR=ON >&2
    fi
    [ -x "$server" ] || { echo "server.sh: sploof-server was not built (tools/deps.sh installs what it needs)" >&2; exit 1; }
    conninfo=$("$root/tools/pg_cluster.sh" start "$dir" | tail -n 1)
    if pid=$(running_pid) && [ -f "$dir/url" ] && answers "$(cat "$dir/url")"; then
      cat "$dir/url"
      exit 0
    fi
    stop_server
    # The port of the last run when there was one, so that the URL stays the same.
    port=0
    if [ -f "$dir/url" ]; then last=$(cat "$dir/url"); port=${last##*:}; fi
    # Written once: edit it to change the settings (TLS, caps, workers); start keeps it.
    [ -f "$dir/settings.json" ] || cat >"$dir/settings.json" <<JSON
{
  "listen": "127.0.0.1",
  "port": 0,
  "database": "$conninfo",
  "game": "$game"
}
JSON
    start_once() {
      rm -f "$dir/server.out"
      setsid "$server" --settings "$dir/settings.json" --port "$1" >"$dir/server.out" 2>>"$dir/server.log" </dev/null &
      echo $! >"$pidfile"
      for _ in $(seq 300); do
        grep -q '^listening on ' "$dir/server.out" 2>/dev/null && return 0
        kill -0 "$(cat "$pidfile")" 2>/dev/null || return 1
        sleep 0.05
      done
      return 1
    }
    start_once "$port" || { [ "$port" != 0 ] && start_once 0; } ||
      { echo "server.sh: the server did not start; its log:" >&2; tail -n 20 "$dir/server.log" >&2; exit 1; }
    url=$(sed -n 's/^listening on //p' "$dir/server.out" | head -n 1)
    for _ in $(seq 100); do answers "$url" && break; sleep 0.1; done
    answers "$url" || { echo "server.sh: the server does not answer at $url" >&2; exit 1; }
    echo "$url" >"$dir/url"
    echo "$url"
    ;;
  stop)
    stop_server
    "$root/tools/pg_cluster.sh" stop "$dir"
    ;;
  *)
    echo "usage: server.sh start|stop [DIR]" >&2
    exit 2
    ;;
esac
