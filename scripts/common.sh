# Sourced by the other scripts: build folder layout and job counts.
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
jobs=${ZORB_JOBS:-$(nproc 2>/dev/null || echo 2)}
# One cache for every checkout: paths below the checkout are hashed relative to the build folder.
export CCACHE_DIR="${CCACHE_DIR:-$HOME/.cache/zorb-ccache}"
export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$root}"
export CCACHE_NOHASHDIR=1
export QT_QPA_PLATFORM="${QT_QPA_PLATFORM:-offscreen}"

# configure_and_build PRESET [TARGET...]
configure_and_build() {
  local preset=$1; shift
  cmake --preset "$preset" -S "$root" >/dev/null
  cmake --build "$root/build/$preset" --parallel "$jobs" "$@"
}
