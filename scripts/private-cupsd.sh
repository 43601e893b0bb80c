#!/usr/bin/env bash
# Starts a private cupsd on 127.0.0.1:PORT with every folder under DIR, for manual tries of
# setwell-cli. The system's CUPS is never touched. Run it inside scripts/sandbox.sh.
#   scripts/private-cupsd.sh DIR PORT      prints the environment to use and the cupsd PID
# End it with: kill PID (the PID it printed).
set -euo pipefail
[ $# -eq 2 ] || { echo "usage: $0 DIR PORT" >&2; exit 2; }
R=$(realpath -m "$1"); PORT=$2
mkdir -p "$R"/etc "$R"/log "$R"/spool/tmp "$R"/cache "$R"/state "$R"/data/model
# Backends and filters run as lp: they must be able to reach the spool folder.
chmod 755 "$R"
# A private data folder: the system's files, but our own model/ (the driver store).
for e in /usr/share/cups/*; do
  n=$(basename "$e")
  [ "$n" = model ] || ln -sfn "$e" "$R/data/$n"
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
User lp
Group lp
SystemGroup root
CONF
cat > "$R/etc/cupsd.conf" <<CONF
Listen 127.0.0.1:$PORT
Browsing No
WebInterface No
DefaultAuthType None
LogLevel debug
<Location />
  Order allow,deny
  Allow all
</Location>
<Policy default>
  <Limit All>
    Order deny,allow
  </Limit>
</Policy>
CONF
cupsd -f -c "$R/etc/cupsd.conf" -s "$R/etc/cups-files.conf" >"$R/log/cupsd.out" 2>&1 &
pid=$!
for _ in $(seq 50); do
  (exec 3<>"/dev/tcp/127.0.0.1/$PORT") 2>/dev/null && break
  sleep 0.1
done
echo "export CUPS_SERVER=127.0.0.1:$PORT CUPS_DATADIR=$R/data"
echo "cupsd pid $pid"
