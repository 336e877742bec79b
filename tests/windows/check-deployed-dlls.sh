#!/usr/bin/env bash
# Checks that a deployed Windows folder runs on a bare Windows: every DLL that the game,
# its platform plugin, its software renderer or any other program or DLL shipped in the
# folder imports is
# either shipped next to the game (where Windows looks first, also for the plugins'
# imports) or one that Windows itself has (system-dlls.txt).
# usage: tests/windows/check-deployed-dlls.sh DEPLOY_DIR
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
if [ $# -ne 1 ]; then
  echo "usage: $0 DEPLOY_DIR" >&2
  exit 2
fi
folder=$1
if [ ! -d "$folder" ]; then
  echo "$0: no folder $folder" >&2
  exit 2
fi
objdump=${OBJDUMP:-x86_64-w64-mingw32-objdump}

lower() { tr '[:upper:]' '[:lower:]'; }
shipped=$(find "$folder" -maxdepth 1 -type f -iname '*.dll' -printf '%f\n' | lower)
system=$(grep -v '^#' "$here/system-dlls.txt" | lower)

status=0
# The software renderer (opengl32sw.dll, which loads libgallium_wgl.dll) draws where the
# machine has no 3D driver.
for needed in mojisagashi.exe platforms/qwindows.dll opengl32sw.dll libgallium_wgl.dll; do
  if [ ! -f "$folder/$needed" ]; then
    echo "missing: $needed"
    status=1
  fi
done

checked=0
while IFS= read -r -d '' binary; do
  checked=$((checked + 1))
  imports=$("$objdump" -p "$binary" | sed -n 's/^[[:space:]]*DLL Name: //p')
  for dll in $imports; do
    name=$(lower <<<"$dll")
    case $name in api-ms-win-*) continue ;; esac
    if ! grep -qxF "$name" <<<"$shipped" && ! grep -qxF "$name" <<<"$system"; then
      echo "${binary#"$folder"/} imports $dll, which is neither shipped nor a Windows DLL"
      status=1
    fi
  done
done < <(find "$folder" -type f \( -iname '*.exe' -o -iname '*.dll' \) -print0)

if [ "$status" -eq 0 ]; then
  echo "$checked programs and DLLs checked: every import is shipped or part of Windows"
fi
exit "$status"
