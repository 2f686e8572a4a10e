#!/usr/bin/env bash
# imports.sh -- both Windows programs import only DLLs that every Windows 10 and 11 has (the
# C and C++ runtimes are linked in): read off their import tables with objdump -p.
#   imports.sh SOURCE   (SOURCE/build/windows: the Windows build)
set -euo pipefail
windows=$1/build/windows
[ -f "$windows/zentrovia.exe" ] || { echo "no Windows build ($windows): scripts/setup.sh windows"; exit 77; }
objdump=$(command -v x86_64-w64-mingw32-objdump || command -v objdump)
# kernel32, user32, winmm, the system's C library and the API set of WaitOnAddress; Direct3D
# and its compiler are loaded at run time, so that their absence is a message, not a
# loader's error.
allowed='^(kernel32|user32|winmm|msvcrt|api-ms-win-core-synch-l1-2-0)\.dll$'
status=0
for exe in zentrovia zentrovia-capture; do
  dlls=$("$objdump" -p "$windows/$exe.exe" | awk '/DLL Name:/ {print tolower($3)}')
  [ -n "$dlls" ] || { echo "FAIL: $exe.exe: no import table read"; status=1; continue; }
  others=$(grep -Ev "$allowed" <<<"$dlls" || true)
  if [ -n "$others" ]; then
    echo "FAIL: $exe.exe imports $(echo $others)"
    status=1
  fi
  echo "$exe.exe imports: $(echo $dlls)"
done
exit $status
