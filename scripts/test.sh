#!/usr/bin/env bash
# Builds Livrana with its tests (sanitizers on) and runs the whole suite.
set -euo pipefail

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD="$ROOT/build/test"
WERROR=OFF
[ "${CI:-}" = "true" ] && WERROR=ON
# Core code includes no widget, no screen and no message box.
bash "$ROOT/scripts/check-layers.sh"
"$ROOT/scripts/setup.sh" "$BUILD" -DCMAKE_BUILD_TYPE=Debug -DLIVRANA_SANITIZE=ON -DLIVRANA_WERROR="$WERROR"

# Leaks fail a test; what the database client keeps for the whole process is
# listed in tests/lsan.supp.
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}"
# Thread-local storage is not scanned: the database client loads and unloads
# its engine plugin as databases are created and dropped within one process,
# which leaves the sanitizer's record of thread-local blocks stale and makes the
# leak check itself crash at exit.
export LSAN_OPTIONS="${LSAN_OPTIONS:-suppressions=$ROOT/tests/lsan.supp:print_suppressions=0:use_tls=0}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
cd "$BUILD"
ctest --output-on-failure -j "$(nproc)" "$@"
