#!/usr/bin/env bash
# Runs every fuzz target of a clang build for a while: `fuzz/run.sh BUILD SECONDS [TARGET...]`.
# Each target starts from its seeds (fuzz/corpus/<what>) and its kept crash inputs
# (fuzz/regressions/<what>) and grows a working corpus in BUILD/fuzz-work/<what>; a crash,
# leak, timeout or sanitizer report stops it, and the input is written to
# BUILD/fuzz-crashes/<what>/ to be kept in fuzz/regressions/<what>/ once fixed.
set -uo pipefail

build=${1:?usage: fuzz/run.sh BUILD SECONDS [TARGET...]}
seconds=${2:?usage: fuzz/run.sh BUILD SECONDS [TARGET...]}
shift 2
here=$(cd "$(dirname "$0")" && pwd)

targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  for src in "$here"/fuzz_*.cpp; do
    name=$(basename "$src" .cpp)
    targets+=("${name#fuzz_}")
  done
fi

failed=()
for what in "${targets[@]}"; do
  exe="$build/fuzz/fuzz_$what"
  if [ ! -x "$exe" ]; then
    echo "fuzz: $exe is not built" >&2
    failed+=("$what")
    continue
  fi
  work="$build/fuzz-work/$what"
  crashes="$build/fuzz-crashes/$what"
  mkdir -p "$work" "$crashes"
  inputs=("$work")
  for d in "$here/corpus/$what" "$here/regressions/$what"; do
    [ -d "$d" ] && inputs+=("$d")
  done
  flags=(-max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=65536
         -artifact_prefix="$crashes/" -print_final_stats=0)
  [ -f "$here/dict/$what.dict" ] && flags+=(-dict="$here/dict/$what.dict")
  echo "fuzz: $what for ${seconds}s"
  if ! "$exe" "${flags[@]}" "${inputs[@]}" > "$build/fuzz-work/$what.log" 2>&1; then
    echo "fuzz: $what FAILED; the input is in $crashes/, the report in $build/fuzz-work/$what.log" >&2
    tail -n 40 "$build/fuzz-work/$what.log" >&2
    failed+=("$what")
  else
    grep -E "^#[0-9]+.*(DONE|pulse)" "$build/fuzz-work/$what.log" | tail -n 1
  fi
done

if [ ${#failed[@]} -ne 0 ]; then
  echo "fuzz: failed: ${failed[*]}" >&2
  exit 1
fi
echo "fuzz: all ${#targets[@]} targets ran clean"
