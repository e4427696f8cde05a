#!/usr/bin/env bash
# The rooms of the source and the one way their includes run: runtime and core know no
# Qt; desktop knows nothing of the program's own rooms; the widget kit (platform) knows
# the desktop but neither the form (ui) nor the program block (app); ui knows no app.
# Within the kit the application is on top.
set -uo pipefail
here="$(cd "$(dirname "$0")/../.." && pwd)"
. "$here/tests/checks.sh"

# includes ROOM PATTERN: the lines of ROOM's files that include what PATTERN matches.
includes() {
  grep -rnE "^#include [<\"]($2)" "$here/$1" --include='*.h' --include='*.cpp' || true
}
none() { [ -z "$(includes "$1" "$2")" ] || { includes "$1" "$2" | sed 's/^/    /'; false; }; }

check "runtime/ includes no Qt, core, platform, desktop, ui or app" \
  none runtime 'Q|core/|platform/|desktop/|ui/|app/'
check "core/ includes no Qt, platform, desktop, ui or app" none core 'Q|platform/|desktop/|ui/|app/'
check "desktop/ includes nothing of core, platform, ui or app" none desktop 'core/|platform/|ui/|app/'
check "platform/ includes nothing of core, ui or app" none platform 'core/|ui/|app/'
check "ui/ includes nothing of app" none ui 'app/'
# Within the kit, the application sits on top: the parts it runs reach it as their host.
check "no part of the kit but the application includes the application" bash -c \
  "! grep -l 'platform/Application.h' '$here'/platform/*.{h,cpp} | grep -v '/Application\.'"
[ "$failures" -eq 0 ]
