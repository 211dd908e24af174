#!/usr/bin/env bash
# Fails when a file includes across the layers:
#  - the core folders (database, rules, report layout) include no widget, no
#    screen, nothing of the program and not the message service;
#  - nothing outside src/app includes the program's own files.
#   scripts/check-layers.sh [SOURCE_ROOT]   (default: the repository's src/)
set -uo pipefail

ROOT="${1:-$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)/src}"
CORE=(db access registers collection circulation reports admin)
QT_INCLUDE="$(dirname "$(find /usr/include -maxdepth 3 -type d -name QtWidgets -print -quit 2>/dev/null)")"

# The class headers of the widget modules (QWidget, QDialog, QPrinter, ...).
widget_headers() {
    local module
    for module in QtWidgets QtPrintSupport; do
        [ -d "$QT_INCLUDE/$module" ] && ls "$QT_INCLUDE/$module" | grep -E '^Q[A-Za-z]+$'
    done
}
mapfile -t WIDGETS < <(widget_headers)
declare -A IS_WIDGET=()
for header in "${WIDGETS[@]}"; do IS_WIDGET[$header]=1; done

failures=0
fail() {
    echo "camadas: $1" >&2
    failures=$((failures + 1))
}

for folder in "${CORE[@]}"; do
    [ -d "$ROOT/$folder" ] || continue
    while IFS= read -r -d '' file; do
        while IFS= read -r line; do
            include="$(sed -E 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*[<"]([^>"]+)[>"].*/\1/' <<<"$line")"
            name="${include##*/}"
            case "$include" in
            screens/* | app/*) fail "${file#"$ROOT"/} inclui $include (o núcleo não conhece telas nem o programa)" ;;
            QtWidgets/* | QtPrintSupport/* | QtWidgets | QtPrintSupport) fail "${file#"$ROOT"/} inclui $include (widget no núcleo)" ;;
            esac
            [ "$name" = "MessageService.h" ] && fail "${file#"$ROOT"/} inclui $include (o núcleo devolve veredictos, não mostra mensagens)"
            [ -n "${IS_WIDGET[$include]:-}" ] && fail "${file#"$ROOT"/} inclui <$include> (widget no núcleo)"
        done < <(grep -E '^[[:space:]]*#[[:space:]]*include' "$file")
    done < <(find "$ROOT/$folder" -type f \( -name '*.h' -o -name '*.cpp' \) -print0)
done

while IFS= read -r -d '' file; do
    case "$file" in "$ROOT/app/"*) continue ;; esac
    if grep -qE '^[[:space:]]*#[[:space:]]*include[[:space:]]*"app/' "$file"; then
        fail "${file#"$ROOT"/} inclui um arquivo de app/ (só o programa o faz)"
    fi
done < <(find "$ROOT" -type f \( -name '*.h' -o -name '*.cpp' \) -print0)

if [ "$failures" -gt 0 ]; then
    echo "camadas: $failures inclusão(ões) fora do lugar" >&2
    exit 1
fi
echo "camadas: em ordem"
