# wine_common.bash -- shared by the Windows tests: Wine with a prefix of the build's own, made
# once (the first test to need it makes it, the others wait on its lock) and quiet. Source it
# with $source (the source tree) and fail() defined; sets $windows (the Windows build) and
# wine_run. Skips the test (77) without the Windows build or Wine.
windows=$source/build/windows
[ -f "$windows/zentrovia-capture.exe" ] ||
  { echo "no Windows build ($windows): scripts/setup.sh windows"; exit 77; }
windows=$(cd "$windows" && pwd)  # Wine takes only an absolute prefix
command -v wine >/dev/null || { echo "no wine: scripts/setup.sh windows installs it"; exit 77; }

# The prefix belongs to whoever runs the tests (root in CI): Wine refuses one of another user's.
export WINEPREFIX=$windows/wine-prefix WINEDEBUG=-all WINEARCH=win64
[ -n "${HOME:-}" ] && [ -w "$HOME" ] || export HOME=$windows
# No Mono or Gecko installer at the prefix's birth (the programs need neither), and no sound
# driver: the machines that run the tests have no sound card, and ALSA's complaints about it
# would bury the programs' own lines.
no_sound="winealsa.drv,winepulse.drv,wineoss.drv,winecoreaudio.drv=d"
export WINEDLLOVERRIDES="mscoree,mshtml=;$no_sound"
# Made once; a prefix of an older make (no stamp) is made again. Xvfb has no window manager:
# Wine is told to manage the windows itself (else it waits 2 s for a manager at every unmap).
stamp=$WINEPREFIX/zentrovia-prefix-1
(
  flock 9
  if [ ! -f "$stamp" ]; then
    rm -rf "$WINEPREFIX"
    DISPLAY= wineboot -i >/dev/null 2>&1 || { echo "wineboot failed"; exit 1; }
    DISPLAY= wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f >/dev/null 2>&1 ||
      { echo "the prefix's settings could not be made"; exit 1; }
    wineserver -w
    touch "$stamp"
  fi
) 9>"$windows/wine-prefix.lock" || fail "no Wine prefix could be made"

# wine_run PROGRAM ARGS...: a Windows program of the build under Wine.
wine_run() {
  local program=$1
  shift
  wine "$windows/$program.exe" "$@"
}
