#!/usr/bin/env bash
# Checks of the repository that no compiler or test catches. Exits non-zero
# and names the offending files when one fails.
set -uo pipefail
cd "$(dirname "$0")/.."
status=0

# The repository stands alone: no file reads data from a folder beside it.
if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  files=$(git ls-files -co --exclude-standard)
else
  files=$(find . -path ./build -prune -o -path ./.git -prune -o -type f -print)
fi
hits=$(printf '%s\n' "$files" | grep -v '^$' | xargs -d '\n' grep -lIE '\.\./shared' 2>/dev/null || true)
if [ -n "$hits" ]; then
  echo "Questi file leggono dati da una cartella fuori dal repository:" >&2
  printf '  %s\n' $hits >&2
  status=1
fi

# The layers stay one-way: base and the data layer use no widgets (their
# messages go through the prompter, whose message boxes live in the toolkit).
hits=$(grep -rlE '#include <(QtWidgets/|QApplication|QWidget|QMessageBox|QDialog|QInputDialog|QLabel)' src/base src/data 2>/dev/null || true)
if [ -n "$hits" ]; then
  echo "Questi file degli strati base e dati usano i widget:" >&2
  printf '  %s\n' $hits >&2
  status=1
fi

exit $status
