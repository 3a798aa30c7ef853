#!/usr/bin/env bash
# Installs with apt-get what the build needs and the machine lacks.
# Usage: scripts/deps.sh [tests]
set -euo pipefail
need=()
lean=()  # installed without their recommended packages
command -v cmake >/dev/null 2>&1 || need+=(cmake)
command -v g++ >/dev/null 2>&1 || need+=(g++)
command -v make >/dev/null 2>&1 || need+=(make)
if [ "${1:-}" = tests ]; then
  [ -f /usr/include/gtest/gtest.h ] || need+=(libgtest-dev)
  # The check of the sources' format.
  command -v clang-format >/dev/null 2>&1 || need+=(clang-format)
  [ -f /usr/include/benchmark/benchmark.h ] || need+=(libbenchmark-dev)
  # The manual pages' lint, the Debian package and the CUPS queue tests.
  command -v mandoc >/dev/null 2>&1 || lean+=(mandoc)
  command -v dpkg-shlibdeps >/dev/null 2>&1 || lean+=(dpkg-dev)
  command -v lintian >/dev/null 2>&1 || lean+=(lintian)
  [ -x /usr/sbin/cupsd ] && command -v lp >/dev/null 2>&1 || lean+=(cups cups-client)
  [ -x /usr/lib/cups/backend/cups-pdf ] || lean+=(printer-driver-cups-pdf)
  command -v pdfinfo >/dev/null 2>&1 || lean+=(poppler-utils)
  # The report's browser test: headless Chromium renders it, pdfinfo counts its pages.
  command -v chromium-headless-shell >/dev/null 2>&1 || command -v chromium >/dev/null 2>&1 ||
    need+=(chromium-headless-shell)
  # The crash test of the save kills TOLVERM at its system calls through strace.
  command -v strace >/dev/null 2>&1 || need+=(strace)
  # The tests of limits and links run the programs under prlimit and as a
  # second user, made with useradd and taken on with setpriv.
  [ -x /usr/bin/prlimit ] && [ -x /usr/bin/setpriv ] || need+=(util-linux)
  [ -x /usr/sbin/useradd ] || need+=(passwd)
fi
# The fuzz targets: clang and its libFuzzer runtime.
if [ "${1:-}" = tests ]; then
  if ! command -v clang++ >/dev/null 2>&1; then
    need+=(clang libclang-rt-14-dev)
  elif ! echo 'extern "C" int LLVMFuzzerTestOneInput(const char*, unsigned long) { return 0; }' |
      clang++ -x c++ - -fsanitize=fuzzer,address,undefined -o /dev/null >/dev/null 2>&1; then
    need+=(libclang-rt-14-dev)
  fi
fi
if [ ${#need[@]} -gt 0 ] || [ ${#lean[@]} -gt 0 ]; then
  echo "Installing: ${need[*]} ${lean[*]}" >&2
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  $sudo apt-get update
  if [ ${#need[@]} -gt 0 ]; then
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y "${need[@]}"
  fi
  if [ ${#lean[@]} -gt 0 ]; then
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y --no-install-recommends "${lean[@]}"
  fi
fi
