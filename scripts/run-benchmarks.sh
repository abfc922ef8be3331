#!/usr/bin/env bash
# Runs every benchmark program of a build folder. --brief keeps each figure short (used by ./test).
set -euo pipefail
dir="$1"; shift
args=()
[[ "${1:-}" == "--brief" ]] && args+=(--benchmark_min_time=0.01)
status=0
for exe in "$dir"/bench/*-bench; do
  [[ -x "$exe" ]] || continue
  echo "== $(basename "$exe")"
  "$exe" "${args[@]}" || status=1
done
exit $status
