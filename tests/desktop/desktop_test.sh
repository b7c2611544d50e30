#!/bin/sh
# Checks of the installed tree and of the Debian package, one per ctest test:
#   desktop_test.sh install BUILD PREFIX      cmake --install into a fresh PREFIX
#   desktop_test.sh files PREFIX LIST         every file of LIST in place, nothing else
#   desktop_test.sh validate PREFIX           the validators and the entry's cross-references
#   desktop_test.sh mime PREFIX FILE TYPE     FILE is of TYPE with PREFIX's MIME package, not without
#   desktop_test.sh program PREFIX            the installed programs start and take arguments
#   desktop_test.sh package BUILD DIR LIST    the two .debs built in DIR hold every file of LIST
#   desktop_test.sh lintian DIR SOURCE        Debian's checker finds no error or warning in DIR's .debs
#   desktop_test.sh manual DIR BUILD          each manual page renders and says what --help says
#   desktop_test.sh dpkg DIR                  as root: both packages install, work and remove cleanly
set -eu

fail() { echo "FAIL: $*" >&2; exit 1; }

# Every path of LIST (relative to the prefix) is below ROOT, and ROOT holds no
# other file; icons are of the size their folder names.
check_files() {
  root=$1 list=$2
  while IFS= read -r f; do
    [ -n "$f" ] || continue
    [ -s "$root/$f" ] || fail "missing or empty: $f"
    case $f in
      */bin/*|bin/*) [ -x "$root/$f" ] || fail "not executable: $f" ;;
      */icons/hicolor/*x*/*.png)
        size=${f#*/icons/hicolor/}; size=${size%%x*}
        # The width and height of a PNG: big-endian words at bytes 16 and 20.
        set -- $(od -An -tu1 -j16 -N8 "$root/$f")
        w=$(( ($1 << 24) + ($2 << 16) + ($3 << 8) + $4 ))
        h=$(( ($5 << 24) + ($6 << 16) + ($7 << 8) + $8 ))
        [ "$w" = "$size" ] && [ "$h" = "$size" ] || fail "$f is ${w}x$h" ;;
      *.svg) grep -q '<svg' "$root/$f" || fail "no SVG: $f" ;;
    esac
  done < "$list"
  extra=$(cd "$root" && find . -type f | sed 's|^\./||' | sort | comm -23 - "$(sorted "$list")")
  [ -z "$extra" ] || fail "files nobody asked for: $extra"
}

sorted() { grep -v '^$' "$1" | sort > "$1.sorted"; echo "$1.sorted"; }

# The words of standard input, one a line, each once.
words() { tr -s ' \n' '\n\n' | grep -v '^$' | sort -u; }

# The value of KEY in the [Desktop Entry] group.
entry() { sed -n "s/^$2=//p" "$1" | head -n 1; }

case $1 in
install)
  rm -rf "$3"
  cmake --install "$2" --prefix "$3" >/dev/null
  ;;
files)
  check_files "$2" "$3"
  ;;
validate)
  prefix=$2
  desktop=$(ls "$prefix"/share/applications/*.desktop)
  metainfo=$(ls "$prefix"/share/metainfo/*.metainfo.xml)
  desktop-file-validate "$desktop" || fail "desktop-file-validate"
  # --no-net: nothing is fetched; any warning or error fails.
  appstreamcli validate --pedantic --no-net "$metainfo" || fail "appstreamcli validate"
  id=$(basename "$desktop" .desktop)
  grep -q "<id>$id</id>" "$metainfo" || fail "metainfo id is not $id"
  grep -q "<launchable type=\"desktop-id\">$id.desktop</launchable>" "$metainfo" || fail "launchable"
  [ "$(entry "$desktop" Icon)" = "$id" ] || fail "Icon is not $id"
  [ -f "$prefix/share/icons/hicolor/scalable/apps/$id.svg" ] || fail "no icon $id"
  [ "$(entry "$desktop" Exec)" = "musalbum %f" ] || fail "Exec"
  for program in "$prefix"/bin/*; do
    grep -q "<binary>$(basename "$program")</binary>" "$metainfo" || fail "metainfo lacks $program"
  done
  [ -x "$prefix/bin/$(entry "$desktop" TryExec)" ] || fail "TryExec names no installed program"
  # The entry, the metainfo and the MIME package name one type, whose icon is installed.
  type=$(sed -n 's/.*<mime-type type="\([^"]*\)".*/\1/p' "$prefix"/share/mime/packages/*.xml)
  [ "$(entry "$desktop" MimeType)" = "$type;" ] || fail "MimeType is not $type"
  grep -q "<mediatype>$type</mediatype>" "$metainfo" || fail "metainfo mediatype"
  icon=$(echo "$type" | tr / -)
  [ -f "$prefix/share/icons/hicolor/scalable/mimetypes/$icon.svg" ] || fail "no icon $icon"
  ;;
mime)
  prefix=$2 file=$3 want=$4
  scratch=$(mktemp -d)
  trap 'rm -rf "$scratch"' EXIT
  ours=$(ls "$prefix"/share/mime/packages/*.xml)
  # Two databases from Debian's MIME packages (without ours, should this
  # machine have the program installed): as they are, and with our package.
  for db in debian ours; do
    mkdir -p "$scratch/$db/mime/packages"
    for p in /usr/share/mime/packages/*.xml; do
      [ "$(basename "$p")" = "$(basename "$ours")" ] || cp "$p" "$scratch/$db/mime/packages/"
    done
  done
  cp "$ours" "$scratch/ours/mime/packages/"
  mkdir -p "$scratch/home"
  # No fsync of the scratch databases: they are thrown away.
  export XDG_DATA_HOME="$scratch/home" XDG_CURRENT_DESKTOP= PKGSYSTEM_ENABLE_FSYNC=0
  for db in debian ours; do
    update-mime-database "$scratch/$db/mime"
    gio=$(XDG_DATA_DIRS="$scratch/$db" gio info -a standard::content-type "$file" |
          sed -n 's/.*standard::content-type: //p')
    xdg=$(XDG_DATA_DIRS="$scratch/$db" xdg-mime query filetype "$file")
    if [ $db = debian ]; then
      # Nothing of Debian's claims the name.
      [ "$gio" != "$want" ] && [ "$xdg" != "$want" ] || fail "Debian's database names $file $want"
    else
      [ "$gio" = "$want" ] || fail "gio says $gio"
      [ "$xdg" = "$want" ] || fail "xdg-mime says $xdg"
    fi
  done
  ;;
program)
  prefix=$2
  # The usage needs no display.
  out=$(env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM=xcb LC_ALL=C.UTF-8 "$prefix/bin/musalbum" --help) ||
    fail "musalbum --help exits non-zero"
  echo "$out" | grep -q "^Usage: musalbum \[ALBUM_FILE\]" || fail "no usage: $out"
  out=$(env -u DISPLAY -u WAYLAND_DISPLAY LC_ALL=ru_RU.UTF-8 "$prefix/bin/musalbum" -h) || fail "musalbum -h"
  echo "$out" | grep -q "^Запуск: musalbum" || fail "no Russian usage: $out"
  # A wrong option is named, also without a display (Qt is not started for it).
  status=0
  err=$(env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM=xcb LC_ALL=C.UTF-8 \
    "$prefix/bin/musalbum" --no-such-option 2>&1 >/dev/null) || status=$?
  [ "$status" = 2 ] || fail "a wrong option exits with $status"
  echo "$err" | grep -q "^musalbum: unknown option '--no-such-option'" || fail "the wrong option not named: $err"
  status=0
  "$prefix/bin/musalbum-build" 2>/dev/null || status=$?
  [ "$status" != 0 ] && [ "$status" -lt 126 ] || fail "musalbum-build does not run ($status)"
  # View's program lies where the installed musalbum looks for it, and shows a page.
  preview="$prefix/bin/../libexec/musalbum/musalbum-preview"
  [ -x "$preview" ] || fail "no $preview"
  work=$(mktemp -d)
  echo '<html><title>page</title></html>' > "$work/index.htm"
  "$preview" "$work/index.htm" > "$work/out" 2>/dev/null &
  pid=$!
  for _ in $(seq 600); do grep -q '^loaded file://.*/index.htm$' "$work/out" && break; sleep 0.1; done
  kill $pid 2>/dev/null || true
  wait $pid 2>/dev/null || true
  grep -q '^loaded file://.*/index.htm$' "$work/out" || fail "the preview shows no page: $(cat "$work/out")"
  rm -rf "$work"
  ;;
package)
  build=$2 dir=$3 list=$4
  rm -rf "$dir"
  mkdir -p "$dir"
  cpack -G DEB --config "$build/CPackConfig.cmake" -B "$dir" >/dev/null
  [ "$(ls "$dir"/*.deb | wc -l)" = 2 ] || fail "not two packages: $(ls "$dir")"
  tools=$(ls "$dir"/musalbum-tools_*.deb) window=$(ls "$dir"/musalbum_*.deb)
  [ "$(dpkg-deb -f "$tools" Package)" = musalbum-tools ] || fail "package name of $tools"
  [ "$(dpkg-deb -f "$window" Package)" = musalbum ] || fail "package name of $window"
  version=$(dpkg-deb -f "$window" Version)
  depends=$(dpkg-deb -f "$window" Depends)
  for lib in "musalbum-tools (= $version)" libqt6widgets6 libqt6webenginewidgets6 libc6; do
    echo "$depends" | grep -qF "$lib" || fail "musalbum's Depends lacks $lib: $depends"
  done
  # The tools stand without Qt's windows and its browser engine.
  depends=$(dpkg-deb -f "$tools" Depends)
  echo "$depends" | grep -q libc6 || fail "musalbum-tools' Depends lacks libc6: $depends"
  ! echo "$depends" | grep -qi 'qt6' || fail "musalbum-tools depends on Qt: $depends"
  ! dpkg-deb -c "$tools" | grep -q 'usr/bin/musalbum$' || fail "the window is in musalbum-tools"
  dpkg-deb -x "$tools" "$dir/root"
  dpkg-deb -x "$window" "$dir/root"
  check_files "$dir/root/usr" "$list"
  [ -z "$(cd "$dir/root" && find . -type f ! -path './usr/*')" ] || fail "files outside /usr"
  ;;
lintian)
  dir=$2 source=$3
  # Every override has its reason: a comment line right above it.
  awk '/^#/ { reason = 1; next } /^[^#[:space:]]/ { if (!reason) { print; bad = 1 } reason = 0 }
       END { exit bad }' "$source/packaging/lintian-overrides" || fail "an override without its reason"
  lintian --pedantic -I --tag-display-limit 0 --allow-root --fail-on none "$dir"/*.deb > "$dir/lintian.txt" ||
    fail "lintian did not run"
  cat "$dir/lintian.txt"
  ! grep -E '^(E|W): ' "$dir/lintian.txt" || fail "lintian reports errors or warnings"
  # The hardening and the stripping, which lintian only notes.
  ! grep -E '^I: .*(hardening-no-|binary-has-unneeded-section|unused-override|mismatched-override)' \
    "$dir/lintian.txt" || fail "lintian notes missing hardening or stripping, or a stale override"
  # The changelog's newest entry is the package's version, and the metainfo's newest release.
  deb=$(ls "$dir"/musalbum_*.deb)
  version=$(dpkg-deb -f "$deb" Version)
  top=$(sed -n '1s/^musalbum (\([^)]*\)).*/\1/p' "$source/packaging/changelog")
  [ "$top" = "$version" ] || fail "the changelog's newest entry is $top, the package's $version"
  dpkg-deb -x "$deb" "$dir/lintian-root"
  dpkg-deb -x "$(ls "$dir"/musalbum-tools_*.deb)" "$dir/lintian-root"
  for package in musalbum musalbum-tools; do
    zcat "$dir/lintian-root/usr/share/doc/$package/changelog.gz" | cmp - "$source/packaging/changelog" ||
      fail "packaged changelog of $package"
  done
  grep -q "<release version=\"$version\"" "$dir"/lintian-root/usr/share/metainfo/*.metainfo.xml ||
    fail "no release $version in the metainfo"
  ;;
manual)
  dir=$2 build=$3
  root=$dir/manual-root
  rm -rf "$root"
  for deb in "$dir"/*.deb; do dpkg-deb -x "$deb" "$root"; done
  version=$(dpkg-deb -f "$(ls "$dir"/musalbum_*.deb)" Version)
  for program in "$root"/usr/bin/*; do
    name=$(basename "$program")
    tool=$build/$name
    [ -x "$tool" ] || tool=$build/tools/$name
    out=$(env -u DISPLAY -u WAYLAND_DISPLAY "$tool" --version) || fail "$name --version exits non-zero"
    [ "$out" = "$name $version" ] || fail "$name --version says: $out"
    for lang in en ru; do
      page=$root/usr/share/man/man1/$name.1.gz
      [ $lang = en ] || page=$root/usr/share/man/$lang/man1/$name.1.gz
      [ -f "$page" ] || fail "no manual $page"
      # No hyphenation or justification: the words stay as they are.
      text=$(LC_ALL=C.UTF-8 MANWIDTH=100 man --warnings --nh --nj -l "$page" 2> "$dir/man-warnings.txt") ||
        fail "man -l $page"
      [ ! -s "$dir/man-warnings.txt" ] || fail "$page: $(cat "$dir/man-warnings.txt")"
      echo "$text" | grep -q "^ *$name - " || fail "$page has no NAME line"
      # Every word --help prints, headings aside, is in the manual.
      env -u DISPLAY -u WAYLAND_DISPLAY LC_ALL=$lang "$tool" --help > "$dir/help.txt" || fail "$name --help"
      [ $lang = en ] || grep -q '^Запуск: ' "$dir/help.txt" || fail "$name --help is not in Russian"
      echo "$text" | words > "$dir/manual-words.txt"
      missing=$(sed -E 's/^(Usage|Запуск)://; /^[^ ].*:$/d' "$dir/help.txt" | words |
                comm -23 - "$dir/manual-words.txt" | tr '\n' ' ')
      [ -z "$missing" ] || fail "$page lacks words of $name --help: $missing"
    done
  done
  ;;
dpkg)
  dir=$2
  [ "$(id -u)" = 0 ] || { echo "not root: the packages are not installed here"; exit 77; }
  # A machine that has the program installed keeps it: nothing of its own is touched.
  for package in musalbum musalbum-tools; do
    ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q installed ||
      { echo "$package is installed on this machine"; exit 77; }
  done
  # As the README says: apt-get with the two files (every dependency is here already: nothing is fetched).
  apt-get install -y -q "$dir"/musalbum-tools_*.deb > "$dir/dpkg.txt" 2>&1 ||
    { cat "$dir/dpkg.txt"; fail "musalbum-tools did not install"; }
  /usr/bin/musalbum-build --version | grep -q '^musalbum-build ' || fail "the installed musalbum-build"
  apt-get install -y -q "$dir"/musalbum_*.deb >> "$dir/dpkg.txt" 2>&1 ||
    { cat "$dir/dpkg.txt"; dpkg -r musalbum-tools; fail "musalbum did not install"; }
  env -u DISPLAY -u WAYLAND_DISPLAY /usr/bin/musalbum --version | grep -q '^musalbum ' || fail "the installed musalbum"
  files=$(dpkg -L musalbum musalbum-tools | while IFS= read -r f; do [ -f "$f" ] && echo "$f"; done)
  # The window needs the tools: they cannot go while it stays.
  ! dpkg -r musalbum-tools >> "$dir/dpkg.txt" 2>&1 || fail "musalbum-tools removed under musalbum"
  apt-get remove -y -q musalbum musalbum-tools >> "$dir/dpkg.txt" 2>&1 || { cat "$dir/dpkg.txt"; fail "removal"; }
  for f in $files; do [ ! -e "$f" ] || fail "left after removal: $f"; done
  ;;
*)
  fail "unknown check $1"
  ;;
esac
