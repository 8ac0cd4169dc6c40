#!/usr/bin/env bash
# Every tool answers --help with its usage on standard output and exit 0, and a wrong use with the
# usage on standard error and exit 2. Arguments: pairs of a tool's path and a wrong use of it (its
# arguments in one word, "none" for none). Runs in a folder of its own: a tool that took an option
# for a file name would leave it there.
set -u
folder=$(mktemp -d)
scratch=$(mktemp -d)
trap 'rm -rf "$folder" "$scratch"' EXIT
# A tool that did its work after all writes nothing of the user's.
export ZORB_REGISTRY_DIR=$scratch/registry ZORB_DRIVES_DIR=$scratch/drives XDG_DATA_HOME=$scratch/data
export XDG_CONFIG_HOME=$scratch/config XDG_RUNTIME_DIR=$scratch
cd "$folder" || exit 1
failed=0
while [[ $# -ge 2 ]]; do
  tool=$1 wrong=$2
  shift 2
  [[ $wrong == none ]] && wrong=
  name=$(basename "$tool")
  out=$("$tool" --help 2>/dev/null)
  status=$?
  if [[ $status -ne 0 || $out != usage:* ]]; then
    echo "$name --help: exit $status, output: $out"
    failed=1
  fi
  # shellcheck disable=SC2086  # the wrong use is split into its arguments
  err=$("$tool" $wrong 2>&1 >/dev/null)
  status=$?
  if [[ $status -ne 2 || $err != *usage:* ]]; then
    echo "$name ${wrong:-(no arguments)}: exit $status, errors: $err"
    failed=1
  fi
done
if [[ -n $(ls -A) ]]; then
  echo "files left by a wrong use: $(ls -A)"
  failed=1
fi
exit $failed
