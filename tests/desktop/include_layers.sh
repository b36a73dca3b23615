#!/usr/bin/env bash
# The desktop layers include one way: app/ -> view/ -> dialogs/ -> common/.
# Prints every include that points the other way and fails when there is one.
set -euo pipefail
root=$1
status=0
check() {  # check FOLDER FORBIDDEN-FOLDER...
  local folder=$1
  shift
  for forbidden in "$@"; do
    if grep -n "#include \"$forbidden/" "$root/$folder"/*.h "$root/$folder"/*.cpp; then
      echo "$folder/ must not include $forbidden/" >&2
      status=1
    fi
  done
}
check view app
check dialogs app view
check common app view dialogs
exit "$status"
