#!/usr/bin/env bash
# Fails on an include that points up a layer: the engine core includes only itself, the engine
# nothing of the game or the hosts, the game nothing of the hosts, tools or tests, and the game's
# platform layer no screen. The build's
# include roots stop most of these; this also catches what a path relative to the including file
# could still reach, such as "../". Prints one line per offence, naming the file and the include.
# Usage: scripts/check_layers.sh [--root DIR] [file...]   (files relative to the root; default:
# every C and C++ source git knows of there, committed or not, except ignored ones)
set -euo pipefail

root="$(cd "$(dirname "$0")/.." && pwd)"
if [[ "${1:-}" == "--root" ]]; then
  [[ $# -ge 2 && -d "$2" ]] || { echo "check_layers: --root needs a directory" >&2; exit 2; }
  root="$(cd "$2" && pwd)"
  shift 2
fi
cd "$root"

if [[ $# -gt 0 ]]; then
  files=("$@")
elif git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  mapfile -t files < <(git ls-files --cached --others --exclude-standard -- '*.h' '*.hpp' '*.c' '*.cc' '*.cpp')
else
  mapfile -t files < <(find . -path './build*' -prune -o -type f \( -name '*.h' -o -name '*.hpp' -o -name '*.c' -o -name '*.cc' -o -name '*.cpp' \) -print | sed 's#^\./##')
fi

# The game's headers are named relative to src/, by its top folders.
game_folders=" "
if [[ -d src ]]; then
  for folder in src/*/; do
    [[ -d "$folder" ]] && game_folders+="$(basename "$folder") "
  done
fi

# The layer a path of the repository belongs to; empty for what is not checked.
layer_of_file() {
  case "$1" in
    engine/core/*) echo core ;;
    engine/*) echo engine ;;
    src/*) echo game ;;
    tools/*) echo tools ;;
    desktop/*) echo desktop ;;
    proj.android/*) echo android ;;
    bench/*) echo bench ;;
    examples/*) echo examples ;;
    tests/*) echo tests ;;
    fuzz/*) echo fuzz ;;
    *) echo "" ;;
  esac
}

# The layer an include names by its first folder; empty for a header from outside the repository.
layer_of_include() {
  local first=${1%%/*}
  [[ "$first" == "$1" ]] && { echo ""; return; }
  case "$first" in
    engine) [[ "$1" == engine/core/* ]] && echo core || echo engine ;;
    src) echo root ;;
    tools | desktop | bench | examples | tests | fuzz) echo "$first" ;;
    proj.android) echo android ;;
    *) [[ "$game_folders" == *" $first "* ]] && echo game || echo "" ;;
  esac
}

describe() {
  case "$1" in
    core) echo "the engine core (engine/core/)" ;;
    engine) echo "the engine (engine/)" ;;
    game) echo "the game (src/)" ;;
    tools) echo "the asset tools (tools/)" ;;
    desktop) echo "the desktop host (desktop/)" ;;
    android) echo "the Android host (proj.android/)" ;;
    bench) echo "the benchmarks (bench/)" ;;
    examples) echo "the examples (examples/)" ;;
    tests) echo "the tests (tests/)" ;;
    fuzz) echo "the fuzz targets (fuzz/)" ;;
  esac
}

# What each layer may include. The core runs with no display, so it sees no other engine part;
# examples show the engine alone; the tests and fuzz targets stand above everything.
allowed_of() {
  case "$1" in
    core) echo "core" ;;
    engine) echo "core engine" ;;
    game) echo "core engine game" ;;
    tools) echo "core engine game tools" ;;
    desktop) echo "core engine game desktop" ;;
    android) echo "core engine game android" ;;
    bench) echo "core engine game bench" ;;
    examples) echo "core engine examples" ;;
    tests | fuzz) echo "core engine game tools desktop android bench examples tests fuzz" ;;
  esac
}

offences=0
report() {
  echo "$1:$2: #include \"$3\": $4" >&2
  offences=$((offences + 1))
}

for file in "${files[@]}"; do
  from=$(layer_of_file "$file")
  [[ -z "$from" ]] && continue
  if [[ ! -f "$file" ]]; then
    echo "check_layers: $file is not a regular file" >&2
    exit 2
  fi
  allowed=" $(allowed_of "$from") "
  dir=$(dirname "$file")
  # Line number, the bracket and the name of every include written with a literal name.
  while IFS=$'\t' read -r line bracket name; do
    if [[ "/$name/" == */../* ]]; then
      report "$file" "$line" "$name" "climbs out of its folder with \"..\"; name the header from its layer's root"
      continue
    fi
    # A quoted name found beside the including file stays in that file's own folder.
    if [[ "$bracket" == '"' && -f "$dir/$name" ]]; then
      continue
    fi
    to=$(layer_of_include "$name")
    [[ -z "$to" ]] && continue
    # Inside the game the platform layer sits below the screens, which register with it through
    # the interfaces it declares. Only the native entry point creates the application, as main()
    # does on the desktop.
    if [[ "$file" == src/platform/* && "$file" != src/platform/native_main_jni.cpp && "$to" == game ]]; then
      case "${name%%/*}" in
        scenes | play | progress)
          report "$file" "$line" "$name" "the platform layer (src/platform/) may not include a screen (src/${name%%/*}/); screens register with it through interfaces it declares"
          continue
          ;;
      esac
    fi
    if [[ "$to" == root ]]; then
      report "$file" "$line" "$name" "names the repository root; game headers are named relative to src/"
    elif [[ "$allowed" != *" $to "* ]]; then
      report "$file" "$line" "$name" "$(describe "$from") may not include $(describe "$to")"
    fi
  done < <(awk '
    match($0, /^[ \t]*#[ \t]*include[ \t]*[<"][^>"]+[>"]/) {
      text = substr($0, RSTART, RLENGTH)
      sub(/^[ \t]*#[ \t]*include[ \t]*/, "", text)
      print FNR "\t" substr(text, 1, 1) "\t" substr(text, 2, length(text) - 2)
    }' "$file")
done

if [[ $offences -gt 0 ]]; then
  echo "check_layers: $offences include(s) point up a layer" >&2
  exit 1
fi
