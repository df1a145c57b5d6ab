#!/usr/bin/env bash
# Builds the pages (tools/build-web.sh) and runs the browser tests
# (tests/web/): each page served from 127.0.0.1 by the tests themselves and
# played in Debian's Chromium, headless, through puppeteer-core (installed
# from the npm registry into tests/web/node_modules at the version that
# package-lock.json fixes). Exits non-zero when anything fails. Safe to run
# again.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

tools/build-web.sh

echo "== browser tests: puppeteer-core from package-lock.json"
(cd tests/web && npm ci --no-audit --no-fund --loglevel=error)

echo "== browser tests: the pages in headless Chromium ($(chromium --version 2>/dev/null || echo chromium))"
# Screenshots of failed waits go here, kept for a look afterwards.
export TARVO_WEB_SHOTS=$root/build-web/test-shots
rm -rf "$TARVO_WEB_SHOTS"
(cd tests/web && TARVO_WEB_DIR="$root/build-web" node --test web.test.mjs visitors.test.mjs)
echo "== browser tests: all passed"
