#!/usr/bin/env bash
# The Debian package: made with cpack in build/ (after scripts/build.sh), unpacked with dpkg -x into a
# scratch root and checked there: the files it must hold, the commands on the PATH, the encoder
# run from the package, a backup recognised by its content, and desktop-file-validate, appstreamcli
# and lintian. Their errors fail the check; their warnings are printed.
# Usage: scripts/test-package.sh [BUILD-FOLDER]   (build/ when not given)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
app=brisken-zuzaror-ezezezeru
jpegenc=bze-jpegenc

fail() {
  echo "test-package: FAIL: $*" >&2
  exit 1
}

[ -f "$build/CMakeCache.txt" ] || fail "$build/ is not configured; run scripts/build.sh first"
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
deb="$build/${app}_${version}_$(dpkg --print-architecture).deb"
rm -f "$deb"
(cd "$build" && cpack -G DEB >cpack.log 2>&1) || { cat "$build/cpack.log"; fail "cpack -G DEB"; }
[ -f "$deb" ] || fail "cpack made no $deb"
echo "test-package: made $deb"

root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
dpkg -x "$deb" "$root/pkg"
pkg="$root/pkg"

# The files the package must hold.
expected=(
  "opt/$app/$app" "opt/$app/jpegenc" "opt/$app/closetry.mdb" "opt/$app/closetry.ini"
  "opt/$app/captions.ini" "opt/$app/captions.de.ini" "opt/$app/captions.fr.ini"
  "opt/$app/captions.es.ini" "opt/$app/captions.ru.ini" "opt/$app/help/index.html"
  "usr/share/applications/$app.desktop" "usr/share/metainfo/$app.metainfo.xml"
  "usr/share/mime/packages/$app.xml" "usr/share/icons/hicolor/scalable/apps/$app.svg"
  "usr/share/man/man1/$app.1.gz" "usr/share/man/man1/$jpegenc.1.gz"
  "usr/share/doc/$app/copyright" "usr/share/doc/$app/changelog.gz"
)
for size in 16 22 24 32 48 64 128 256; do
  expected+=("usr/share/icons/hicolor/${size}x${size}/apps/$app.png")
done
for file in "${expected[@]}"; do
  [ -f "$pkg/$file" ] || fail "the package lacks /$file"
done
for file in "opt/$app/$app" "opt/$app/jpegenc"; do
  [ -x "$pkg/$file" ] || fail "/$file is not executable"
done

# The commands on the PATH lead to the programs in the installation folder.
for pair in "$app:$app" "$jpegenc:jpegenc"; do
  command=${pair%%:*}
  target=$(readlink "$pkg/usr/bin/$command") || fail "/usr/bin/$command is not a link"
  [ "$target" = "/opt/$app/${pair##*:}" ] || fail "/usr/bin/$command leads to $target"
done

# Dependencies come from the libraries the programs link.
depends=$(dpkg-deb -f "$deb" Depends)
for library in libqt6widgets6 libqt6printsupport6 libsqlite3-0 libc6; do
  [[ "$depends" == *"$library"* ]] || fail "Depends lacks $library: $depends"
done
echo "test-package: Depends: $depends"

# The encoder runs from the package: the package's own 16-pixel icon becomes a JPEG file.
"$pkg/opt/$app/jpegenc" --quality 90 "$pkg/usr/share/icons/hicolor/16x16/apps/$app.png" "$root/icon.jpg" ||
  fail "the packaged encoder"
[ "$(head -c 2 "$root/icon.jpg" | od -An -tx1 | tr -d ' \n')" = "ffd8" ] || fail "the packaged encoder wrote no JPEG file"

# A backup is recognised by its content under any name, with the package's MIME type beside the
# system's types (as update-mime-database builds them on the target system).
mkdir -p "$root/share/mime/packages"
cp /usr/share/mime/packages/freedesktop.org.xml "$pkg/usr/share/mime/packages/$app.xml" "$root/share/mime/packages/"
update-mime-database "$root/share/mime" >/dev/null 2>&1 || fail "update-mime-database"
cp "$pkg/opt/$app/closetry.mdb" "$root/backup.bkp"
cp "$pkg/opt/$app/closetry.mdb" "$root/backup-renamed.dat"
# Another program's SQLite file: the header without the program's application id.
printf 'SQLite format 3\0' >"$root/other.data"
head -c 4096 /dev/zero >>"$root/other.data"
for pair in "backup.bkp:application/x-$app-backup" "backup-renamed.dat:application/x-$app-backup" \
  "other.data:application/vnd.sqlite3"; do
  file=${pair%%:*}
  type=$(XDG_DATA_HOME="$root/none" XDG_DATA_DIRS="$root/share" gio info -a standard::content-type "$root/$file" |
    sed -n 's/^ *standard::content-type: //p')
  [ "$type" = "${pair#*:}" ] || fail "$file is taken for $type, not ${pair#*:}"
done

# The desktop's and the distribution's own checks.
desktop-file-validate "$pkg/usr/share/applications/$app.desktop" || fail "desktop-file-validate"
appstream=$(appstreamcli validate --no-net "$pkg/usr/share/metainfo/$app.metainfo.xml" 2>&1 || true)
echo "$appstream" | sed 's/^/test-package: appstreamcli: /'
if echo "$appstream" | grep -q '^E:'; then fail "appstreamcli validate"; fi
lintian=$(lintian --allow-root --fail-on error "$deb" 2>&1) || { echo "$lintian"; fail "lintian"; }
[ -z "$lintian" ] || echo "$lintian" | sed 's/^/test-package: lintian: /'
echo "test-package: the package passes its checks"
