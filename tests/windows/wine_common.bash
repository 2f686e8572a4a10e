# wine_common.bash -- shared by the Windows tests: Wine with a prefix of the build's own, made
# once (the first test to need it makes it, the others wait on its lock) and quiet. Source it
# after setting $source (the source tree); sets $windows (the Windows build), $tmp, and wine_run.
windows=$source/build/windows
[ -f "$windows/zentrovia-capture.exe" ] ||
  { echo "no Windows build ($windows): scripts/setup.sh windows"; exit 77; }
command -v wine >/dev/null || { echo "no wine: scripts/setup.sh windows installs it"; exit 77; }
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

# The prefix belongs to whoever runs the tests (root in CI): Wine refuses one of another user's.
export WINEPREFIX=$windows/wine-prefix WINEDEBUG=-all WINEARCH=win64
# No Mono or Gecko installer at the prefix's birth: the programs need neither.
export WINEDLLOVERRIDES="mscoree,mshtml="
export HOME=${HOME:-$tmp}
(
  flock 9
  if [ ! -f "$WINEPREFIX/system.reg" ]; then
    rm -rf "$WINEPREFIX"
    DISPLAY= wineboot -i >/dev/null 2>&1 || { echo "wineboot failed"; exit 1; }
    wineserver -w
  fi
) 9>"$windows/wine-prefix.lock" || fail "no Wine prefix could be made"

# wine_run PROGRAM ARGS...: a Windows program of the build under Wine.
wine_run() {
  local program=$1
  shift
  wine "$windows/$program.exe" "$@"
}
