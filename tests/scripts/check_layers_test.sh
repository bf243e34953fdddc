#!/usr/bin/env bash
# The layer check over a small tree of its own: each case writes one source with one include and
# expects the check to pass it, or to fail naming the file, the line and the include.
# Usage: tests/scripts/check_layers_test.sh path/to/check_layers.sh
set -euo pipefail

check=${1:?usage: check_layers_test.sh path/to/check_layers.sh}
tree=$(mktemp -d)
trap 'rm -rf "$tree"' EXIT

# The folders and headers the includes below name.
mkdir -p "$tree"/engine/core "$tree"/engine/render "$tree"/src/bank "$tree"/src/platform "$tree"/src/scenes \
  "$tree"/src/progress "$tree"/src/play "$tree"/desktop "$tree"/tools "$tree"/tests/support "$tree"/bench
touch "$tree"/engine/core/node.h "$tree"/engine/render/render.h "$tree"/src/bank/item_bank.h \
  "$tree"/src/platform/wrapper.h "$tree"/src/scenes/main_scene.h "$tree"/src/scenes/game_app.h \
  "$tree"/src/progress/hud.h "$tree"/src/play/quizer.h "$tree"/desktop/host.h "$tree"/tools/surface.h \
  "$tree"/tests/support/run_fixture.h

# file | include line | expected: pass, or the reason the check must give
cases=(
  'engine/core/a.cpp|#include "engine/core/node.h"|pass'
  'engine/core/a.cpp|#include <SDL.h>|pass'
  'engine/core/a.cpp|#include "node.h"|pass'
  'engine/core/a.cpp|#include "engine/render/render.h"|the engine core (engine/core/) may not include the engine (engine/)'
  'engine/core/a.cpp|#include "bank/item_bank.h"|the engine core (engine/core/) may not include the game (src/)'
  'engine/core/a.cpp|  #  include "platform/wrapper.h"|the engine core (engine/core/) may not include the game (src/)'
  'engine/core/a.cpp|#include "../../src/bank/item_bank.h"|climbs out of its folder'
  'engine/core/a.cpp|#include "engine/../desktop/host.h"|climbs out of its folder'
  'engine/render/a.cpp|#include "engine/core/node.h"|pass'
  'engine/render/a.cpp|#include "desktop/host.h"|the engine (engine/) may not include the desktop host (desktop/)'
  'engine/render/a.cpp|#include <bank/item_bank.h>|the engine (engine/) may not include the game (src/)'
  'src/bank/a.cpp|#include "engine/render/render.h"|pass'
  'src/bank/a.cpp|#include "platform/wrapper.h"|pass'
  'src/bank/a.cpp|#include "item_bank.h"|pass'
  'src/bank/a.cpp|#include "desktop/host.h"|the game (src/) may not include the desktop host (desktop/)'
  'src/bank/a.cpp|#include <desktop/host.h>|the game (src/) may not include the desktop host (desktop/)'
  'src/bank/a.cpp|#include "tools/surface.h"|the game (src/) may not include the asset tools (tools/)'
  'src/bank/a.cpp|#include "tests/support/run_fixture.h"|the game (src/) may not include the tests (tests/)'
  'src/bank/a.cpp|#include "src/bank/item_bank.h"|names the repository root'
  'src/platform/a.cpp|#include "platform/wrapper.h"|pass'
  'src/platform/a.cpp|#include "bank/item_bank.h"|pass'
  'src/platform/a.cpp|#include "engine/core/node.h"|pass'
  'src/platform/a.cpp|#include "scenes/main_scene.h"|the platform layer (src/platform/) may not include a screen (src/scenes/)'
  'src/platform/a.cpp|#include "progress/hud.h"|the platform layer (src/platform/) may not include a screen (src/progress/)'
  'src/platform/a.cpp|#include <play/quizer.h>|the platform layer (src/platform/) may not include a screen (src/play/)'
  'src/platform/native_main_jni.cpp|#include "scenes/game_app.h"|pass'
  'src/scenes/a.cpp|#include "platform/wrapper.h"|pass'
  'tools/a.cpp|#include "bank/item_bank.h"|pass'
  'tools/a.cpp|#include "desktop/host.h"|the asset tools (tools/) may not include the desktop host (desktop/)'
  'desktop/a.cpp|#include "platform/wrapper.h"|pass'
  'desktop/a.cpp|#include "tests/support/run_fixture.h"|the desktop host (desktop/) may not include the tests (tests/)'
  'bench/a.cpp|#include "desktop/host.h"|the benchmarks (bench/) may not include the desktop host (desktop/)'
  'tests/a.cpp|#include "desktop/host.h"|pass'
  'tests/a.cpp|#include "tools/surface.h"|pass'
)

failures=0
for entry in "${cases[@]}"; do
  IFS='|' read -r file include expected <<<"$entry"
  # The include on the third line, so that the reported line number is checked too.
  printf '// a case\n\n%s\n' "$include" >"$tree/$file"
  status=0
  output=$("$check" --root "$tree" "$file" 2>&1) || status=$?
  rm "$tree/$file"
  if [[ "$expected" == pass ]]; then
    if [[ $status -ne 0 ]]; then
      echo "FAIL: $file with '$include' should pass; the check said (exit $status): $output"
      failures=$((failures + 1))
    fi
    continue
  fi
  name=${include#*[\"<]}
  name=${name%[\">]}
  if [[ $status -ne 1 ]]; then
    echo "FAIL: $file with '$include' should fail with exit 1, got $status: $output"
    failures=$((failures + 1))
  elif [[ "$output" != *"$file:3: #include \"$name\": "*"$expected"* ]]; then
    echo "FAIL: $file with '$include' should report '$file:3: #include \"$name\": ...$expected'; got: $output"
    failures=$((failures + 1))
  fi
done

# Several offences in one run are all reported, and counted.
printf '#include "bank/item_bank.h"\n#include "desktop/host.h"\n' >"$tree/engine/core/b.cpp"
status=0
output=$("$check" --root "$tree" engine/core/b.cpp 2>&1) || status=$?
if [[ $status -ne 1 || "$output" != *"b.cpp:1:"*"b.cpp:2:"*"2 include(s) point up a layer"* ]]; then
  echo "FAIL: two offences should both be reported; got (exit $status): $output"
  failures=$((failures + 1))
fi

echo "check_layers: ${#cases[@]} cases and one double offence, $failures failure(s)"
[[ $failures -eq 0 ]]
