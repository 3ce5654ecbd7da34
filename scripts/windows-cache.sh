# What the scripts that cross-build libraries for Windows share (sourced, not
# run): where the cache lives, the packages and the deb-src entry they need, and
# the toolchain file they build with.
#
# The cache is ~/.cache/vexafe (or $XDG_CACHE_HOME/vexafe); each library set
# has its own prefix there, with a ".complete" stamp once installed, and its
# work folder beside it ("PREFIX.build").

vexa_cache_dir() {
  echo "${XDG_CACHE_HOME:-$HOME/.cache}/vexafe"
}

# Sets `prefix` and `stamp` for the cache folder $1. With --prefix as $2, or
# once the stamp is there, prints the prefix and ends the sourcing script.
vexa_cache_prefix() {
  prefix=$1
  stamp=$prefix/.complete
  if [ "${2:-}" = "--prefix" ] || [ -f "$stamp" ]; then
    echo "$prefix"
    exit 0
  fi
}

# Installs the MinGW-w64 compilers (POSIX threads) and the packages named, and
# makes `apt-get source` work: a deb-src entry with the same suites as the
# binary entries. Runs as root, or through sudo.
vexa_prepare_cross_build() {
  local sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  export DEBIAN_FRONTEND=noninteractive
  local need=(g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix dpkg-dev cmake ninja-build "$@")
  local missing=() p
  for p in "${need[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done

  local src_list=/etc/apt/sources.list.d/vexafe-deb-src.sources
  if ! grep -rqs '^Types:.*deb-src\|^deb-src ' /etc/apt/sources.list /etc/apt/sources.list.d/; then
    local tmp f
    tmp=$(mktemp)
    for f in /etc/apt/sources.list.d/debian.sources; do
      [ -f "$f" ] && sed -e 's/^Types: deb$/Types: deb-src/' "$f" >>"$tmp"
    done
    if [ ! -s "$tmp" ] && [ -f /etc/apt/sources.list ]; then
      grep -E '^deb .*debian' /etc/apt/sources.list | sed 's/^deb /deb-src /' >"$tmp" || true
      src_list=/etc/apt/sources.list.d/vexafe-deb-src.list
    fi
    $sudo install -m 644 "$tmp" "$src_list"
    rm -f "$tmp"
    $sudo apt-get update -qq
  elif [ ${#missing[@]} -ne 0 ]; then
    $sudo apt-get update -qq
  fi
  if [ ${#missing[@]} -ne 0 ]; then
    $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
  fi
}

# Unpacks Debian's source of the installed binary package $2 (the same version)
# into folder $1, unless it is there already; the package's patches are applied.
vexa_debian_source() {
  local into=$1 binary=$2 source version
  [ -d "$into" ] && return 0
  source=$(dpkg-query -W -f='${source:Package}' "$binary")
  version=$(dpkg-query -W -f='${source:Version}' "$binary")
  rm -rf "$into.download" && mkdir -p "$into.download"
  (cd "$into.download" && apt-get source --download-only -qq "$source=$version" >/dev/null 2>&1) ||
    { echo "apt-get source $source=$version failed (is there a deb-src entry?)" >&2; return 1; }
  # Quiet: the signature cannot be checked without the uploader's key, which is
  # all it would say; apt checked the files against the signed index.
  dpkg-source -x "$into.download"/"${source}"_*.dsc "$into" >/dev/null 2>&1 ||
    { echo "dpkg-source could not unpack $source $version" >&2; return 1; }
  rm -rf "$into.download"
}

# Writes the CMake toolchain file $1: MinGW-w64 for x86_64, libraries, headers
# and CMake packages only from the MinGW root (and the folders given after it),
# programs from the host.
vexa_write_toolchain() {
  local file=$1
  shift
  cat >"$file" <<EOF
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(CMAKE_C_COMPILER x86_64-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER x86_64-w64-mingw32-g++-posix)
set(CMAKE_RC_COMPILER x86_64-w64-mingw32-windres)
set(CMAKE_FIND_ROOT_PATH /usr/x86_64-w64-mingw32 $*)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
EOF
}
