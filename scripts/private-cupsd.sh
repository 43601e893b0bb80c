#!/usr/bin/env bash
# Starts a private cupsd with every folder under DIR, for manual tries of Setwell. It runs with
# the distribution's own access policy (the Location and Policy sections of the cups-daemon
# package's stock cupsd.conf) and listens on DIR/cups.sock, as a desktop's cupsd does, and on
# 127.0.0.1:631: the queues' printer-uri is ipp://localhost/printers/NAME (port 631) however a
# client came, and lpoptions -l and IPP clients go there ("No printer-uri found" without it).
# Inside the sandbox's own network that port is free; outside it the system's cupsd has it.
# Its ServerBin holds the receipt driver's filters from build/default beside the system's.
# The system's CUPS is never touched. Run it inside scripts/sandbox.sh.
#   scripts/private-cupsd.sh DIR      prints the environment to use and the cupsd PID
# End it with: kill PID (the PID it printed).
set -euo pipefail
[ $# -eq 1 ] || { echo "usage: $0 DIR" >&2; exit 2; }
R=$(realpath -m "$1")
stock=/usr/share/cups/cupsd.conf.default
mkdir -p "$R"/etc "$R"/log "$R"/spool/tmp "$R"/cache "$R"/state "$R"/data/model
# Backends and filters run as lp: they must be able to reach the spool folder.
chmod 755 "$R"
# A private data folder: the system's files, but our own model/ (the driver store).
for e in /usr/share/cups/*; do
  n=$(basename "$e")
  [ "$n" = model ] || ln -sfn "$e" "$R/data/$n"
done
# A ServerBin of its own: the system's backends, helpers and filters, and the receipt driver's
# filters of the build beside them (copies: cupsd runs only filters root owns).
mkdir -p "$R/bin/filter"
for e in /usr/lib/cups/*; do
  n=$(basename "$e")
  [ "$n" = filter ] || ln -sfn "$e" "$R/bin/$n"
done
for e in /usr/lib/cups/filter/*; do ln -sfn "$e" "$R/bin/filter/"; done
driver=$(dirname "$0")/../build/default/setwell/driver
for f in rastertosetwell texttosetwell pdftosetwell; do
  if [ -x "$driver/$f" ]; then
    rm -f "$R/bin/filter/$f"
    install -m 755 "$driver/$f" "$R/bin/filter/$f"
  fi
done
cat > "$R/etc/cups-files.conf" <<CONF
ServerRoot $R/etc
StateDir $R/state
CacheDir $R/cache
RequestRoot $R/spool
TempDir $R/spool/tmp
DataDir $R/data
AccessLog $R/log/access_log
ErrorLog $R/log/error_log
PageLog $R/log/page_log
Printcap $R/etc/printcap
ServerBin $R/bin
User lp
Group lp
SystemGroup root
CONF
port=631
if ! python3 -c 'import socket, sys; socket.socket().bind(("127.0.0.1", int(sys.argv[1])))' \
  "$port" 2>/dev/null; then
  echo "$0: 127.0.0.1:$port is taken (by the system's cupsd?): run this inside scripts/sandbox.sh" >&2
  exit 1
fi
{
  echo "Listen $R/cups.sock"
  echo "Listen 127.0.0.1:$port"
  echo "Browsing No"
  echo "WebInterface No"
  grep -m1 '^DefaultAuthType' "$stock" || echo "DefaultAuthType Basic"
  echo "LogLevel debug"
  sed -n '/^<Location/,/^<\/Location>/p;/^<Policy/,/^<\/Policy>/p' "$stock"
} > "$R/etc/cupsd.conf"
cupsd -f -c "$R/etc/cupsd.conf" -s "$R/etc/cups-files.conf" >"$R/log/cupsd.out" 2>&1 &
pid=$!
for _ in $(seq 100); do
  [ -S "$R/cups.sock" ] && break
  sleep 0.1
done
echo "export CUPS_SERVER=$R/cups.sock CUPS_DATADIR=$R/data"
echo "cupsd pid $pid"
