# Sourced by the other scripts: build folder layout and job counts.
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
jobs=${ZORB_JOBS:-$(nproc 2>/dev/null || echo 2)}
# Most tests wait on polls, timers and virtual drives rather than compute: three at a time per core
# keep the cores busy (on two cores the brennor suites take a third of the time).
test_jobs=${ZORB_TEST_JOBS:-$((jobs * 3))}
# One cache for every checkout: paths below the checkout are hashed relative to the build folder.
export CCACHE_DIR="${CCACHE_DIR:-$HOME/.cache/zorb-ccache}"
export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$root}"
export CCACHE_NOHASHDIR=1
export QT_QPA_PLATFORM="${QT_QPA_PLATFORM:-offscreen}"
# Sanitized runs: leaks inside the outside libraries we link are theirs, not findings of ours;
# undefined behaviour stops a run as an ASan error does.
export LSAN_OPTIONS="suppressions=$root/scripts/lsan-suppressions.txt${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1${UBSAN_OPTIONS:+:$UBSAN_OPTIONS}"

# configure_and_build PRESET [TARGET...]
configure_and_build() {
  local preset=$1; shift
  cmake --preset "$preset" -S "$root" ${ZORB_DEBUG_INFO:+"-DZORB_DEBUG_INFO=$ZORB_DEBUG_INFO"} \
    ${ZORB_PCH:+"-DZORB_PCH=$ZORB_PCH"} ${ZORB_BENCH:+"-DZORB_BENCH=$ZORB_BENCH"} >/dev/null
  cmake --build "$root/build/$preset" --parallel "$jobs" "$@"
}
