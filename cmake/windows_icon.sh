#!/usr/bin/env bash
# windows_icon.sh OUT PNG... -- the Windows icon file: the forge's PNG renderings (64, 128 and
# 256 pixels square, in that order of arguments or any other) as the images of one .ico, each
# stored as the PNG it is (what Windows takes since Vista).
set -euo pipefail
out=$1
shift
# Little-endian bytes of a number: le16 N, le32 N.
le16() { printf "\\x$(printf %02x $(($1 & 255)))\\x$(printf %02x $(($1 >> 8 & 255)))"; }
le32() { le16 $(($1 & 65535)); le16 $(($1 >> 16 & 65535)); }
# The side of a PNG, from its header (bytes 16-19: the width, big-endian).
side() { od -An -tu1 -j16 -N4 "$1" | awk '{print $1 * 16777216 + $2 * 65536 + $3 * 256 + $4}'; }
tmp=$out.tmp
{
  le16 0; le16 1; le16 $#
  offset=$((6 + 16 * $#))
  for png in "$@"; do
    s=$(side "$png")
    bytes=$(stat -c %s "$png")
    printf "\\x$(printf %02x $((s & 255)))\\x$(printf %02x $((s & 255)))\\x00\\x00"  # 256: 0
    le16 1; le16 32; le32 "$bytes"; le32 "$offset"
    offset=$((offset + bytes))
  done
  cat "$@"
} >"$tmp"
mv "$tmp" "$out"
