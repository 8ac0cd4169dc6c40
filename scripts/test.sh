#!/usr/bin/env bash
# Installs what is missing, builds a preset and runs every test: by default the asan preset (clang,
# AddressSanitizer and UndefinedBehaviorSanitizer over every library and test), whose build also
# serves the fuzz targets; `default` runs them in the program's own build.
# Usage: scripts/test.sh [PRESET] [ctest arguments...]
set -euo pipefail
source "$(dirname "$0")/common.sh"
preset=${1:-asan}
[[ $# -gt 0 ]] && shift
bash "$root/scripts/setup.sh"
configure_and_build "$preset"
cd "$root/build/$preset"
ctest --output-on-failure --parallel "$test_jobs" --timeout 300 "$@"
