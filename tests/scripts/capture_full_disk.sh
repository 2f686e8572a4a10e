#!/usr/bin/env bash
# capture_full_disk.sh -- zentrovia-capture --video on a disk that fills, with the real ffmpeg,
# on small tmpfs mounts (skipped where this cannot mount: it needs root). ffmpeg says "Error
# writing trailer" and exits 0 when the disk fills at the end, and stops reading when it fills
# before or during the run: each is exit 1 with ffmpeg's reason, the earlier video kept as it
# was and nothing left beside it; the timeout is the guard against a hang.
set -euo pipefail
build=$1
cap=$build/zentrovia-capture
skip() { echo "skipped: $*"; exit 77; }
fail() { echo "FAIL: $*"; cat "$tmp/err"; exit 1; }
command -v ffmpeg >/dev/null || skip "no ffmpeg"
tmp=$(mktemp -d)
disk=$tmp/disk
mkdir "$disk"
mount -t tmpfs -o size=4m tmpfs "$disk" 2>/dev/null || { rm -rf "$tmp"; skip "cannot mount a tmpfs"; }
trap 'umount "$disk"; rm -rf "$tmp"' EXIT

# fill KB -- leaves KB kilobytes free.
fill() {
  local free
  free=$(df --output=avail -k "$disk" | tail -1)
  [ "$free" -le "$1" ] || head -c $(((free - $1) * 1024)) /dev/zero >"$disk/fill" 2>/dev/null || true
}

# run EXT FREE_KB REASON ARGS... -- with a good video of the same name there first and FREE_KB
# left: exit 1, REASON in ffmpeg's lines, the good video as it was, no temporary file.
run() {
  local ext=$1 free=$2 reason=$3
  shift 3
  rm -rf "${disk:?}"/* "$disk"/.[!.]*
  "$cap" --start-row 3 --frames 35 --video "$tmp/good.$ext" >/dev/null
  cp "$tmp/good.$ext" "$disk/x.$ext"
  fill "$free"
  local rc=0
  timeout 120 "$cap" "$@" --video "$disk/x.$ext" >"$tmp/out" 2>"$tmp/err" || rc=$?
  [ "$rc" -eq 1 ] || fail "x.$ext with $free KB free gave exit $rc, not 1"
  grep -q "^zentrovia-capture: ffmpeg .* $disk/x.$ext" "$tmp/err" || fail "x.$ext: no line of ours"
  grep -q "^  ffmpeg: .*$reason" "$tmp/err" || fail "x.$ext: ffmpeg's reason not shown"
  cmp -s "$tmp/good.$ext" "$disk/x.$ext" || fail "x.$ext: the earlier video was not kept"
  [ -z "$(find "$disk" -name '.x.*')" ] || fail "x.$ext: left $(find "$disk" -name '.x.*')"
  ! grep -q "^wrote" "$tmp/out" || fail "x.$ext: a failed run said it wrote"
  echo "ok: x.$ext with $free KB free: $(head -1 "$tmp/err")"
}

# The disk fills at the index (the whole video is a few kB more than is free).
for ext in mp4 mkv; do run $ext 100 "No space left on device" --start-row 13 --frames 700; done
# Full before the first frame: ffmpeg cannot write the header and stops reading.
run mp4 0 "No space left on device" --start-row 13 --frames 700
# Full in the middle of a larger video.
run mov 1500 "No space left on device" --start-row 13 --frames 20000 --size 1280x800
echo "capture_full_disk: ok"
