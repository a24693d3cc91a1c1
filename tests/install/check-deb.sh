#!/usr/bin/env bash
# Builds the Debian package of the build and checks its control data and contents: what the
# program needs at run time is declared, libraries and plugins alike, and the files land
# under /usr.
#   check-deb.sh BUILD_DIR
set -euo pipefail
build=$1
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT

failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

cpack -G DEB --config "$build/CPackConfig.cmake" -B "$out" >/dev/null
debs=("$out"/ondaviva_*.deb)
[ -f "${debs[0]}" ] || { echo "FAIL: cpack made no ondaviva_*.deb" >&2; exit 1; }
deb=${debs[0]}

field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = ondaviva ] || fail "the package is not called ondaviva"
[ -n "$(field Maintainer)" ] || fail "no maintainer"
[ -n "$(field Section)" ] || fail "no section"
[ -n "$(field Description)" ] || fail "no description"
depends=$(field Depends)
for p in libqt6core6 libqt6gui6 libqt6widgets6 libqt6printsupport6 qt6-qpa-plugins \
    qt6-image-formats-plugins qt6-translations-l10n fonts-dejavu-core; do
    [[ ", $depends," == *", $p"[\ ,]* ]] || fail "Depends lacks $p: $depends"
done

contents=$(dpkg-deb -c "$deb" | awk '{print $6}')
for f in ./usr/bin/ondaviva ./usr/share/applications/org.example.Ondaviva.desktop \
    ./usr/share/metainfo/org.example.Ondaviva.metainfo.xml \
    ./usr/share/mime/packages/org.example.Ondaviva.xml \
    ./usr/share/icons/hicolor/256x256/apps/org.example.Ondaviva.png \
    ./usr/share/icons/hicolor/scalable/apps/org.example.Ondaviva.svg \
    ./usr/share/doc/ondaviva/copyright; do
    grep -qx -- "$f" <<<"$contents" || fail "the package lacks $f"
done

[ "$failures" -eq 0 ] || { echo "$failures failures" >&2; exit 1; }
echo "package $(basename "$deb") checks out"
