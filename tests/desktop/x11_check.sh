#!/usr/bin/env bash
# Drives the real desktop program on a virtual X server with a window manager,
# through the X server's own mouse and keys (xdotool), as a user would:
#   lookup     a right double click on a word of a result appends its index hits
#   editor     a command line typed into the editor dialog is stored
#   placement  with "ﾌｨﾝﾄﾞｳの位置を保存" on, the placement at exit is applied at the next start
# Usage: x11_check.sh CHECK WORDPROBE WORDPROBE-INDEX
# Every run has its own X server, settings and runtime folders; every wait is
# bounded, and whatever the check started is ended by its process id.
set -euo pipefail

check=$1
program=$2
indexer=$3

for tool in Xvfb xdotool xwininfo xprop openbox; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    echo "SKIPPED: $tool is not installed; scripts/install-deps.sh installs what this check needs"
    exit 77
  fi
done

work=$(mktemp -d)
pids=()
cleanup() {
  for ((i = ${#pids[@]} - 1; i >= 0; i--)); do
    kill "${pids[i]}" 2>/dev/null || true
    wait "${pids[i]}" 2>/dev/null || true
  done
  rm -rf "$work"
}
trap cleanup EXIT

fail() {
  echo "FAILED: $*" >&2
  local log
  for log in app xvfb openbox; do
    if [ -s "$work/$log.log" ]; then
      echo "--- $log output" >&2
      tail -n 40 "$work/$log.log" >&2
    fi
  done
  exit 1
}

# wait_for SECONDS WHAT COMMAND...: polls COMMAND until it succeeds.
wait_for() {
  local seconds=$1 what=$2
  shift 2
  local tries=$((seconds * 10))
  while ! "$@" >/dev/null 2>&1; do
    tries=$((tries - 1))
    [ "$tries" -gt 0 ] || fail "$what (waited ${seconds}s)"
    sleep 0.1
  done
}

start_x() {
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" >"$work/xvfb.log" 2>&1 &
  pids+=($!)
  wait_for 20 "the X server to start" test -s "$work/display"
  export DISPLAY=":$(head -n1 "$work/display")"
  # A window manager that ends before it has taken the screen (seen once on a
  # loaded machine) is started again, twice at most.
  local attempt wm
  for attempt in 1 2 3; do
    openbox >>"$work/openbox.log" 2>&1 &
    wm=$!
    pids+=("$wm")
    local tries=200
    while ! xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id"; do
      kill -0 "$wm" 2>/dev/null || break
      tries=$((tries - 1))
      [ "$tries" -gt 0 ] || fail "the window manager to start (waited 20s)"
      sleep 0.1
    done
    if xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id"; then return; fi
    echo "the window manager ended before it took the screen (attempt $attempt)" >&2
  done
  fail "the window manager to start"
}

export XDG_CONFIG_HOME="$work/config"
export XDG_RUNTIME_DIR="$work/runtime"
export QT_QPA_PLATFORM=xcb
unset WAYLAND_DISPLAY SESSION_MANAGER
# In the sanitizer build: libxkbcommon-x11 copies X atom names with strndup
# of their full length from buffers that are not terminated, which strict
# string checks report as an overflow inside that library; our own code keeps
# every other check.
if [ -n "${ASAN_OPTIONS:-}" ]; then export ASAN_OPTIONS="$ASAN_OPTIONS:strict_string_checks=0"; fi
mkdir -p "$XDG_CONFIG_HOME/WordProbe" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
ini="$XDG_CONFIG_HOME/WordProbe/NARUDIC.INI"
frame_title='^WordProbe for Win16'

app_pid=
start_program() {
  "$program" >>"$work/app.log" 2>&1 &
  app_pid=$!
  pids+=("$app_pid")
  wait_for 30 "the main window to appear" xdotool search --onlyvisible --name "$frame_title"
  window=$(xdotool search --onlyvisible --name "$frame_title" | head -n1)
  timeout 10 xdotool windowactivate --sync "$window" || fail "the main window could not be activated"
  wait_for 10 "the main window to take the focus" sh -c "[ \"\$(xdotool getactivewindow)\" = $window ]"
}

# geometry WINDOW: "x y width height" of its client area on the screen.
geometry() {
  xwininfo -id "$1" | awk '/Absolute upper-left X/ {x=$NF} /Absolute upper-left Y/ {y=$NF}
                           /Width:/ {w=$NF} /Height:/ {h=$NF} END {print x, y, w, h}'
}

wait_window() {  # wait_window TITLE-PATTERN
  wait_for 20 "a window named $1" xdotool search --onlyvisible --name "$1"
}

wait_no_window() {
  wait_for 20 "the window named $1 to close" sh -c "! xdotool search --onlyvisible --name '$1'"
}

# The file menu's items from the bottom: Exit, the recent-file place, then the
# editor command, so that Up reaches them however long the menu is.
file_menu_from_bottom() {
  xdotool key alt+f
  sleep 0.3
  for ((i = 0; i < $1; i++)); do xdotool key Up; done
  xdotool key Return
}

# The main dictionary slot and the index folder, in code page 932
# ("NARU\x93\x64\x8e\x71\x8e\xab\x8f\x91" is NARU電子辞書).
write_settings() {
  printf '[NARU\x93\x64\x8e\x71\x8e\xab\x8f\x91]\nDir=%s/dict/\nFilename=NARU5*.*\n[Index]\nDir=%s/index/\n' \
    "$work" "$work" >"$ini"
}

check_lookup() {
  mkdir -p "$work/dict" "$work/index"
  # Forty entries that begin with the same long word, so that a point near the
  # left edge of any row in sight lies on that word.
  for ((i = 1; i <= 40; i++)); do printf 'pineapplepie : fruit %d\r\n' "$i"; done >"$work/dict/NARU5.TXT"
  write_settings
  "$indexer" --settings "$ini" >"$work/index.log" 2>&1 || fail "the index could not be built"
  start_x
  start_program
  xdotool key s
  wait_window '検索だよ'
  sleep 0.3
  xdotool type --delay 20 pineapplepie
  xdotool key Return
  wait_no_window '検索だよ'
  wait_for 20 "the search to end" sh -c "xdotool getwindowname $window | grep -q 'Narudi1\$'"
  read -r _ _ _ height < <(geometry "$window")
  xdotool mousemove --window "$window" 12 $((height / 2))
  sleep 0.3
  xdotool click --repeat 2 --delay 80 3
  sleep 1
  xdotool key ctrl+s
  wait_window '名前を付けて保存'
  sleep 0.3
  xdotool key ctrl+a
  xdotool type --delay 10 "$work/saved.txt"
  xdotool key Return
  wait_for 20 "the results to be saved" test -s "$work/saved.txt"
  local entries
  entries=$(grep -c pineapplepie "$work/saved.txt")
  [ "$entries" -eq 80 ] || fail "expected the 40 entries of the search and 40 index hits, saved $entries"
}

check_editor() {
  write_settings
  start_x
  start_program
  file_menu_from_bottom 3
  wait_window 'エディタ指定'
  sleep 0.3
  xdotool type --delay 20 'vim +%R %F'
  xdotool key Return
  wait_for 20 "the command line to be stored" grep -q '^CmdLine=vim +%R %F' "$ini"
}

check_placement() {
  write_settings
  printf '[WindowSize]\nSave=1\nNormPosL=100\nNormPosT=80\nNormPosR=700\nNormPosB=500\n' >>"$ini"
  start_x
  start_program
  read -r _ _ width height < <(geometry "$window")
  [ "$width $height" = "600 420" ] || fail "the stored size 600 x 420 was not applied: $width x $height"
  xdotool windowsize "$window" 720 530
  wait_for 10 "the window to take its new size" sh -c "xwininfo -id $window | grep -q 'Width: 720'"
  sleep 0.3
  read -r x y width height < <(geometry "$window")
  file_menu_from_bottom 1
  wait_for 20 "the program to end" sh -c "! kill -0 $app_pid"
  grep -q '^NormPosR=' "$ini" || fail "no placement was stored at exit"
  start_program
  local now
  now=$(geometry "$window")
  [ "$now" = "$x $y $width $height" ] || fail "placement at exit $x $y $width $height, at the next start $now"
}

"check_$check"
echo "PASSED: $check"
