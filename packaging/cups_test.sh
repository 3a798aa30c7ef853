#!/usr/bin/env bash
# Prints the demonstration's illustrations on a real CUPS queue and checks
# the PDFs that arrive.
#
# Starts a cupsd of its own (its configuration, spool, logs and socket in a
# scratch directory, no network port), adds a queue on the cups-pdf backend
# set up for 66-line sheets (US Letter, 6 lines an inch, no top or bottom
# margin), and drives TOLVER and TOLVERM through Demonstration mode with
# TOLVER_PRINTER='|lp -d QUEUE': the analysis module prints the main and
# sub-illustrations (3 pages) and then the main illustration alone (1 page).
# The same answers printed to a file give the expected sheets; every PDF page
# must hold the lines of its sheet, first and last, at their places. cupsd is
# stopped and everything removed at the end.
#
# Needs root (the cups-pdf backend runs only as root and reads its settings
# from /etc/cups, where one file cups-pdf-INSTANCE.conf is added for the run
# and removed after). Skips (77) without root or without the packages, which
# scripts/deps.sh tests installs.
# Usage: packaging/cups_test.sh PATH/TO/TOLVER
set -euo pipefail
tolver="$(cd "$(dirname "$1")" && pwd)/$(basename "$1")"

# The queue set-up that the README and the manual page give a user is the
# one tried here: the same lpadmin options in both, each of them set below.
source_dir="$(cd "$(dirname "$0")/.." && pwd)"
setup_options="-o PageSize=Letter -o lpi-default=6 -o page-top-default=0 -o page-bottom-default=0"
readme_line="$(sed -n '/^    lpadmin /{N;s/ *\\\n */ /;s/^ *//;p}' "$source_dir/README.md")"
man_line="$(sed -n '/^lpadmin /{N;s/ *\\e\n */ /;s/\\-/-/g;p}' "$source_dir/man/TOLVERM.1")"
[ "$readme_line" = "lpadmin -p PDF $setup_options" ] || { echo "FAIL: the README's lpadmin line: $readme_line" >&2; exit 1; }
[ "$man_line" = "$readme_line" ] || { echo "FAIL: TOLVERM.1's lpadmin line: $man_line" >&2; exit 1; }

missing=()
for tool in cupsd lpadmin lp lpstat pdfinfo pdftotext; do
  command -v "$tool" >/dev/null 2>&1 || [ -x "/usr/sbin/$tool" ] || missing+=("$tool")
done
[ -x /usr/lib/cups/backend/cups-pdf ] || missing+=("cups-pdf backend")
if [ ${#missing[@]} -gt 0 ]; then
  echo "SKIP: not installed: ${missing[*]} (scripts/deps.sh tests installs cups, printer-driver-cups-pdf, poppler-utils)" >&2
  exit 77
fi
if [ "$(id -u)" -ne 0 ]; then
  echo "SKIP: needs root: the cups-pdf backend runs only as root and reads /etc/cups" >&2
  exit 77
fi
ppd=/usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd
[ -f "$ppd" ] || { echo "FAIL: $ppd missing" >&2; exit 1; }
PATH="$PATH:/usr/sbin"

scratch="$(mktemp -d)"
chmod 755 "$scratch"  # the filters run as the lp user
instance="morvatest$$"
instance_conf="/etc/cups/cups-pdf-$instance.conf"
queue=MORVAPDF
cupsd_pid=""
cleanup() {
  if [ -n "$cupsd_pid" ]; then
    kill "$cupsd_pid" 2>/dev/null || true
    wait "$cupsd_pid" 2>/dev/null || true
  fi
  rm -f "$instance_conf"
  rm -rf "$scratch"
}
trap cleanup EXIT
fail() {
  echo "FAIL: $*" >&2
  for log in "$scratch"/log/*; do
    [ -s "$log" ] && { echo "--- $(basename "$log")" >&2; tail -n 30 "$log" >&2; }
  done
  exit 1
}

# cupsd of our own, reached only through its socket.
mkdir -p "$scratch/etc/ppd" "$scratch/spool/tmp" "$scratch/cache" "$scratch/state" "$scratch/log" "$scratch/pdf"
socket="$scratch/cups.sock"
cat >"$scratch/etc/cupsd.conf" <<CONF
LogLevel warn
Listen $socket
Browsing Off
WebInterface No
DefaultAuthType None
<Location />
  Order allow,deny
  Allow all
</Location>
<Location /admin>
  Order allow,deny
  Allow all
</Location>
<Policy default>
  JobPrivateAccess default
  JobPrivateValues default
  SubscriptionPrivateAccess default
  SubscriptionPrivateValues default
  <Limit All>
    Order deny,allow
  </Limit>
</Policy>
CONF
cat >"$scratch/etc/cups-files.conf" <<CONF
ServerRoot $scratch/etc
RequestRoot $scratch/spool
TempDir $scratch/spool/tmp
CacheDir $scratch/cache
StateDir $scratch/state
AccessLog $scratch/log/access_log
ErrorLog $scratch/log/error_log
PageLog $scratch/log/page_log
SystemGroup root
CONF
cat >"$instance_conf" <<CONF
Out $scratch/pdf
Spool $scratch/spool/cups-pdf
Log $scratch/log
Label 2
CONF
# Started a second late on purpose, as on a loaded machine (ctest -j8), so
# that the wait below for the scheduler to answer is always put to the test.
(sleep 1 && exec cupsd -f -c "$scratch/etc/cupsd.conf" -s "$scratch/etc/cups-files.conf") \
  </dev/null >"$scratch/log/cupsd.out" 2>&1 &
cupsd_pid=$!
export CUPS_SERVER="$socket"
# lpstat -r exits with 0 whether or not the scheduler answers, so its words
# tell; and the socket is there before cupsd listens on it.
scheduler_up() {
  [ -S "$socket" ] && [ "$(lpstat -r 2>/dev/null)" = "scheduler is running" ]
}
for _ in $(seq 300); do
  scheduler_up && break
  kill -0 "$cupsd_pid" 2>/dev/null || fail "cupsd ended at its start"
  sleep 0.1
done
scheduler_up || fail "cupsd does not answer on $socket after 30 s"
# The first connection that changes something may still find the scheduler
# busy with its start: tried again for up to 10 s.
lpadmin_done=""
for _ in $(seq 50); do
  # shellcheck disable=SC2086
  if lpadmin -p "$queue" -E -v "cups-pdf:/$instance" -P "$ppd" $setup_options -o cpi-default=10 \
    2>"$scratch/log/lpadmin.err"; then
    lpadmin_done=1
    break
  fi
  kill -0 "$cupsd_pid" 2>/dev/null || fail "cupsd ended: $(cat "$scratch/log/lpadmin.err")"
  sleep 0.2
done
[ -n "$lpadmin_done" ] || fail "lpadmin: $(cat "$scratch/log/lpadmin.err")"
lpstat -p "$queue" >/dev/null 2>&1 || fail "the queue $queue is not there after lpadmin"
echo "cupsd $cupsd_pid on $socket, queue $queue (cups-pdf:/$instance)"

# TOLVER: Demonstration mode, the introduction, main menu option 2; TOLVERM:
# the analysis module; option 4 with 1 (main and sub-illustrations), 1
# (continuous), Return (printer ready); option 4 with Return (main
# illustration alone, one page), Return (printer ready); option 3, Return
# back to TOLVER, option 5.
answers=$'1\n\n\n\n2\n1\n4\n1\n1\n\n4\n\n\n3\n\n5\n'
session() {  # DIR PRINTER
  mkdir -p "$1"
  local status=0
  (cd "$1" && printf '%s' "$answers" | TOLVER_PRINTER="$2" "$tolver" >screens.txt 2>errors.txt) || status=$?
  [ "$status" -eq 0 ] || fail "TOLVER ended with status $status: $(cat "$1/errors.txt")"
  [ ! -s "$1/errors.txt" ] || fail "TOLVER wrote on standard error: $(cat "$1/errors.txt")"
  [ "$(grep -c -F -e '--------- PRINTING IN PROCESS, WAIT FOR NEW SCREEN ---------' "$1/screens.txt")" -eq 2 ] ||
    fail "not two printouts in $1/screens.txt"
}
session "$scratch/reference" "$scratch/reference/printed.txt"
session "$scratch/cups" "|lp -d $queue"
sheets=$(( $(wc -l <"$scratch/reference/printed.txt") / 66 ))
[ "$sheets" -eq 4 ] && [ "$(wc -l <"$scratch/reference/printed.txt")" -eq 264 ] ||
  fail "the reference printout is not 4 sheets of 66 lines"

# Both jobs done (cups-pdf has written and closed each PDF).
for _ in $(seq 600); do
  [ -z "$(lpstat -o "$queue" 2>/dev/null)" ] && [ "$(find "$scratch/pdf" -name '*.pdf' | wc -l)" -ge 2 ] && break
  sleep 0.1
done
[ -z "$(lpstat -o "$queue")" ] || fail "jobs still queued after 60 s: $(lpstat -o "$queue")"
mapfile -t pdfs < <(find "$scratch/pdf" -name '*.pdf' | sed -E 's/.*job_([0-9]+).*/\1 &/' | sort -n | cut -d' ' -f2-)
[ ${#pdfs[@]} -eq 2 ] || fail "expected 2 PDFs, found ${#pdfs[@]}: ${pdfs[*]}"

# For each page: the first and last line that holds text, as numbered on a
# 66-line sheet. From the reference: by lines. From a PDF: by the words'
# boxes, at 792/66 = 12 points a line.
reference_lines() {  # FIRST_SHEET COUNT
  awk -v first="$1" -v count="$2" '
    { sheet = int((NR - 1) / 66) + 1; line = (NR - 1) % 66 + 1
      sub(/\r$/, "")
      if (sheet >= first && sheet < first + count && $0 ~ /[^ ]/) {
        if (!(sheet in top)) top[sheet] = line
        bottom[sheet] = line } }
    END { for (s = first; s < first + count; s++) print top[s], bottom[s] }' "$scratch/reference/printed.txt"
}
pdf_lines() {  # PDF
  pdftotext -bbox "$1" - | awk '
    /<page / { page++ }
    /<word / { match($0, /yMin="[0-9.]+"/); low = substr($0, RSTART + 6, RLENGTH - 7) + 0
               match($0, /yMax="[0-9.]+"/); high = substr($0, RSTART + 6, RLENGTH - 7) + 0
               if (!(page in top) || low < top[page]) top[page] = low
               if (high > bottom[page]) bottom[page] = high }
    END { for (p = 1; p <= page; p++) {
            last = int(bottom[p] / 12); if (last * 12 < bottom[p]) last++
            print int(top[p] / 12) + 1, last } }'
}
check_pdf() {  # PDF PAGES FIRST_SHEET WHAT
  local pages size
  pages="$(pdfinfo "$1" | awk '/^Pages:/ {print $2}')"
  size="$(pdfinfo "$1" | awk -F': *' '/^Page size:/ {print $2}')"
  [ "$pages" = "$2" ] || fail "$4: $pages pages, expected $2"
  [[ "$size" == "612 x 792 pts"* ]] || fail "$4: page size $size"
  local expected actual
  expected="$(reference_lines "$3" "$2")"
  actual="$(pdf_lines "$1")"
  [ "$expected" = "$actual" ] ||
    fail "$4: first and last lines of text per page are"$'\n'"$actual"$'\n'"expected"$'\n'"$expected"
  echo "$4: $pages pages, lines per page as on the sheets: $(tr '\n' ',' <<<"$actual" | sed 's/,$//')"
}
check_pdf "${pdfs[0]}" 3 1 "main and sub-illustrations"
check_pdf "${pdfs[1]}" 1 4 "main illustration alone"
echo "PASS"
