#!/usr/bin/env bash
# quit_sweep.sh -- Escape tried across every part: each point of tests/quit_sweep/<name>.txt
# ("QUIT_AT MAX_EXIT_FRAMES # what runs") is one capture from the row of that name that presses
# Escape at frame QUIT_AT and must exit 0 within MAX_EXIT_FRAMES frames. Every file present is
# read; points run in parallel (ZV_SWEEP_JOBS, default 4). Prints the worst exit per part.
set -euo pipefail
build=$1
src=$2
cap=$build/zentrovia-capture
jobs=${ZV_SWEEP_JOBS:-4}
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

# One line per point: row name, quit_at, max, what.
shopt -s nullglob
files=("$src"/tests/quit_sweep/*.txt)
[ ${#files[@]} -gt 0 ] || { echo "FAIL: no point files in tests/quit_sweep"; exit 1; }
for f in "${files[@]}"; do
  row=$(basename "$f" .txt)
  [[ "$row" =~ ^[a-z_]+$ ]] || { echo "FAIL: $f: the name must be a part's, <name>.txt"; exit 1; }
  n=0
  while IFS= read -r line || [ -n "$line" ]; do
    n=$((n + 1))
    body=${line%%#*}
    what=${line#"$body"}
    what=${what#\#}
    read -r quit max extra <<<"$body" || true
    [ -z "${quit:-}" ] && continue
    if ! [[ "$quit" =~ ^[0-9]+$ && "${max:-}" =~ ^[0-9]+$ && -z "${extra:-}" ]]; then
      echo "FAIL: $f:$n: want 'QUIT_AT MAX_EXIT_FRAMES # what runs', got '$line'"
      exit 1
    fi
    printf '%s\t%s\t%s\t%s\n' "$row" "$quit" "$max" "$(echo "$what" | sed 's/^ *//')"
  done <"$f"
done >"$tmp/points"
echo "quit_sweep: $(wc -l <"$tmp/points") points from ${#files[@]} files, $jobs at a time"

# Runs one point; prints row quit max exit_frames status what (exit_frames -1: none reported).
run_point() {
  local cap=$1 row quit max what out rc frames
  IFS=$'\t' read -r row quit max what <<<"$2"
  set +e
  out=$(timeout 300 "$cap" --start-row "$row" --quit-at "$quit" 2>&1)
  rc=$?
  set -e
  frames=$(sed -n 's/^quit at frame [0-9]*, exit after \([0-9]*\) frames$/\1/p' <<<"$out")
  [ -n "$frames" ] || frames=-1
  printf '%s\t%s\t%s\t%s\t%s\t%s\n' "$row" "$quit" "$max" "$frames" "$rc" "$what"
}
export -f run_point
tr '\n' '\0' <"$tmp/points" | xargs -0 -P "$jobs" -I{} bash -c 'run_point "$0" "$1"' "$cap" {} \
  >"$tmp/results"

sort -t$'\t' -k1,1 -k2,2n "$tmp/results" | awk -F'\t' '
  { bad = ($5 != 0 || $4 < 0 || $4 > $3)
    if (bad) { printf "FAIL: %s, quit at %d (%s): exit code %d, exit after %s frames (at most %d)\n", $1, $2, $6, $5, $4, $3; failed++ }
    if (!($1 in worst)) order[n++] = $1
    if (!($1 in worst) || $4 > worst[$1]) { worst[$1] = $4; at[$1] = $2; what[$1] = $6 }
    points[$1]++ }
  END {
    for (i = 0; i < n; i++) { r = order[i]
      printf "%-19s %2d points, worst exit %d frames (quit at %d: %s)\n", r ":", points[r], worst[r], at[r], what[r] }
    exit failed ? 1 : 0 }'
echo "quit_sweep: ok"
