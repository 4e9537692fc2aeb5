#!/usr/bin/env bash
# A throw-away PostgreSQL on loopback, with everything in FOLDER: postgres.sh start|stop FOLDER
# FOLDER/port and FOLDER/password say how to reach it as the user "tester". Stopping is as abrupt as a power cut.
set -euo pipefail
action=$1 folder=$2
bin=$(printf '%s\n' /usr/lib/postgresql/*/bin | sort -V | tail -n 1)
cd "$folder"

# PostgreSQL refuses to run as root.
as_owner=()
((EUID != 0)) || as_owner=(setpriv --reuid nobody --regid nogroup --clear-groups)

if [[ $action == stop ]]; then
    [[ ! -e data/postmaster.pid ]] || "${as_owner[@]}" "$bin/pg_ctl" -D data -s -m immediate stop
    exit
fi

if [[ ! -d data ]]; then
    od -An -N16 -tx1 /dev/urandom | tr -d ' \n' >password
    /usr/bin/python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1], end="")' >port
    ((EUID != 0)) || chown -R nobody .
    "${as_owner[@]}" "$bin/initdb" -D data -U tester --pwfile password -A scram-sha-256 -E UTF8 --no-locale --no-sync >/dev/null
fi
# Each test sets up a database of a firm's whole schema, and the locks on its tables share one room on the server: with
# a test on every core, the default room runs out ("out of shared memory").
"${as_owner[@]}" "$bin/pg_ctl" -D data -l log -s \
    -o "-h 127.0.0.1 -p $(<port) -k '' -c fsync=off -c max_locks_per_transaction=1024" start || {
    cat log >&2
    exit 1
}
