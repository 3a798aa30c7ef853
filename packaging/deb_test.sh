#!/usr/bin/env bash
# Builds the Debian package from a build tree with cpack under umask 077,
# checks its file list, modes and fields, unpacks it into a scratch root,
# runs a short session of the unpacked programs there (TOLVER, main menu
# option 2, TOLVERM, Return back, option 5), and runs lintian on it, which
# must find no error and no file or directory of a non-standard mode.
# Skips (77) when the Debian tools are missing; scripts/deps.sh tests
# installs them.
# Usage: packaging/deb_test.sh BUILD_DIR
set -euo pipefail
build="$(cd "$1" && pwd)"
package=morva-education-planner

missing=()
for tool in cpack dpkg-deb dpkg dpkg-shlibdeps lintian readelf; do
  command -v "$tool" >/dev/null 2>&1 || missing+=("$tool")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "SKIP: not installed: ${missing[*]} (scripts/deps.sh tests installs them)" >&2
  exit 77
fi

scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

# The package, made under a umask that takes every bit from group and
# others: the modes checked below must come from the install rules alone.
if ! (cd "$build" && umask 077 && cpack -G DEB -B "$scratch/out") >"$scratch/cpack.log" 2>&1; then
  cat "$scratch/cpack.log" >&2
  fail "cpack -G DEB"
fi
debs=("$scratch"/out/*.deb)
[ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] || fail "expected one .deb, found: ${debs[*]}"
deb="${debs[0]}"
echo "built $(basename "$deb")"

# Its fields: the name, and the libraries dpkg-shlibdeps found.
[ "$(dpkg-deb -f "$deb" Package)" = "$package" ] || fail "Package: $(dpkg-deb -f "$deb" Package)"
depends="$(dpkg-deb -f "$deb" Depends)"
echo "Depends: $depends"
for library in libc6 libstdc++6 libgcc-s1; do
  [[ ",$depends" == *", $library "* || ",$depends" == *",$library "* ]] || fail "Depends lacks $library: $depends"
done

# Its description names the report and the exports of TOLVERM.
description="$(dpkg-deb -f "$deb" Description)"
for text in "TOLVERM --report" "plan report" "CSV or JSON"; do
  [[ "$description" == *"$text"* ]] || fail "the description lacks \"$text\": $description"
done

# Its files: exactly these, owned by root, with these modes.
dpkg-deb -c "$deb" >"$scratch/contents"
expected="-rw-r--r-- root/root ./usr/share/doc/$package/README.md
-rw-r--r-- root/root ./usr/share/doc/$package/changelog.gz
-rw-r--r-- root/root ./usr/share/doc/$package/copyright
-rw-r--r-- root/root ./usr/share/man/man1/TOLVER.1.gz
-rw-r--r-- root/root ./usr/share/man/man1/TOLVERM.1.gz
-rwxr-xr-x root/root ./usr/bin/TOLVER
-rwxr-xr-x root/root ./usr/bin/TOLVERM"
actual="$(awk '$1 !~ /^d/ {print $1, $2, $6}' "$scratch/contents" | sort)"
if [ "$actual" != "$(sort <<<"$expected")" ]; then
  cat "$scratch/contents" >&2
  fail "file list differs from the expected one:"$'\n'"$(sort <<<"$expected")"
fi
if awk '$1 ~ /^d/ && ($1 != "drwxr-xr-x" || $2 != "root/root")' "$scratch/contents" | grep -q .; then
  cat "$scratch/contents" >&2
  fail "a directory is not drwxr-xr-x root/root"
fi

# Unpacked: stripped programs, readable manual pages, and a session in
# which each unpacked program starts the other from its own directory.
root="$scratch/root"
dpkg -x "$deb" "$root"
for program in TOLVER TOLVERM; do
  if readelf -S "$root/usr/bin/$program" | grep -q -E '\.(symtab|debug_info)'; then
    fail "$program is not stripped"
  fi
  gzip -t "$root/usr/share/man/man1/$program.1.gz" || fail "$program.1.gz"
done
mkdir "$scratch/data"
status=0
(cd "$scratch/data" && printf '\n2\n\n5\n' | env -u TOLVER_PRINTER PATH=/usr/bin:/bin "$root/usr/bin/TOLVER") \
  >"$scratch/session.out" 2>"$scratch/session.err" || status=$?
for text in "MAIN MENU OF OPTIONS:" \
            "------- LOADING EDUCATION PLANNING MODULES MENU, WAIT FOR NEW SCREEN -------" \
            "TYPE MODULE# DESIRED AND PRESS RETURN (Just Press Return for MAIN MENU):.. " \
            "-----  RETURNING TO MAIN MENU OF OPTIONS, WAIT FOR NEW SCREEN  -----" \
            " You may turn off your system. Thank You."; do
  grep -q -F -e "$text" "$scratch/session.out" || {
    tr '\f' '\n' <"$scratch/session.out" | tail -n 40 >&2
    fail "the session lacks: $text (status $status)"
  }
done
[ "$status" -eq 0 ] || { cat "$scratch/session.err" >&2; fail "the session ended with status $status"; }
[ ! -s "$scratch/session.err" ] || { cat "$scratch/session.err" >&2; fail "the session wrote on standard error"; }
[ "$(stat -c %s "$scratch/data/OPNS.CTR")" -eq 27 ] || fail "OPNS.CTR is not 27 bytes"
echo "session of the unpacked TOLVER and TOLVERM: status 0"

# lintian: warnings are listed, an error fails.
lintian_status=0
lintian --fail-on error --tag-display-limit 0 "$deb" >"$scratch/lintian.log" 2>&1 || lintian_status=$?
echo "lintian:"
sed 's/^/  /' "$scratch/lintian.log"
[ "$lintian_status" -eq 0 ] || fail "lintian found errors (status $lintian_status)"
if grep -q '^E: ' "$scratch/lintian.log"; then fail "lintian found errors"; fi
if grep -q -E 'non-standard-(dir|file|executable)-perm' "$scratch/lintian.log"; then
  fail "lintian found modes that depend on the builder's umask"
fi
echo "PASS"
