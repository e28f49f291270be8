#!/usr/bin/env bash
# Installs from Debian's packages what building and testing pallo need and
# is not installed yet: as root directly, otherwise through sudo when there
# is one; without either it prints the apt-get line to run and fails, so that
# nothing is compiled against a half-ready machine.
#
#   tools/install-deps.sh [--bench|--program]
#     --bench: the benchmark library too
#     --program: only what building the program needs beyond the compiler,
#                make and cmake (`make run`, `make install`)
#
# Shared by `make test`, `make run` and .ci/run. Exit status: 0 ready, 1 not ready.
set -euo pipefail

# libncurses-dev: the terminfo library the program reads its terminal from;
# ncurses-term: the entries the tests use (tmux-256color, vt220...);
# locales: the sources localedef makes the ISO-8859-1 locale of a test from.
packages=(cmake g++ make pkg-config libncurses-dev ncurses-term locales libgtest-dev libvterm-dev tmux procps)
case "${1:-}" in
  "") ;;
  --bench) packages+=(libbenchmark-dev) ;;
  --program) packages=(libncurses-dev) ;;
  *) echo "usage: tools/install-deps.sh [--bench|--program]" >&2; exit 2 ;;
esac

if ! command -v dpkg-query >/dev/null 2>&1; then
  echo "install-deps: not a Debian system; the build needs: ${packages[*]}" >&2
  exit 0
fi

missing=()
for p in "${packages[@]}"; do
  status=$(dpkg-query -W -f='${db:Status-Status}' "$p" 2>/dev/null || true)
  [ "$status" = installed ] || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "install-deps: missing: ${missing[*]}"
if [ "$(id -u)" = 0 ]; then
  as=()
elif command -v sudo >/dev/null 2>&1; then
  as=(sudo)
else
  echo "install-deps: not root and no sudo; as root, run:" >&2
  echo "  apt-get install -y ${missing[*]}" >&2
  exit 1
fi
"${as[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update
"${as[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "${missing[@]}"
