#!/usr/bin/env bash
# The Windows desktop program's windows in each of the nine languages, at 96
# and 192 dpi, as PNG files in BUILD_DIR/screenshots/DPI/:
#   screenshots.sh BUILD_DIR
# Taken under Wine on a virtual X display (Xvfb) with a window manager
# (openbox) and a notification area (trayer). The program runs on a real
# protected executable, driven by the keyboard along the windows' tab orders
# as a person would; only the tray icon is clicked with the mouse.
set -euo pipefail

build=$(realpath "$1")
program=$build/varnhold-extract.exe
out=$build/screenshots
work=$build/screenshots-work
here=$(dirname "$(realpath "$0")")
export WINEDEBUG=-all

# name:locale
LANGUAGES="English:en_US Deutsch:de_DE French:fr_FR Italian:it_IT Spanish:es_ES Portuguese:pt_BR
           Japanese:ja_JP Simplified:zh_CN Traditional:zh_TW"

pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT

number=70
while [ -e /tmp/.X11-unix/X$number ] || [ -e /tmp/.X$number-lock ]; do number=$((number + 1)); done
export DISPLAY=:$number
Xvfb "$DISPLAY" -screen 0 1600x1000x24 -nolisten tcp >/dev/null 2>&1 &
pids+=($!)
for _ in $(seq 50); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
openbox >/dev/null 2>&1 &
pids+=($!)
trayer --edge bottom --align right --widthtype pixel --width 160 --heighttype pixel --height 32 \
  --transparent false >/dev/null 2>&1 &
pids+=($!)
sleep 1

# A protected executable: a stub of 774,144 bytes and an encrypted 7z archive
# with the password-test item, large enough (stored, 200 MB) that the run can
# be paused before it ends; and a file that is already in the output folder.
rm -rf "$work"
mkdir -p "$work/src/docs"
printf 'alpha\n' >"$work/src/a.txt"
printf 'bravo\n' >"$work/src/docs/b.txt"
head -c 200000000 /dev/urandom >"$work/src/big.bin"
head -c 200 /dev/zero | tr '\0' m >"$work/src/1e1c8ebb-9299-4834-ab8f-9e5a0c04ba8b.quorvale"
(cd "$work/src" && 7z a -p'Secret pw' -m0=Copy ../payload.7z . >/dev/null)
head -c 774144 /dev/zero >"$work/sample.exe"
cat "$work/payload.7z" >>"$work/sample.exe"
rm -rf "$work/src" "$work/payload.7z"
exe="Z:${work//\//\\}\\sample.exe"
output="Z:${work//\//\\}\\out\\"

active() { xdotool getactivewindow 2>/dev/null || echo 0; }

# Waits until another window than `$1` is active, and returns it.
next_window() {
  for _ in $(seq 2400); do
    local now
    now=$(active)
    if [ "$now" != 0 ] && [ "$now" != "$1" ] && [ -n "$(xdotool getwindowname "$now" 2>/dev/null)" ]; then
      sleep 0.3  # drawn
      echo "$now"
      return
    fi
    sleep 0.05
  done
  echo "no window came up after $1" >&2
  return 1
}

# The active window with its title bar, as a PNG.
shot() {
  local window=$1 file=$2 X Y WIDTH HEIGHT
  eval "$(xdotool getwindowgeometry --shell "$window")"
  local top=$((Y > 40 ? Y - 40 : 0))
  import -window root -crop "$((WIDTH + 8))x$((HEIGHT + Y - top + 4))+$((X > 4 ? X - 4 : 0))+$top" +repage "$file"
}

# Waits for the message box, whose caption (the application title, key
# 01000000 of every catalogue) names the product, and returns it, active.
message_box() {
  for _ in $(seq 2400); do
    local found
    found=$(xdotool search --onlyvisible --name "Varnhold" 2>/dev/null | head -n 1)
    if [ -n "$found" ]; then
      xdotool windowactivate --sync "$found" 2>/dev/null || true
      sleep 0.3
      echo "$found"
      return
    fi
    sleep 0.05
  done
  echo "no message box came up" >&2
  return 1
}

wait_end() {
  for _ in $(seq 2400); do kill -0 "$1" 2>/dev/null || return 0; sleep 0.1; done
  echo "the program did not end" >&2
  return 1
}

start_program() {
  rm -rf "$work/out"
  mkdir -p "$work/out"
  printf 'old\n' >"$work/out/a.txt"
  LANG=$1.UTF-8 LC_ALL=$1.UTF-8 wine "$program" "$exe" >/dev/null 2>&1 &
  program_pid=$!
}

# The first two windows: the output folder typed over the proposal, the password.
answer_dialogs() {
  local password=$1 prefix=$2 window
  window=$(next_window 0)
  [ -z "$prefix" ] || shot "$window" "$prefix-1-setoutput.png"
  xdotool windowactivate --sync "$window" 2>/dev/null || true
  xdotool key Tab Tab            # OK, Cancel, the output folder
  xdotool type --delay 20 "$output"
  xdotool key shift+Tab shift+Tab Return
  window=$(next_window "$window")
  xdotool windowactivate --sync "$window" 2>/dev/null || true
  xdotool type --delay 20 "$password"
  [ -z "$prefix" ] || shot "$window" "$prefix-2-password.png"
  xdotool key Tab Return         # OK
  echo "$window"
}

for dpi in 96 192; do
  prefix_dir=$build/wine-desktop-$dpi
  "$here/desktop-prefix.sh" "$prefix_dir" "$dpi" >/dev/null
  export WINEPREFIX=$prefix_dir
  mkdir -p "$out/$dpi"
  for entry in $LANGUAGES; do
    name=${entry%%:*}
    locale=${entry##*:}
    base=$out/$dpi/$name
    echo "$dpi dpi, $name"

    # A whole run: pause, the background and back, continue, the overwrite question.
    start_program "$locale"
    password_window=$(answer_dialogs "Secret pw" "$base")
    main=$(next_window "$password_window")
    xdotool key Tab space        # Background has the focus: Pause
    sleep 1.5
    shot "$main" "$base-3-main-paused.png"
    xdotool key shift+Tab space  # Background
    sleep 1
    if [ "$name" = English ]; then
      import -window root -crop 400x120+1200+880 +repage "$out/$dpi/tray.png"
    fi
    eval "$(xdotool search --name '^panel$' getwindowgeometry --shell 2>/dev/null | tail -n 6)"
    xdotool mousemove $((X + WIDTH - 12)) $((Y + HEIGHT / 2)) click 1
    sleep 1
    xdotool windowactivate --sync "$main" 2>/dev/null || true
    xdotool key Tab space        # Continue
    question=$(next_window "$main")
    shot "$question" "$base-4-overwrite.png"
    xdotool key Tab Tab Tab space  # Yes, Yes to All, Auto Rename, No
    wait_end "$program_pid"
    grep -qx old "$work/out/a.txt" || { echo "No did not keep the file" >&2; exit 1; }
    cmp -s "$work/out/docs/b.txt" <(printf 'bravo\n') || { echo "the run did not extract" >&2; exit 1; }

    # A wrong password: the catalogue's message, then the end.
    start_program "$locale"
    password_window=$(answer_dialogs "not the password" "")
    message=$(message_box)
    shot "$message" "$base-5-wrong-password.png"
    xdotool key Return
    wait_end "$program_pid"
    [ ! -e "$work/out/big.bin" ] || { echo "a wrong password left files behind" >&2; exit 1; }
  done
done
echo "Screenshots are in $out"
