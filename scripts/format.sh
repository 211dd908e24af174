#!/usr/bin/env bash
# Applies the repository's clang-format style to every C++ file it tracks
# (--check: only says which files differ, and fails when any does).
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
mapfile -t files < <(git ls-files '*.cpp' '*.h' | grep -v '^tests/layers/')
if [ "${1:-}" = "--check" ]; then
    clang-format --dry-run --Werror "${files[@]}"
else
    clang-format -i "${files[@]}"
fi
