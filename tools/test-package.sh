#!/usr/bin/env bash
# Builds the Debian package of a built tree, checks it with lintian, unpacks
# it into a temporary root and runs both programs from there as a new user
# would, with HOME and the XDG folders in a temporary folder:
#   tools/test-package.sh [build folder]      (default: build)
# The package installs under /usr whatever prefix the tree was configured
# for (the test command's tree has the default, /usr/local), while
# cmake --install follows the prefix.
# tarvose_mini must update the sample map with the installed definitions and
# start the user's library from the bundled one; the wizard (offscreen) must
# keep its settings across two runs in the XDG folder.
set -euo pipefail
cd "$(dirname "$0")/.."
build=$(cd "${1:-build}" && pwd)

fail() { echo "tools/test-package.sh: $*" >&2; exit 1; }

rm -rf "$build/packages"
(cd "$build" && cpack >/dev/null)
deb=$(echo "$build"/packages/tarvose_*.deb)
[ -f "$deb" ] || fail "no package was made"
prefix=$(sed -n 's/^CMAKE_INSTALL_PREFIX:PATH=//p' "$build/CMakeCache.txt")

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Everything under /usr, nothing under /usr/local, whatever the prefix.
paths=$(dpkg-deb -c "$deb" | awk '{print $6}')
outside=$({ grep -v -e '^\./$' -e '^\./usr/' <<<"$paths" || true; } &&
          { grep '^\./usr/local/' <<<"$paths" || true; })
[ -z "$outside" ] || fail "files outside /usr (the tree's prefix is $prefix):
$outside"
grep -qx '\./usr/bin/tarvose_mini' <<<"$paths" || fail "no /usr/bin/tarvose_mini in the package"

# lintian: no error, and no warning but those the README lists with the
# reason (its section "Lintian"). Informational tags are shown, not fatal.
allowed=$(sed -n '/^### Lintian/,/^#/s/^| `\([a-z0-9-]*\)` |.*/\1/p' README.md)
[ -n "$allowed" ] || fail "no accepted lintian warnings found in README.md"
lintian_out=$(lintian --display-level '>=info' "$deb" 2>&1 | grep -v '^running with root privileges' || true)
unexpected=$(grep -E '^(E|W): ' <<<"$lintian_out" | while read -r kind pkg tag rest; do
  [ "$kind" = W: ] && grep -qx -- "$tag" <<<"$allowed" && continue
  echo "$kind $pkg $tag $rest"
done)
[ -z "$unexpected" ] || fail "lintian:
$unexpected"
[ -z "$lintian_out" ] || echo "lintian (accepted or informational):
$lintian_out"

# cmake --install follows the prefix: the configured one, and one given
# with --prefix; the manual pages name the bundled files' folder under it.
for install_prefix in "$prefix" /opt/tarvose; do
  stage=$work/stage$RANDOM
  DESTDIR=$stage cmake --install "$build" --prefix "$install_prefix" >/dev/null
  [ -x "$stage$install_prefix/bin/tarvose_mini" ] ||
    fail "cmake --install --prefix $install_prefix: no $install_prefix/bin/tarvose_mini"
  zcat "$stage$install_prefix/share/man/man1/tarvose_mini.1.gz" |
    grep -qF "$install_prefix/share/tarvose/surfaceflags.ini" ||
    fail "the manual page installed under $install_prefix names another folder"
done

dpkg-deb -x "$deb" "$work/root"
zcat "$work/root/usr/share/man/man1/tarvose_mini.1.gz" |
  grep -qF "/usr/share/tarvose/surfaceflags.ini" ||
  fail "the package's manual page does not name /usr/share/tarvose"
mini=$(find "$work/root" -path '*/bin/tarvose_mini')
wizard=$(find "$work/root" -path '*/bin/tarvose2')
[ -x "$mini" ] || fail "tarvose_mini is not in the package"
share=$(dirname "$(dirname "$mini")")/share
depends=$(dpkg-deb -f "$deb" Depends)
case $depends in *libc6*) ;; *) fail "no dependencies from the shared libraries: '$depends'" ;; esac

export HOME=$work/home XDG_CONFIG_HOME=$work/xdg/config XDG_DATA_HOME=$work/xdg/data
export XDG_STATE_HOME=$work/xdg/state
mkdir -p "$HOME"

# The batch updater on the sample map, with the installed definitions.
"$build/bin/make_sample_map" "$work/sample.bsp"
cp "$work/sample.bsp" "$work/original.bsp"
output=$(cd "$work" && "$mini" sample)
for line in "> Using surface flags from $share/tarvose/surfaceflags.ini" \
            "> Using library $XDG_DATA_HOME/tarvose/tarvose.lib" \
            "> Updating map... done ("; do
  grep -qF -- "$line" <<<"$output" || fail "tarvose_mini did not print '$line':
$output"
done
if cmp -s "$work/sample.bsp" "$work/original.bsp"; then fail "the sample map is unchanged"; fi
cmp -s "$XDG_DATA_HOME/tarvose/tarvose.lib" "$share/tarvose/tarvose.lib" ||
  fail "the user's library is not the bundled one"
"$mini" --version | grep -q "^tarvose_mini " || fail "tarvose_mini --version"
# Updated, the map passes the check of a map pack; bash completes the
# program from the installed completion.
(cd "$work" && "$mini" --check sample) || fail "tarvose_mini --check after the update: $?"
completion=$share/bash-completion/completions/tarvose_mini
[ -f "$completion" ] || fail "no bash completion in the package"
(cd "$work" && bash -c 'source "$1"; COMP_LINE="tarvose_mini samp"; COMP_POINT=${#COMP_LINE}
  _tarvose_mini; [ "${COMPREPLY[*]}" = sample.bsp ]' - "$completion") ||
  fail "the installed completion does not complete the sample map"

# The file type by content, with the package's type and desktop entry in
# the user's data folder as the system's triggers would have them: a map is
# a Quake III map whatever its name, a text file or a map of another version
# named .bsp is not; the wizard is the map's application. xdg-mime asks
# File::MimeInfo outside a known desktop, GIO in GNOME (the session's own
# desktop, if any, left out).
no_session() {
  env -u KDE_FULL_SESSION -u GNOME_DESKTOP_SESSION_ID -u MATE_DESKTOP_SESSION_ID \
    -u DESKTOP_SESSION -u DISPLAY -u DBUS_SESSION_BUS_ADDRESS "$@"
}
mkdir -p "$XDG_DATA_HOME/mime/packages" "$XDG_DATA_HOME/applications"
cp "$share/mime/packages/tarvose-bsp.xml" "$XDG_DATA_HOME/mime/packages"
update-mime-database "$XDG_DATA_HOME/mime"
if [ -n "$wizard" ]; then
  cp "$share/applications/org.example.tarvo.tarvose2.desktop" "$XDG_DATA_HOME/applications"
  update-desktop-database "$XDG_DATA_HOME/applications"
fi
cp "$work/original.bsp" "$work/map-file"
echo "A text file named like a map" >"$work/x.bsp"
cp "$work/original.bsp" "$work/version47.bsp"
printf '\057' | dd of="$work/version47.bsp" bs=1 seek=4 conv=notrunc status=none
for desktop in "" GNOME; do
  for case in sample.bsp:application/x-quake3-bsp map-file:application/x-quake3-bsp \
              x.bsp:text/plain version47.bsp:application/octet-stream; do
    type=$(XDG_CURRENT_DESKTOP=$desktop no_session xdg-mime query filetype "$work/${case%%:*}")
    [ "$type" = "${case#*:}" ] ||
      fail "xdg-mime (desktop '$desktop') types ${case%%:*} as '$type', not ${case#*:}"
  done
done
if [ -n "$wizard" ]; then
  default=$(XDG_CURRENT_DESKTOP= no_session xdg-mime query default application/x-quake3-bsp)
  [ "$default" = org.example.tarvo.tarvose2.desktop ] ||
    fail "the maps' application is '$default', not the wizard"
fi

# The wizard twice, offscreen, each run ended as the system ends a session
# (SIGTERM, which it answers like Quit). The first opens the map it is
# given; the second, without one, must find it again in its settings.
if [ -n "$wizard" ]; then
  run_wizard() {
    QT_QPA_PLATFORM=offscreen "$wizard" "$@" >"$work/wizard.out" 2>&1 &
    local pid=$! try
    # Once it catches SIGTERM (bit 15 of SigCgt), a request is never lost.
    for try in $(seq 100); do
      (( 0x$(awk '/^SigCgt:/ {print $2}' "/proc/$pid/status" 2>/dev/null || echo 0) & 0x4000 )) &&
        break
      sleep 0.1
    done
    kill -TERM "$pid"
    wait "$pid" || fail "the wizard ended with $?: $(cat "$work/wizard.out")"
  }
  run_wizard "$work/sample.bsp" /DEBUG
  settings=$XDG_CONFIG_HOME/tarvose/tarvose2.ini
  grep -qF "LastMap=$work/sample.bsp" "$settings" || fail "no settings in $settings"
  run_wizard /DEBUG
  grep -qF "LastMap=$work/sample.bsp" "$settings" || fail "the second run lost the map"
  grep -qF "> Loading settings..." "$XDG_STATE_HOME/tarvose/tarvose2.log" ||
    fail "the second run did not read the settings"
  "$wizard" --version | grep -q "^tarvose2 " || fail "tarvose2 --version"

  # The window on a virtual screen under a window manager, as a desktop
  # sees it: its WM_CLASS names the entry's StartupWMClass, so the task bar
  # shows it under the entry, and it has an icon (_NET_WM_ICON): the icon
  # theme's where the theme holds it, else the one built into the program.
  wm_class=$(sed -n 's/^StartupWMClass=//p' "$share/applications/org.example.tarvo.tarvose2.desktop")
  [ -n "$wm_class" ] || fail "the desktop entry names no StartupWMClass"
  Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.out" &
  xvfb=$!
  for try in $(seq 300); do [ -s "$work/display" ] && break; sleep 0.1; done
  [ -s "$work/display" ] || fail "Xvfb did not start: $(cat "$work/xvfb.out")"
  export DISPLAY=:$(cat "$work/display")
  unset WAYLAND_DISPLAY
  openbox --sm-disable >"$work/openbox.out" 2>&1 &
  openbox=$!
  trap 'kill "$openbox" "$xvfb" 2>/dev/null; wait "$openbox" "$xvfb" 2>/dev/null; rm -rf "$work"' EXIT
  for try in $(seq 300); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
    sleep 0.1
  done
  # Prints the window's WM_CLASS and the sizes of its icons, one line each.
  window_of_wizard() {
    QT_QPA_PLATFORM=xcb "$wizard" >"$work/wizard.out" 2>&1 &
    local pid=$! try id found=
    for try in $(seq 300); do
      for id in $(xprop -root _NET_CLIENT_LIST 2>/dev/null | grep -o '0x[0-9a-f]*'); do
        xprop -id "$id" _NET_WM_PID | grep -q "= $pid\$" && found=$id
      done
      [ -n "$found" ] && break
      sleep 0.1
    done
    [ -n "$found" ] || fail "no window of the wizard: $(cat "$work/wizard.out")"
    # The icon follows the window's first frame.
    for try in $(seq 300); do
      xprop -id "$found" _NET_WM_ICON 2>/dev/null | grep -q '=' && break
      sleep 0.1
    done
    xprop -id "$found" WM_CLASS
    xprop -id "$found" -notype 32c _NET_WM_ICON | sed 's/^[^=]*=//' | tr -d ',' |
      awk '{ for (i = 1; i + 1 <= NF; i += 2 + $i * $(i + 1)) printf "%sx%s ", $i, $(i + 1) }'
    echo
    kill -TERM "$pid"
    wait "$pid" || fail "the wizard ended with $?: $(cat "$work/wizard.out")"
  }
  # As installed; from a theme that holds only the installed 48-pixel
  # icon; from a theme without it. Each theme folder has the hicolor theme's
  # index and nothing of the system's own folders, so that a copy of the
  # package installed on this machine is never what the window shows.
  for theme in theme empty-theme; do
    mkdir -p "$work/$theme/icons/hicolor"
    cp /usr/share/icons/hicolor/index.theme "$work/$theme/icons/hicolor/"
  done
  mkdir -p "$work/theme/icons/hicolor/48x48/apps"
  cp "$share/icons/hicolor/48x48/apps/org.example.tarvo.tarvose2.png" "$work/theme/icons/hicolor/48x48/apps"
  for case in "$share:$work/empty-theme|" "$work/theme|48x48 " \
              "$work/empty-theme|16x16 32x32 48x48 64x64 128x128 256x256 "; do
    window=$(XDG_DATA_DIRS=${case%%|*} window_of_wizard)
    grep -qF "\"$wm_class\"" <<<"$window" || fail "WM_CLASS is not $wm_class: $window"
    icons=$(sed -n 2p <<<"$window")
    [ -n "$icons" ] || fail "no icon on the window (XDG_DATA_DIRS=${case%%|*})"
    expected=${case#*|}
    [ -z "$expected" ] || [ "$icons" = "$expected" ] ||
      fail "the window's icons with XDG_DATA_DIRS=${case%%|*} are $icons, not $expected"
  done

  # Dragged by its background, the window follows the mouse while the
  # button is held and stays where it is after a quick click (a touchpad's
  # tap): the window manager must not be left moving it.
  QT_QPA_PLATFORM=xcb "$wizard" >"$work/wizard.out" 2>&1 &
  pid=$! found=
  for try in $(seq 300); do
    for id in $(xprop -root _NET_CLIENT_LIST 2>/dev/null | grep -o '0x[0-9a-f]*'); do
      xprop -id "$id" _NET_WM_PID | grep -q "= $pid\$" && found=$id
    done
    [ -n "$found" ] && break
    sleep 0.1
  done
  [ -n "$found" ] || fail "no window of the wizard: $(cat "$work/wizard.out")"
  corner() {
    xwininfo -id "$found" | awk '/Absolute upper-left X/ { x = $NF }
                                 /Absolute upper-left Y/ { y = $NF } END { print x, y }'
  }
  for try in $(seq 50); do xwininfo -id "$found" | grep -q IsViewable && break; sleep 0.1; done
  read -r x y <<<"$(corner)"
  # A point of the background left of the page, below its border.
  xdotool mousemove $((x + 20)) $((y + 200)) click 1 sleep 0.3 \
    mousemove $((x + 120)) $((y + 260)) sleep 0.5
  [ "$(corner)" = "$x $y" ] || fail "a click on the background left the window moving: $x $y, then $(corner)"
  steps=(mousemove $((x + 20)) $((y + 200)) mousedown 1 sleep 0.1)
  for i in $(seq 25); do steps+=(mousemove $((x + 20 + 2 * i)) $((y + 200 + 2 * i)) sleep 0.02); done
  xdotool "${steps[@]}" sleep 0.2 mouseup 1 sleep 0.5
  read -r to_x to_y <<<"$(corner)"
  # 50 pixels each way, less the first step before the window manager took over.
  [ $((to_x - x)) -ge 46 ] && [ $((to_x - x)) -le 50 ] && [ $((to_y - y)) -ge 46 ] &&
    [ $((to_y - y)) -le 50 ] || fail "a drag by 50, 50 moved the window from $x $y to $to_x $to_y"
  kill -TERM "$pid"
  wait "$pid" || fail "the wizard ended with $?: $(cat "$work/wizard.out")"
fi
# Nothing was written into the installation.
[ -z "$(find "$work/root" -newer "$deb" -type f)" ] || fail "files written into the installation"
echo "Package $(basename "$deb") installs and runs (Depends: $depends)"
