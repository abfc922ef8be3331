#!/usr/bin/env bash
# Runs every benchmark program of a build folder. --brief keeps each figure short (used by ./test).
set -euo pipefail
dir="$1"; shift
args=()
[[ "${1:-}" == "--brief" ]] && args+=(--benchmark_min_time=0.01)
status=0
while IFS= read -r exe; do
  echo "== $(basename "$exe")"
  "$exe" "${args[@]}" || status=1
done < <(find "$dir/bench" -name '*-bench' -type f -perm -u+x | sort)
exit $status
