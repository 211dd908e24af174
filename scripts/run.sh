#!/usr/bin/env bash
# Builds and starts Livrana. On the first run it writes the configuration file
# and creates an embedded database in the data folder (data/ in the checkout,
# or $LIVRANA_DATA), then reuses them.
set -euo pipefail

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD="$ROOT/build/run"
"$ROOT/scripts/setup.sh" "$BUILD" -DCMAKE_BUILD_TYPE=Release -DLIVRANA_BUILD_TESTS=OFF -DLIVRANA_BUILD_BENCH=OFF

DATA="${LIVRANA_DATA:-$ROOT/data}"
# The program reads at most 50 characters of the database folder.
if [ $((${#DATA} + 1)) -gt 50 ] && [ -z "${LIVRANA_DATA:-}" ]; then
    DATA="${XDG_DATA_HOME:-$HOME/.local/share}/livrana"
    echo "livrana: o caminho da pasta do projeto é longo demais; dados em $DATA"
fi
if [ $((${#DATA} + 1)) -gt 50 ]; then
    echo "livrana: a pasta de dados $DATA/ passa de 50 caracteres; escolha outra com LIVRANA_DATA." >&2
    exit 1
fi
mkdir -p "$DATA"

INI="$DATA/Livrana.ini"
if [ ! -f "$INI" ]; then
    printf '[Livrana]\nSRV=\nDIRETORIO=%s/\n' "$DATA" >"$INI"
    echo "livrana: configuração criada em $INI"
fi
# The embedded database is created only for the configuration written above.
if [ "$(sed -n 2p "$INI")" = "SRV=" ] && [ "$(sed -n 3p "$INI")" = "DIRETORIO=$DATA/" ] \
    && [ ! -f "$DATA/Livrana.gdb" ]; then
    "$BUILD/bin/livrana-admin" create-database "$DATA"
fi

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
    echo "livrana: não há tela (DISPLAY); numa máquina sem tela use: xvfb-run scripts/run.sh" >&2
    exit 1
fi
export LIVRANA_HOME="$DATA"
exec "$BUILD/bin/livrana" "$@"
