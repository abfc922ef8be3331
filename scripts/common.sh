# Shared by ./play and ./test: install what is missing, configure and build.
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

ensure_packages() {
  local missing=()
  while read -r pkg; do
    [[ -z "$pkg" || "$pkg" == \#* ]] && continue
    dpkg -s "$pkg" >/dev/null 2>&1 || missing+=("$pkg")
  done < "$ROOT/scripts/packages.txt"
  [[ ${#missing[@]} -eq 0 ]] && return 0
  echo "Installing missing packages: ${missing[*]}"
  if [[ $(id -u) -ne 0 ]]; then
    echo "Run as root first:  sudo apt-get update && sudo apt-get install -y ${missing[*]}" >&2
    exit 1
  fi
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

# configure_and_build <dir> <build type> <sanitize ON|OFF> [targets...]
configure_and_build() {
  local dir="$1" type="$2" sanitize="$3"; shift 3
  # Configuring again is cheap and picks up new module folders.
  cmake -S "$ROOT" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE="$type" -DPRIMAL_SANITIZE="$sanitize" >/dev/null
  if [[ $# -gt 0 ]]; then
    cmake --build "$dir" --target "$@"
  else
    cmake --build "$dir"
  fi
}
