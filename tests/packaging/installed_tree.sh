#!/usr/bin/env bash
# installed_tree.sh BUILD SCRATCH VERSION gui|nogui UNINSTALL_SCRIPT
# Installs BUILD under SCRATCH/root (prefix /usr), checks what a user and the
# desktop read there, then uninstalls and checks that every file is gone.
set -uo pipefail
build=$1 scratch=$2 version=$3 gui=$4 uninstall=$5
root=$scratch/root
usr=$root/usr
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# The install rewrites the build's manifest: keep a real install's one.
manifest=$build/install_manifest.txt
saved=""
if [ -f "$manifest" ]; then saved=$scratch.manifest; cp "$manifest" "$saved"; fi
restore() { if [ -n "$saved" ]; then mv "$saved" "$manifest"; else rm -f "$manifest"; fi; }
trap restore EXIT

rm -rf "$scratch" && mkdir -p "$scratch"
DESTDIR=$root cmake --install "$build" --prefix /usr >"$scratch/install.log" 2>&1 \
  || { cat "$scratch/install.log"; echo "FAIL: cmake --install"; exit 1; }

expected=(bin/petrilab-cli share/man/man1/petrilab-cli.1.gz share/bash-completion/completions/petrilab-cli
  share/zsh/vendor-completions/_petrilab-cli share/doc/petrilab/copyright)
if [ "$gui" = gui ]; then
  expected+=(bin/petrilab share/man/man1/petrilab.1.gz
    share/applications/org.petrilab.petrilab.desktop
    share/icons/hicolor/scalable/apps/org.petrilab.petrilab.svg
    share/metainfo/org.petrilab.petrilab.metainfo.xml
    share/mime/packages/petrilab.xml)
fi
for f in "${expected[@]}"; do
  [ -s "$usr/$f" ] || fail "$f is not installed"
done
for f in bin/petrilab-cli bin/petrilab; do
  [ -e "$usr/$f" ] && { [ -x "$usr/$f" ] || fail "$f is not executable"; }
done
# Nothing beyond what a user runs or reads: no libraries, headers or tests.
unexpected=$(cd "$usr" && find . -type f | sed 's|^\./||' | grep -vxF -f <(printf '%s\n' "${expected[@]}"))
[ -z "$unexpected" ] || fail "installed but not expected: $unexpected"

cli=$usr/bin/petrilab-cli
[ "$("$cli" --version)" = "petrilab-cli $version" ] || fail "petrilab-cli --version: $("$cli" --version 2>&1)"
subcommands=$("$cli" --help | awk '/^Subcommands:/ {on = 1; next} on && /^  [a-z]/ {print $1; next} on {on = 0}')
[ -n "$subcommands" ] || fail "petrilab-cli --help lists no subcommands"

# The manual page has each subcommand and each option it lists; completing
# "--" after a subcommand offers those options.
page=$scratch/petrilab-cli.1
gzip -dc "$usr/share/man/man1/petrilab-cli.1.gz" >"$page" || fail "petrilab-cli.1.gz is not gzip"
grep -q "petrilab $version" "$page" || fail "petrilab-cli.1 does not name version $version"
for sub in $subcommands; do
  grep -qx "\.SS $sub" "$page" || fail "petrilab-cli.1 has no section for $sub"
  options=$("$cli" "$sub" --help | grep -oE -- '^  (-[a-z],)?--[a-z0-9-]+' | sed -E 's/^  (-[a-z],)?//')
  offered=$(bash -c 'source "$1"; COMP_WORDS=("$2" "$3" --); COMP_CWORD=2; _petrilab_cli; printf "%s\n" "${COMPREPLY[@]}"' \
    _ "$usr/share/bash-completion/completions/petrilab-cli" "$cli" "$sub")
  for option in $options; do
    grep -qF -- "${option//-/\\-}" "$page" || fail "petrilab-cli.1 does not name $sub $option"
    grep -qxF -- "$option" <<<"$offered" || fail "completion of '$sub --' does not offer $option"
  done
done
offered=$(bash -c 'source "$1"; COMP_WORDS=("$2" ""); COMP_CWORD=1; _petrilab_cli; printf "%s\n" "${COMPREPLY[@]}"' \
  _ "$usr/share/bash-completion/completions/petrilab-cli" "$cli")
for sub in $subcommands; do
  grep -qxF "$sub" <<<"$offered" || fail "completion of the first word does not offer $sub"
done

if [ "$gui" = gui ]; then
  app=$usr/bin/petrilab
  [ "$("$app" --version)" = "petrilab $version" ] || fail "petrilab --version: $("$app" --version 2>&1)"
  gzip -dc "$usr/share/man/man1/petrilab.1.gz" >"$scratch/petrilab.1" || fail "petrilab.1.gz is not gzip"
  for option in $("$app" --help | grep -oE -- '--[a-z-]+' | sort -u); do
    grep -qF -- "${option//-/\\-}" "$scratch/petrilab.1" || fail "petrilab.1 does not name $option"
  done

  desktop=$usr/share/applications/org.petrilab.petrilab.desktop
  metainfo=$usr/share/metainfo/org.petrilab.petrilab.metainfo.xml
  desktop-file-validate "$desktop" || fail "desktop-file-validate $desktop"
  appstreamcli validate --no-net "$metainfo" || fail "appstreamcli validate $metainfo"
  grep -q "<release version=\"$version\"" "$metainfo" || fail "the metainfo's release is not $version"
  icon=$(sed -n 's/^Icon=//p' "$desktop")
  [ -s "$usr/share/icons/hicolor/scalable/apps/$icon.svg" ] || fail "no scalable icon named $icon"
  python3 -c 'import sys, xml.etree.ElementTree as E; E.parse(sys.argv[1])' \
    "$usr/share/icons/hicolor/scalable/apps/$icon.svg" || fail "the icon is not well-formed XML"

  # The file types register with the MIME database, and the desktop entry
  # and the metainfo name exactly the types defined.
  mkdir -p "$scratch/mime/packages" && cp "$usr/share/mime/packages/petrilab.xml" "$scratch/mime/packages/"
  update-mime-database "$scratch/mime" || fail "update-mime-database rejects petrilab.xml"
  for glob in '*.petrilab.json' '*.pnml'; do
    grep -qF ":$glob" "$scratch/mime/globs2" 2>/dev/null || fail "the MIME database has no glob $glob"
  done
  defined=$(grep -o '<mime-type type="[^"]*"' "$usr/share/mime/packages/petrilab.xml" | cut -d'"' -f2 | sort)
  listed=$(sed -n 's/^MimeType=//p' "$desktop" | tr ';' '\n' | sed '/^$/d' | sort)
  provided=$(grep -o '<mediatype>[^<]*' "$metainfo" | cut -d'>' -f2 | sort)
  [ "$defined" = "$listed" ] || fail "the desktop entry lists '$listed', the MIME file defines '$defined'"
  [ "$defined" = "$provided" ] || fail "the metainfo provides '$provided', the MIME file defines '$defined'"
fi

# Uninstall over the manifest this install wrote: every file goes.
DESTDIR=$root cmake -DMANIFEST="$manifest" -P "$uninstall" >"$scratch/uninstall.log" 2>&1 \
  || { cat "$scratch/uninstall.log"; fail "the uninstall script"; }
left=$(find "$root" -type f)
[ -z "$left" ] || fail "left after uninstall: $left"

if [ "$failures" -ne 0 ]; then
  echo "$failures check(s) failed"
  exit 1
fi
echo "installed tree: all checks passed"
