#!/usr/bin/env bash
# Lighthouse's audits of the pages as a phone sees them (its mobile
# settings: a mid-range phone's screen, its simulated slow 4G and CPU), on
# build-web/ served by python3 -m http.server, as the docs suggest:
#
#   tools/lighthouse.sh [PAGE...]     default: proto_a.html proto_c.html index.html
#
# TARVO_WEB_DIR serves another folder of pages (an earlier build's, to
# compare); the reports then go there.
# Lighthouse comes from the npm registry at the version that
# tools/lighthouse/package-lock.json fixes and drives Debian's Chromium
# (/usr/bin/chromium, or $CHROMIUM); it downloads no browser. Prints each
# category's score, the blocking time and the main thread's longest tasks;
# the whole reports go to build-web/lighthouse/. Builds the pages first
# when they are not there. Not part of CI: the scores move with the
# machine's load.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
pages=("$@")
[ ${#pages[@]} -gt 0 ] || pages=(proto_a.html proto_c.html index.html)
site=${TARVO_WEB_DIR:-$root/build-web}
[ -f "$site/proto_a.html" ] || tools/build-web.sh

echo "== lighthouse: from tools/lighthouse/package-lock.json"
(cd tools/lighthouse && PUPPETEER_SKIP_DOWNLOAD=1 npm ci --no-audit --no-fund --loglevel=error)

reports=$site/lighthouse
mkdir -p "$reports"
log=$reports/server.log
python3 -u -m http.server -b 127.0.0.1 -d "$site" 0 >"$log" 2>&1 &
server=$!
trap 'kill "$server" 2>/dev/null || true' EXIT
port=
for _ in $(seq 100); do
  port=$(sed -n 's/.* port \([0-9]*\).*/\1/p' "$log" | head -n 1)
  [ -n "$port" ] && break
  sleep 0.1
done
if [ -z "$port" ]; then
  echo "== lighthouse: python3 -m http.server did not start: $(cat "$log")" >&2
  exit 1
fi

chrome_flags="--headless=new --enable-unsafe-swiftshader --use-angle=swiftshader --mute-audio"
# Chromium's sandbox refuses to start as root.
[ "$(id -u)" -ne 0 ] || chrome_flags+=" --no-sandbox"
for page in "${pages[@]}"; do
  report=$reports/${page%.html}.json
  echo "== lighthouse: http://127.0.0.1:$port/$page"
  CHROME_PATH=${CHROMIUM:-/usr/bin/chromium} node tools/lighthouse/node_modules/lighthouse/cli/index.js \
    "http://127.0.0.1:$port/$page" --quiet --output=json --output-path="$report" \
    --chrome-flags="$chrome_flags"
  # shellcheck disable=SC2016 # JavaScript, not the shell's.
  node -e '
    const report = JSON.parse(require("fs").readFileSync(process.argv[1], "utf8"));
    const scores = Object.values(report.categories).map((c) => `${c.title} ${Math.round(c.score * 100)}`);
    console.log(`   ${scores.join(", ")}`);
    const audit = (id) => report.audits[id];
    console.log(`   total blocking time ${audit("total-blocking-time").displayValue}, ` +
      `first contentful paint ${audit("first-contentful-paint").displayValue}, ` +
      `largest contentful paint ${audit("largest-contentful-paint").displayValue}, ` +
      `speed index ${audit("speed-index").displayValue}, ` +
      `layout shift ${audit("cumulative-layout-shift").displayValue}`);
    const tasks = audit("long-tasks")?.details?.items ?? [];
    for (const task of tasks.slice(0, 5)) {
      console.log(`   long task ${Math.round(task.duration)} ms at ${Math.round(task.startTime)} ms: ${task.url}`);
    }
    for (const [id, result] of Object.entries(report.audits)) {
      if (result.score !== null && result.score < 1 && result.scoreDisplayMode === "binary") {
        console.log(`   failed: ${id}: ${result.title}`);
      }
    }
  ' "$report"
done
