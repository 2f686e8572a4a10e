#!/usr/bin/env bash
# forge_outputs.sh -- zentrovia-forge's files are whole or absent: a write that fails (a
# file-size limit stands in for a full disk) ends the forge with exit 1 naming the file and the
# reason,
# and every file it leaves is one it finished, byte for byte the committed one; a signal
# removes the file being written.
set -euo pipefail
build=$1
src=$2
forge=$build/zentrovia-forge
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

# Every file below $1 is the same file of data/, and none has a temporary name.
all_whole() {
  local f rel
  [ -z "$(find "$1" -name '.*.??????')" ] || fail "left behind: $(find "$1" -name '.*.??????')"
  while IFS= read -r f; do
    rel=${f#"$1"/}
    cmp -s "$f" "$src/data/$rel" || fail "$rel is not the committed data/$rel"
  done < <(find "$1" -type f)
}

# Into an empty folder, and over a complete earlier output (which must stay as it was). The
# songs come first and are the largest files: the limit stops the forge at the first.
mkdir "$tmp/over"
cp "$src"/data/*.tvk "$tmp/over/"
for out in "$tmp/empty" "$tmp/over"; do
  kb=100
  set +e
  (trap '' XFSZ; ulimit -f "$kb"; exec "$forge" "$out") 2>"$tmp/err"
  rc=$?
  set -e
  [ "$rc" -eq 1 ] || { cat "$tmp/err"; fail "a write past $kb KB gave exit $rc, not 1"; }
  grep -q "^zentrovia-forge: cannot write $out/.*: File too large$" "$tmp/err" ||
    { cat "$tmp/err"; fail "the failure at $kb KB names no file and reason"; }
  all_whole "$out"
done
echo "ok: a failed write is exit 1 with the file and reason, and leaves only whole files"

# Killed while it writes: the files it finished stay, the one it was writing goes.
"$forge" "$tmp/sig" 2>/dev/null &
pid=$!
for _ in $(seq 200); do [ -n "$(find "$tmp/sig" -type f 2>/dev/null)" ] && break; sleep 0.05; done
kill -TERM "$pid"
wait "$pid" 2>/dev/null && fail "the forge killed by TERM exited 0"
all_whole "$tmp/sig"
echo "ok: SIGTERM leaves only whole files"
# Help is asked for and given (exit 0, on stdout); any other option is a usage error.
"$forge" --help >"$tmp/out" || fail "--help gave exit $?"
grep -q "^usage: zentrovia-forge OUTDIR" "$tmp/out" || fail "--help printed: $(cat "$tmp/out")"
rc=0; "$forge" --nonsense 2>/dev/null || rc=$?
[ "$rc" -eq 2 ] || fail "an unknown option gave exit $rc, not 2"

# Into a missing folder below one that cannot be written: the reason is the failed mkdir's.
# Root writes anywhere, so it gets a read-only mount (when it may mount).
mkdir "$tmp/ro"
if [ "$(id -u)" -ne 0 ]; then
  chmod 555 "$tmp/ro"
  reason="Permission denied"
elif mount -t tmpfs -o ro,size=64k tmpfs "$tmp/ro" 2>/dev/null; then
  trap 'umount "$tmp/ro" 2>/dev/null; rm -rf "$tmp"' EXIT
  reason="Read-only file system"
fi
if [ -n "${reason-}" ]; then
  rc=0; "$forge" "$tmp/ro/new/sub" 2>"$tmp/err" || rc=$?
  [ "$rc" -eq 1 ] && grep -qx "zentrovia-forge: cannot make the folder $tmp/ro/new: $reason" "$tmp/err" ||
    { cat "$tmp/err"; fail "a folder that cannot be made gave exit $rc without its reason"; }
  echo "ok: a folder that cannot be made is named with its reason"
else
  echo "skipped: no folder root cannot write (no mount)"
fi
echo "forge_outputs: ok"
