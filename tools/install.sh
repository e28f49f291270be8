#!/bin/sh
# install.sh install ROOT BUILD   puts the program, its module and the man
#                                 pages under ROOT (DESTDIR and PREFIX together)
# install.sh uninstall ROOT       takes away exactly what install put there
#
# The program and the module are installed stripped. Install writes down,
# in ROOT/lib/pallo/asennus, every file it wrote and every directory it had
# to create, so that uninstall removes those and nothing else: a directory
# that was there before stays, and so does one that holds anything else.
set -eu

usage() {
  echo "Käyttö: $0 install ROOT BUILD | $0 uninstall ROOT" >&2
  exit 2
}

[ $# -ge 2 ] || usage
action=$1
root=$2
source_dir=$(cd "$(dirname "$0")/.." && pwd)
moddir=$root/lib/pallo
record=$moddir/asennus
# What an install puts under ROOT beside its record.
files="bin/pallo lib/pallo/PALLOSA.OVR share/man/man1/pallo.1 share/man/fi/man1/pallo.1"

# The directories mkdir -p would create for $1, outermost first.
missing_dirs() {
  d=$1
  list=
  while [ ! -d "$d" ]; do
    list="$d
$list"
    d=$(dirname "$d")
  done
  printf '%s' "$list"
}

case $action in
install)
  [ $# -eq 3 ] || usage
  build=$3
  [ -f "$build/pallo" ] && [ -f "$build/PALLOSA.OVR" ] || { echo "$0: $build has no built program" >&2; exit 1; }
  # Only an optimised build is installed: not a debug or sanitizer one.
  type=$(sed -n 's/^CMAKE_BUILD_TYPE:[A-Z]*=//p' "$build/CMakeCache.txt" 2>/dev/null)
  case $type in
  Release | RelWithDebInfo | MinSizeRel) ;;
  *) echo "$0: $build is a '$type' build; install from an optimised one (make install builds one)" >&2; exit 1 ;;
  esac
  if grep -q '^PALLO_SANITIZE:BOOL=ON' "$build/CMakeCache.txt"; then
    echo "$0: $build is built with the sanitizers; install from another build" >&2
    exit 1
  fi
  created=
  # Directories an earlier install created stay its own.
  if [ -f "$record" ]; then
    created=$(sed -n 's/^dir //p' "$record")
  fi
  for d in "$root/bin" "$moddir" "$root/share/man/man1" "$root/share/man/fi/man1"; do
    new=$(missing_dirs "$d")
    [ -n "$new" ] && created="$created
$new"
    mkdir -p "$d"
  done
  install -m 755 -s "$build/pallo" "$root/bin/pallo"
  install -m 644 -s "$build/PALLOSA.OVR" "$moddir/PALLOSA.OVR"
  install -m 644 "$source_dir/doc/pallo.1" "$root/share/man/man1/pallo.1"
  install -m 644 "$source_dir/doc/pallo.fi.1" "$root/share/man/fi/man1/pallo.1"
  {
    for f in $files; do
      echo "file $root/$f"
    done
    echo "file $record"
    printf '%s\n' "$created" | awk 'NF && !seen[$0]++ { print "dir " $0 }'
  } >"$record.tmp"
  mv "$record.tmp" "$record"
  ;;
uninstall)
  [ $# -eq 2 ] || usage
  if [ ! -f "$record" ]; then
    # Nothing installed here, or an install older than the record: only
    # the files of an install go, and the module directory when empty.
    for f in $files; do rm -f "$root/$f"; done
    rmdir "$moddir" 2>/dev/null || true
    exit 0
  fi
  dirs=$(sed -n 's/^dir //p' "$record")
  sed -n 's/^file //p' "$record" | while IFS= read -r f; do rm -f "$f"; done
  # Innermost first; a directory that holds anything else stays.
  printf '%s\n' "$dirs" | awk 'NF { line[n++] = $0 } END { while (n--) print line[n] }' |
    while IFS= read -r d; do rmdir "$d" 2>/dev/null || true; done
  ;;
*)
  usage
  ;;
esac
