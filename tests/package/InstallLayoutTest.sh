#!/usr/bin/env bash
# The install rules of the package, checked on this build: installed into an empty folder as
# the package installs under /usr, every file lands in its place, the till's links into
# /usr/share lead to real files, nothing lands outside /usr and the installed veskctl runs.
#
#   InstallLayoutTest.sh BUILD_DIR VERSION
set -uo pipefail

build="$1"
version="$2"
root="$(mktemp -d)"
trap 'rm -rf "$root"' EXIT

if ! DESTDIR="$root" cmake --install "$build" --prefix /usr >"$root.log" 2>&1; then
    cat "$root.log" >&2
    rm -f "$root.log"
    echo "FAIL: cmake --install failed" >&2
    exit 1
fi
rm -f "$root.log"

failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

for file in usr/lib/veskpos/veskpos usr/bin/veskctl usr/share/locale/en/LC_MESSAGES/veskpos.mo \
    usr/share/veskpos/Default.postheme usr/share/veskpos/templates/PosBill.rtm \
    usr/share/veskpos/templates/Bill.rtm usr/share/veskpos/db/schema/010_general.sql \
    usr/share/veskpos/db/demo/030_products.sql usr/share/applications/veskpos.desktop \
    usr/share/icons/hicolor/scalable/apps/veskpos.svg usr/share/man/man1/veskctl.1.gz \
    usr/share/doc/veskpos/copyright; do
    [ -f "$root/$file" ] || fail "/$file is not installed"
done
# Links: the till finds its catalogue in <program folder>/Locale and its theme beside it.
for link in usr/bin/veskpos usr/lib/veskpos/Locale usr/lib/veskpos/Default.postheme; do
    [ -L "$root/$link" ] || fail "/$link is not a link"
done
[ "$(readlink -f "$root/usr/bin/veskpos")" = "$(readlink -f "$root/usr/lib/veskpos/veskpos")" ] \
    || fail "/usr/bin/veskpos does not lead to the till"
[ -f "$root/usr/lib/veskpos/Locale/en/LC_MESSAGES/veskpos.mo" ] \
    || fail "the till's Locale link does not reach the catalogue"
[ -f "$root/usr/lib/veskpos/Default.postheme" ] || fail "the theme link leads nowhere"

stray="$(cd "$root" && find . -mindepth 1 -maxdepth 1 ! -name usr)"
[ -z "$stray" ] || fail "installed outside /usr: $stray"
[ -z "$(find "$root/usr/share/veskpos" -name '*.sh')" ] || fail "build scripts are installed"

printed="$("$root/usr/bin/veskctl" --version 2>&1)" || fail "the installed veskctl --version fails"
[ "$printed" = "veskctl $version" ] || fail "veskctl --version printed '$printed'"
gzip -t "$root/usr/share/man/man1/veskctl.1.gz" || fail "the manual page is not gzip data"
if command -v man >/dev/null; then
    man -l "$root/usr/share/man/man1/veskctl.1.gz" >/dev/null 2>&1 || fail "man cannot show the page"
fi
grep -qx 'Exec=veskpos' "$root/usr/share/applications/veskpos.desktop" || fail "desktop entry Exec"
grep -qx 'Icon=veskpos' "$root/usr/share/applications/veskpos.desktop" || fail "desktop entry Icon"
if command -v desktop-file-validate >/dev/null; then
    desktop-file-validate "$root/usr/share/applications/veskpos.desktop" || fail "desktop entry invalid"
fi

[ "$failures" -eq 0 ] || exit 1
echo "install layout: all files in place"
