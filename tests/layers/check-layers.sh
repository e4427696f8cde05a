#!/usr/bin/env bash
# The rooms of the source and the one way their includes run: runtime and core know no
# Qt; desktop knows nothing of the program's own rooms; the widget kit (platform) knows
# the desktop but neither the timing, the form (ui) nor the program block (app); the timing
# (the exposure and the frame clock) drives the kit's label and timer and knows nothing
# above it; ui knows no app.
# Within the kit the application is on top.
set -uo pipefail
here="$(cd "$(dirname "$0")/../.." && pwd)"
. "$here/tests/checks.sh"

# includes ROOM PATTERN: the lines of ROOM's files that include what PATTERN matches.
includes() {
  grep -rnE "^#include [<\"]($2)" "$here/$1" --include='*.h' --include='*.cpp' || true
}
none() { [ -z "$(includes "$1" "$2")" ] || { includes "$1" "$2" | sed 's/^/    /'; false; }; }

check "runtime/ includes no Qt, core, platform, timing, desktop, ui or app" \
  none runtime 'Q|core/|platform/|timing/|desktop/|ui/|app/'
check "core/ includes no Qt, platform, timing, desktop, ui or app" none core 'Q|platform/|timing/|desktop/|ui/|app/'
check "desktop/ includes nothing of core, platform, timing, ui or app" none desktop 'core/|platform/|timing/|ui/|app/'
check "platform/ includes nothing of core, timing, ui or app" none platform 'core/|timing/|ui/|app/'
check "timing/ includes nothing of core, desktop, ui or app" none timing 'core/|desktop/|ui/|app/'
check "ui/ includes nothing of app" none ui 'app/'
# Within the kit, the application sits on top: the parts it runs reach it as their host.
check "no part of the kit but the application includes the application" bash -c \
  "! grep -l 'platform/Application.h' '$here'/platform/*.{h,cpp} | grep -v '/Application\.'"
[ "$failures" -eq 0 ]
