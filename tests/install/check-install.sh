#!/usr/bin/env bash
# Installs the build into a temporary prefix, as a package or a user would, and checks what
# the desktop gets: the program, a menu entry the desktop accepts, AppStream metadata that
# validates, the file types with their patterns, and the icon in every size.
#   check-install.sh BUILD_DIR
set -euo pipefail
build=$1
id=org.example.Ondaviva
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT

failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

cmake --install "$build" --prefix "$prefix" >/dev/null
share=$prefix/share

[ -x "$prefix/bin/ondaviva" ] || fail "bin/ondaviva is missing or not executable"

desktop=$share/applications/$id.desktop
if [ -f "$desktop" ]; then
    desktop-file-validate "$desktop" || fail "desktop-file-validate rejects $desktop"
    grep -qx 'Name=Ondaviva' "$desktop" || fail "no Name=Ondaviva"
    grep -qx 'Comment=Valutazione del campo elettrico delle antenne sulle planimetrie' \
        "$desktop" || fail "no Italian Comment"
    grep -qE '^Exec=ondaviva %f$' "$desktop" || fail "Exec does not start ondaviva with %f"
    grep -qx "Icon=$id" "$desktop" || fail "the icon is not $id"
    categories=$(sed -n 's/^Categories=//p' "$desktop")
    for c in Science Engineering; do
        [[ ";$categories" == *";$c;"* ]] || fail "Categories lacks $c"
    done
    mimetypes=$(sed -n 's/^MimeType=//p' "$desktop")
    for t in application/x-ondaviva-antenna application/x-planet-antenna-pattern \
        application/x-ondaviva-site; do
        [[ ";$mimetypes" == *";$t;"* ]] || fail "MimeType lacks $t"
    done
else
    fail "share/applications/$id.desktop is missing"
fi

metainfo=$share/metainfo/$id.metainfo.xml
if [ -f "$metainfo" ]; then
    appstreamcli validate --no-net --strict --pedantic "$metainfo" \
        || fail "appstreamcli rejects $metainfo"
    grep -q "<launchable type=\"desktop-id\">$id.desktop</launchable>" "$metainfo" \
        || fail "the metainfo does not launch $id.desktop"
    grep -q '<summary xml:lang="it">' "$metainfo" || fail "no Italian summary"
    grep -q '<p xml:lang="it">' "$metainfo" || fail "no Italian description"
else
    fail "share/metainfo/$id.metainfo.xml is missing"
fi

mime=$share/mime/packages/$id.xml
if [ -f "$mime" ]; then
    xmllint --noout "$mime" || fail "$mime is not well-formed"
    # The types as the desktop will know them (lines weight:type:pattern), compiled from the
    # installed package alone.
    update-mime-database "$share/mime" >/dev/null 2>&1
    for glob in 'application/x-ondaviva-antenna:*.ant' 'application/x-planet-antenna-pattern:*.msi' \
        'application/x-planet-antenna-pattern:*.pln' 'application/x-ondaviva-site:*.ondaviva'; do
        awk -F: -v g="$glob" '$2 ":" $3 == g { found = 1 } END { exit !found }' \
            "$share/mime/globs2" || fail "no pattern $glob"
    done
    grep -qx 'application/x-ondaviva-site application/json' "$share/mime/subclasses" \
        || fail "a site file is not JSON"
else
    fail "share/mime/packages/$id.xml is missing"
fi

# A PNG's width and height are the big-endian numbers at bytes 16 to 23.
for size in 16 32 48 64 128 256; do
    png=$share/icons/hicolor/${size}x${size}/apps/$id.png
    if [ -f "$png" ]; then
        read -r w h < <(od -An -tu1 -j16 -N8 "$png" \
            | awk '{print $1*16777216+$2*65536+$3*256+$4, $5*16777216+$6*65536+$7*256+$8}')
        [ "$w $h" = "$size $size" ] || fail "$png is ${w}x$h"
    else
        fail "no ${size}x$size icon"
    fi
done
svg=$share/icons/hicolor/scalable/apps/$id.svg
if [ -f "$svg" ]; then
    xmllint --noout "$svg" || fail "$svg is not well-formed"
else
    fail "no scalable icon"
fi

[ "$failures" -eq 0 ] || { echo "$failures failures" >&2; exit 1; }
echo "installed files check out"
