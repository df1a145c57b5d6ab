#!/usr/bin/env bash
# Makes the pages' folder from one build of the browser program:
#
#   tools/web-site.sh FROM TO
#
# FROM holds what the web build made (build-web/wasm/bin): tarvo.js,
# tarvo.wasm and tarvo.data (the one program the three pages start), the
# three pages proto_a.html, proto_b.html, proto_c.html configured from
# web/shell.html, and the icons icon-192.png, icon-512.png and
# icon-maskable-512.png. TO gets:
#
#   tarvo.<hash>.js, .wasm, .data   the program's files, each named by the hash of its
#                                   content, so that a page and the files it names are
#                                   always of one build, and every browser cache may keep
#                                   them for good
#   the same with .gz               gzipped: the pages unpack them themselves, so that a
#                                   server that compresses nothing sends a third as much
#   proto_*.html, index.html        the pages, naming those files
#   proto_*.webmanifest, icons      what makes a page installable
#   sw.js                           the service worker, with this build's version and lists
#
# and loses the program files of earlier builds. The same FROM always makes
# the same TO.
set -euo pipefail

if [ $# -ne 2 ] || [ ! -f "$1/tarvo.wasm" ]; then
  echo "usage: $0 FROM TO (FROM: the web build's bin folder, with tarvo.js, tarvo.wasm, tarvo.data)" >&2
  exit 2
fi
root=$(cd "$(dirname "$0")/.." && pwd)
from=$(cd "$1" && pwd)
mkdir -p "$2"
to=$(cd "$2" && pwd)
programs=(proto_a proto_b proto_c)

hash_of() { sha256sum "$@" | cut -c1-12; }

# The program's files under their content's names, raw and gzipped.
declare -A named
for ext in js wasm data; do
  named[$ext]=tarvo.$(hash_of "$from/tarvo.$ext").$ext
  if [ ! -f "$to/${named[$ext]}.gz" ] || ! cmp -s "$from/tarvo.$ext" "$to/${named[$ext]}"; then
    cp "$from/tarvo.$ext" "$to/${named[$ext]}.tmp"
    gzip -9 -n -c "$from/tarvo.$ext" >"$to/${named[$ext]}.gz.tmp"
    mv "$to/${named[$ext]}.tmp" "$to/${named[$ext]}"
    mv "$to/${named[$ext]}.gz.tmp" "$to/${named[$ext]}.gz"
  fi
done
store=$(cat "$from/tarvo.js" "$from/tarvo.wasm" "$from/tarvo.data" | hash_of)
for old in "$to"/tarvo.*.js "$to"/tarvo.*.wasm "$to"/tarvo.*.data "$to"/tarvo.*.gz; do
  [ -e "$old" ] || continue
  case "${old##*/}" in
    "${named[js]}" | "${named[js]}.gz" | "${named[wasm]}" | "${named[wasm]}.gz" | "${named[data]}" | "${named[data]}.gz") ;;
    *) rm -f "$old" ;;
  esac
done

# The pages, their manifests, the index and the icons.
small=("index.html")
for program in "${programs[@]}"; do
  sed -e "s/%TARVO_SITE_JS%/${named[js]}/" -e "s/%TARVO_SITE_WASM%/${named[wasm]}/" \
    -e "s/%TARVO_SITE_DATA%/${named[data]}/" -e "s/%TARVO_SITE_STORE%/$store/" \
    "$from/$program.html" >"$to/$program.html"
  sed "s/@PROGRAM@/$program/g" "$root/web/manifest.webmanifest" >"$to/$program.webmanifest"
  small+=("$program.html" "$program.webmanifest")
done
cp "$root/web/index.html" "$to/index.html"
icons=(icon-192.png icon-512.png icon-maskable-512.png)
for icon in "${icons[@]}"; do
  cp "$from/$icon" "$to/$icon"
done

# The worker: a new version whenever any file it serves changes.
program_files=()
for ext in js wasm data; do
  program_files+=("${named[$ext]}" "${named[$ext]}.gz")
done
version=$(cd "$to" && cat "${small[@]}" "${icons[@]}" "${program_files[@]}" | hash_of)
quoted() { printf "'%s', " "$@" | sed 's/, $//'; }
sed -e "s/%TARVO_SITE_VERSION%/$version/" -e "s/%TARVO_SITE_STORE%/$store/" \
  -e "s/%TARVO_SITE_SMALL%/'.\/', $(quoted "${small[@]}")/" \
  -e "s/%TARVO_SITE_PROGRAM%/$(quoted "${program_files[@]}" "${icons[@]}")/" \
  "$root/web/sw.js" >"$to/sw.js"

echo "== pages: build $version in ${to}: what a visitor downloads (raw / gzipped, KB)"
for file in "${programs[0]}.html" "${named[js]}" "${named[wasm]}" "${named[data]}"; do
  if [ -f "$to/$file.gz" ]; then
    echo "   $file: $(($(stat -c %s "$to/$file") / 1024)) / $(($(stat -c %s "$to/$file.gz") / 1024))"
  else
    echo "   $file: $(($(stat -c %s "$to/$file") / 1024)) / $(($(gzip -9 -c "$to/$file" | wc -c) / 1024))"
  fi
done
