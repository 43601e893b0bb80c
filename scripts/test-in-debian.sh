#!/usr/bin/env bash
# Runs the test suite in a minimal root of another Debian release, as a new machine of that
# release would: scripts/test-in-debian.sh trixie (or bookworm).
#
# The root is made once with debootstrap from Debian's archive and kept under
# $DEBIAN_ROOT_CACHE (default /var/cache/portwise-debian/SUITE), together with what
# scripts/install-deps.sh installs into it and the build folders, so later runs only build
# what changed. Each run copies this tree in afresh and runs COMMAND there (default
# scripts/test.sh, the README's test command) in its own mount and PID namespaces: the root is
# bound onto itself, so tests that make a private mount namespace work inside, its /dev holds
# only the few nodes tests use (no serial port of this machine), and nothing it starts outlives
# the run. Needs root; installs debootstrap and rsync when they are missing. To stop a run early, kill its unshare process with
# SIGKILL (it ignores SIGTERM while it waits): everything inside ends with it.
set -euo pipefail

usage() {
    echo "usage: $0 SUITE [COMMAND [ARG...]]   (SUITE: trixie, bookworm, ...)" >&2
    exit 2
}
[ $# -ge 1 ] || usage
suite=$1
shift
[[ $suite =~ ^[a-z]+$ ]] || usage
[ "$(id -u)" -eq 0 ] || { echo "$0: needs root (debootstrap, chroot, mounts)" >&2; exit 1; }
# The two tools of its own come from Debian's archive, as everything else does.
missing=()
for tool in debootstrap rsync; do
    command -v $tool >/dev/null || missing+=("$tool")
done
if [ ${#missing[@]} -gt 0 ]; then
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -qq
    apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
[ $# -gt 0 ] || set -- scripts/test.sh

tree=$(cd "$(dirname "$0")/.." && pwd)
cache=${DEBIAN_ROOT_CACHE:-/var/cache/portwise-debian}
root=$cache/$suite
mirror=${DEBIAN_MIRROR:-http://deb.debian.org/debian}
inside=/src/portwise

mkdir -p "$cache"
# One run per root at a time: a second would copy the tree over the first one's build.
exec 9>"$cache/$suite.lock"
flock -n 9 || { echo "$0: another run is using $root" >&2; exit 1; }
if [ ! -e "$root/.complete" ]; then
    # A half-made root from an interrupted run is made again from the start.
    rm -rf --one-file-system "$root.new"
    echo "== debootstrap $suite from $mirror into $root" >&2
    debootstrap --variant=minbase "$suite" "$root.new" "$mirror"
    # Package scripts must not start services (cupsd) in the root: they would share this
    # machine's network.
    printf '#!/bin/sh\nexit 101\n' >"$root.new/usr/sbin/policy-rc.d"
    chmod 755 "$root.new/usr/sbin/policy-rc.d"
    touch "$root.new/.complete"
    rm -rf --one-file-system "$root"
    mv "$root.new" "$root"
fi

cp -L /etc/resolv.conf "$root/etc/resolv.conf"

# The tree as it is now, keeping the root's build folders (and its ccache) from the last run.
# Only files whose content differs are written, with the time of this copy, so the kept build
# rebuilds exactly what changed (a copy keeping the tree's own times could leave an object
# newer than its changed source).
mkdir -p "$root$inside"
rsync -rlpc --delete --exclude=/build --exclude=/.git --exclude=/bench/out "$tree/" "$root$inside/"
rm -rf --one-file-system "${root:?}/tmp" && mkdir -m 1777 "$root/tmp"

echo "== $suite: $*" >&2
exec unshare --mount --pid --fork --kill-child --propagation private -- bash -c '
set -euo pipefail
root=$1 inside=$2
shift 2
mount --bind "$root" "$root"
mount -t proc proc "$root/proc"
mount --rbind /sys "$root/sys"
mount -t tmpfs -o mode=755,nosuid dev "$root/dev"
for node in null zero full random urandom tty fuse; do
    [ -e "/dev/$node" ] || continue
    touch "$root/dev/$node"
    mount --bind "/dev/$node" "$root/dev/$node"
done
mkdir "$root/dev/pts" "$root/dev/shm"
mount -t devpts -o newinstance,ptmxmode=0666,mode=620 devpts "$root/dev/pts"
ln -s pts/ptmx "$root/dev/ptmx"
mount -t tmpfs -o mode=1777,nosuid,nodev shm "$root/dev/shm"
ln -s /proc/self/fd "$root/dev/fd"
ln -s /proc/self/fd/0 "$root/dev/stdin"
ln -s /proc/self/fd/1 "$root/dev/stdout"
ln -s /proc/self/fd/2 "$root/dev/stderr"
exec chroot "$root" /usr/bin/env -i HOME=/root TERM="${TERM:-dumb}" LANG="${LANG:-C}" \
    PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin \
    bash -c "cd \"\$0\" && exec \"\$@\"" "$inside" "$@"
' in-debian "$root" "$inside" "$@"
