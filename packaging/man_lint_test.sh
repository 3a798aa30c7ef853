#!/usr/bin/env bash
# Formats each manual page with mandoc -Tlint and with groff's own warnings
# on; any message at all fails. Skips (77) only when neither tool is there.
# Usage: packaging/man_lint_test.sh PAGE...
set -uo pipefail
if ! command -v mandoc >/dev/null 2>&1 && ! command -v groff >/dev/null 2>&1; then
  echo "SKIP: neither mandoc nor groff is installed (scripts/deps.sh tests installs mandoc)" >&2
  exit 77
fi
status=0
for page in "$@"; do
  if command -v mandoc >/dev/null 2>&1; then
    messages="$(mandoc -Tlint -Wall "$page" 2>&1)"
    if [ -n "$messages" ]; then
      printf 'mandoc -Tlint %s:\n%s\n' "$page" "$messages" >&2
      status=1
    fi
  fi
  if command -v groff >/dev/null 2>&1; then
    messages="$(groff -man -ww -z "$page" 2>&1)"
    if [ -n "$messages" ]; then
      printf 'groff -man -ww -z %s:\n%s\n' "$page" "$messages" >&2
      status=1
    fi
  fi
  [ $status -eq 0 ] && echo "$page: no warnings"
done
exit $status
