#!/bin/sh
# Starts the wine server and services that serve every case of a Windows build's tests, away from
# ctest's pipes: wine's server and services hold the output of the program that started them open
# until they end, seconds after it, and ctest would wait for that after every case. The server
# ends ten seconds after the last case. Wine writes to wine.log, which is shown, each step traced,
# when the start fails. WINEPREFIX names the prefix, which is made if it is gone.

# The server, then its services. A server that an earlier run left serves as well: wineserver
# then exits with status 2. If the services cannot be started, a server started here is ended,
# since one that no program has used waits for one for good; a server found running is left
# alone, as another run's cases may be using it.
start() {
  mkdir -p "$WINEPREFIX" || return 1
  wineserver -p10
  started=$?
  echo "wineserver -p10: status $started"
  [ "$started" -eq 0 ] || [ "$started" -eq 2 ] || return 1
  wineboot && return 0
  if [ "$started" -eq 0 ]; then
    wineserver -k
  fi
  return 1
}

if ! (set -x && start) </dev/null >wine.log 2>&1; then
  cat wine.log
  exit 1
fi
