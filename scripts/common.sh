# Shared by the entry scripts: sets $root, and offers install_packages, build and with_test_server.
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

install_packages() {
    local missing=() package
    for package in $(grep -v '^#' "$root/packages.txt"); do
        [[ $(dpkg-query -W -f '${db:Status-Status}' "$package" 2>/dev/null) == installed ]] || missing+=("$package")
    done
    ((${#missing[@]})) || return 0
    local as_root=(env DEBIAN_FRONTEND=noninteractive)
    ((EUID == 0)) || as_root=(sudo "${as_root[@]}")
    "${as_root[@]}" apt-get update
    # The tests start a PostgreSQL of their own, so installing it must not set one up for the whole machine.
    local no_cluster=/etc/postgresql-common/createcluster.d/qnvex.conf status=0
    "${as_root[@]}" mkdir -p "${no_cluster%/*}"
    "${as_root[@]}" tee "$no_cluster" <<<'create_main_cluster = false' >/dev/null
    "${as_root[@]}" apt-get install -y --no-install-recommends "${missing[@]}" || status=$?
    "${as_root[@]}" rm "$no_cluster"
    return $status
}

# with_test_server COMMAND...: runs it beside a throw-away PostgreSQL, without which the server's tests are skipped.
with_test_server() (
    export QNVEX_TEST_SERVER=$(mktemp -d /tmp/qnvex-server.XXXXXX)
    trap '"$root/tests/support/postgres.sh" stop "$QNVEX_TEST_SERVER"; rm -rf "$QNVEX_TEST_SERVER"' EXIT
    "$root/tests/support/postgres.sh" start "$QNVEX_TEST_SERVER" || exit
    "$@"
)

# build PRESET [TARGET...]
build() {
    local preset=$1
    shift
    install_packages
    (cd "$root" && cmake --preset "$preset" --log-level=WARNING >/dev/null &&
        cmake --build --preset "$preset" ${1:+--target "$@"})
}
