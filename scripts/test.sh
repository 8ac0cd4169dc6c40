#!/usr/bin/env bash
# Installs what is missing, builds the default preset and runs every test.
# Usage: scripts/test.sh [PRESET] [ctest arguments...]
set -euo pipefail
source "$(dirname "$0")/common.sh"
preset=${1:-default}
[[ $# -gt 0 ]] && shift
bash "$root/scripts/setup.sh"
configure_and_build "$preset"
cd "$root/build/$preset"
ctest --output-on-failure --parallel "$test_jobs" --timeout 300 "$@"
