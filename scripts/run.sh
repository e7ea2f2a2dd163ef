#!/usr/bin/env bash
# Until the desktop program is assembled, `make run` shows the page's stand-alone preview:
# headless Chromium renders the built page and the screenshot is saved.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root/apps/desktop/page"
exec node tools/preview-screenshot.mjs "$root/apps/desktop/dist" "$root/out/preview.png"
