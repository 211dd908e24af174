#!/usr/bin/env bash
# Two workstations on one Firebird server: installs the server package when
# missing, prepares a private instance (its own configuration, security
# database with a fresh SYSDBA password, lock folder and free port on
# 127.0.0.1), creates the database, starts the server, runs the test program
# against it and stops the server again, also when the test fails.
#   run-two-workstations.sh TEST_PROGRAM LIVRANA_ADMIN
set -euo pipefail

PROGRAM="$1"
ADMIN="$2"
PACKAGE=firebird3.0-server

fail() {
    echo "two-workstations: $*" >&2
    exit 1
}

installed() {
    dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q 'install ok installed'
}

# The package's own service, started by its installation: stopped again, so
# that only the private instance below runs.
stop_package_service() {
    if [ -d /run/systemd/system ] && command -v systemctl >/dev/null 2>&1; then
        if systemctl is-active --quiet firebird3.0; then
            systemctl stop firebird3.0 || true
        fi
    elif [ -x /etc/init.d/firebird3.0 ] && /etc/init.d/firebird3.0 status >/dev/null 2>&1; then
        /etc/init.d/firebird3.0 stop || true
    fi
}

install_server() {
    installed "$PACKAGE" && return 0
    echo "two-workstations: installing $PACKAGE"
    local sudo=()
    if [ "$(id -u)" -ne 0 ]; then
        command -v sudo >/dev/null 2>&1 || fail "$PACKAGE is missing and installing it needs root or sudo"
        sudo=(sudo)
    fi
    # The package's scripts open databases through the embedded engine: they
    # get a lock folder of their own, not the machine-wide one.
    local lock
    lock="$(mktemp -d)"
    "${sudo[@]}" apt-get update || fail "apt-get update failed; cannot install $PACKAGE"
    if ! "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive FIREBIRD_LOCK="$lock" \
        apt-get install -y -o Dpkg::Options::=--force-confdef -o Dpkg::Options::=--force-confold \
        "$PACKAGE"; then
        "${sudo[@]}" rm -rf "$lock"
        fail "could not install $PACKAGE"
    fi
    "${sudo[@]}" env FIREBIRD_LOCK="$lock" bash -c "$(declare -f stop_package_service); stop_package_service"
    "${sudo[@]}" rm -rf "$lock"
    installed "$PACKAGE" || fail "$PACKAGE is still not installed"
}

# A TCP port nobody listens on (listening sockets have state 0A; ports are
# in hexadecimal there).
free_port() {
    local port used
    used="$(awk 'NR > 1 && $4 == "0A" { split($2, a, ":"); print a[2] }' \
        /proc/net/tcp /proc/net/tcp6 2>/dev/null | sort -u)"
    for _ in $(seq 1 200); do
        port=$((20000 + RANDOM % 30000))
        if ! grep -qx "$(printf '%04X' "$port")" <<<"$used"; then
            echo "$port"
            return 0
        fi
    done
    fail "no free port found"
}

install_server
SERVER_BIN=/usr/sbin/firebird
[ -x "$SERVER_BIN" ] || fail "$PACKAGE is installed but $SERVER_BIN is missing"
command -v isql-fb >/dev/null 2>&1 || fail "isql-fb (firebird3.0-utils) is missing"
MESSAGES=(/usr/lib/*/firebird/3.0/firebird.msg)
[ -f "${MESSAGES[0]}" ] || fail "the Firebird message file is missing"
FB_ROOT_DEFAULT="$(dirname "$(readlink -f "${MESSAGES[0]}")")"

WORK="$(mktemp -d "${TMPDIR:-/tmp}/livrana-server.XXXXXX")"
SERVER_PID=""
stop_server() {
    if [ -n "$SERVER_PID" ] && kill -0 "$SERVER_PID" 2>/dev/null; then
        echo "two-workstations: stopping the server $SERVER_PID"
        kill -TERM "$SERVER_PID" 2>/dev/null || true
        for _ in $(seq 1 100); do
            kill -0 "$SERVER_PID" 2>/dev/null || break
            sleep 0.1
        done
        if kill -0 "$SERVER_PID" 2>/dev/null; then
            echo "two-workstations: the server did not stop; killing it" >&2
            kill -KILL "$SERVER_PID" 2>/dev/null || true
        fi
    fi
    if [ -n "$SERVER_PID" ]; then
        wait "$SERVER_PID" 2>/dev/null || true
    fi
    SERVER_PID=""
}
cleanup() {
    local status=$?
    stop_server
    rm -rf "$WORK"
    exit "$status"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

chmod 0755 "$WORK"
mkdir -p "$WORK/root" "$WORK/system" "$WORK/db" "$WORK/lock" "$WORK/tmp" "$WORK/setup-lock" \
    "$WORK/client-lock"
PASSWORD="w$(od -An -N6 -tx1 /dev/urandom | tr -d ' \n')"
SECURITY_DB="$WORK/system/security3.fdb"

# The instance's own configuration: the package's plugins, messages and
# character sets, this folder's security database, this port on 127.0.0.1.
cp /etc/firebird/3.0/plugins.conf "$WORK/root/plugins.conf"
ln -s "$FB_ROOT_DEFAULT/firebird.msg" "$WORK/root/firebird.msg"
ln -s "$FB_ROOT_DEFAULT/intl" "$WORK/root/intl"
write_configuration() {
    cat >"$WORK/root/firebird.conf" <<CONF
RemoteServicePort = $PORT
RemoteBindAddress = 127.0.0.1
ServerMode = Super
SecurityDatabase = $SECURITY_DB
AuthServer = Srp
UserManager = Srp
UdfAccess = None
CONF
}
PORT=0
write_configuration
cat >"$WORK/root/databases.conf" <<CONF
security.db = $SECURITY_DB
CONF

# The security database and SYSDBA's password, through the embedded engine
# before the server starts.
embedded() {
    FIREBIRD="$WORK/root" FIREBIRD_LOCK="$WORK/setup-lock" FIREBIRD_TMP="$WORK/tmp" "$@"
}
echo "create database '$SECURITY_DB';" | embedded isql-fb -q >/dev/null \
    || fail "could not create the security database"
embedded isql-fb -q -user SYSDBA -i /usr/share/firebird/3.0/security.sql "$SECURITY_DB" >/dev/null \
    || fail "could not fill the security database"
echo "create or alter user SYSDBA password '$PASSWORD' using plugin Srp; commit;" \
    | embedded isql-fb -q -user SYSDBA "$SECURITY_DB" >/dev/null \
    || fail "could not set SYSDBA's password"
embedded "$ADMIN" create-database "$WORK/db" || fail "livrana-admin create-database failed"
DATABASE="$WORK/db/Livrana.gdb"
[ -f "$DATABASE" ] || fail "no database at $DATABASE"
# A throwaway database: no waiting for the disk at every commit.
embedded gfix -user SYSDBA -write async "$DATABASE" || fail "gfix -write async failed"

# The server runs as the package's user when there is one and this is root.
RUN_AS=()
if [ "$(id -u)" -eq 0 ] && id firebird >/dev/null 2>&1; then
    chown -R firebird:firebird "$WORK/system" "$WORK/db" "$WORK/lock" "$WORK/tmp"
    RUN_AS=(setpriv --reuid=firebird --regid=firebird --init-groups --)
fi

# Whether the server process itself listens on the port (another program
# may have taken it meanwhile, and the server then waits for it).
listening() {
    local inode
    for inode in $(awk -v port="$(printf '%04X' "$PORT")" \
        'NR > 1 && $4 == "0A" { split($2, a, ":"); if (a[2] == port) print $10 }' \
        /proc/net/tcp /proc/net/tcp6 2>/dev/null); do
        if find "/proc/$SERVER_PID/fd" -lname "socket:\[$inode\]" 2>/dev/null | grep -q .; then
            return 0
        fi
    done
    return 1
}
# Starts the server on a free port; false when it did not come up.
start_server() {
    PORT="$(free_port)"
    write_configuration
    FIREBIRD="$WORK/root" FIREBIRD_LOCK="$WORK/lock" FIREBIRD_TMP="$WORK/tmp" \
        "${RUN_AS[@]}" "$SERVER_BIN" -p "$PORT" </dev/null >"$WORK/server.out" 2>&1 &
    SERVER_PID=$!
    for _ in $(seq 1 100); do
        kill -0 "$SERVER_PID" 2>/dev/null || break
        listening && return 0
        sleep 0.1
    done
    stop_server
    return 1
}
# Another program may take the chosen port first: then another port.
started=false
for _ in 1 2 3; do
    if start_server; then
        started=true
        break
    fi
    cat "$WORK/server.out" >&2 || true
done
$started || fail "the Firebird server did not start on 127.0.0.1"
echo "two-workstations: server $SERVER_PID on 127.0.0.1:$PORT"

status=0
ISC_USER=SYSDBA ISC_PASSWORD="$PASSWORD" FIREBIRD_LOCK="$WORK/client-lock" \
    LIVRANA_TEST_SERVER="127.0.0.1/$PORT" LIVRANA_TEST_SERVER_DATABASE="$DATABASE" \
    "$PROGRAM" || status=$?
kill -0 "$SERVER_PID" 2>/dev/null || fail "the server died during the test"
exit "$status"
