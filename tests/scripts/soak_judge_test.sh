#!/usr/bin/env bash
# The soak's judgment over made-up run lines: a resident size that rises a few kilobytes and then
# stays passes at any number of runs; one that keeps rising, a node count that grows, or runs
# missing fail, saying which.
# Usage: tests/scripts/soak_judge_test.sh path/to/soak_judge.awk
set -euo pipefail

judge=${1:?usage: soak_judge_test.sh path/to/soak_judge.awk}
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

# Writes N run lines: nodes and rss given per run by the awk expressions NODES and RSS of i.
runs_file() {
  local count=$1 nodes=$2 rss=$3
  awk -v count="$count" "BEGIN { for (i = 1; i <= count; i++) printf \"bot run %d: score 100, best row 2, questions 3, time 9.1 s, nodes %d, rss %d kB, stored exp 1, lp 0, high score 1, best row 1\\n\", i, $nodes, $rss }" >"$scratch/runs.txt"
}

failures=0
# runs | asked | nodes of i | rss of i | expected: pass, or the line the judgment must print
cases=(
  '100|100|29|(i < 60 ? 18084 : 18108)|pass'
  '50|50|29|(i < 45 ? 18084 : 18108)|pass'
  '200|200|29|(i < 6 ? 17900 : (i < 120 ? 18084 : 18108))|pass'
  '1000|1000|29|(i < 88 ? 17896 + int(i / 2) : 17992)|pass'
  '100|100|29|18000 + 2 * i|soak: the resident size grew 100 kB past its plateau (more than 64 kB)'
  '1000|1000|29|18000 + int(i / 4)|soak: the resident size grew 125 kB past its plateau (more than 64 kB)'
  '100|100|(i < 80 ? 29 : 30)|18000|soak: the live nodes grew past the first tenth of the runs (29 to 30)'
  '40|50|29|18000|soak: 40 runs of 50 finished'
)
for entry in "${cases[@]}"; do
  IFS='|' read -r count asked nodes rss expected <<<"$entry"
  runs_file "$count" "$nodes" "$rss"
  status=0
  output=$(awk -v runs="$asked" -f "$judge" "$scratch/runs.txt") || status=$?
  if [[ $expected == pass ]]; then
    if [[ $status -ne 0 ]]; then
      echo "FAIL: $count runs, rss $rss: failed, expected to pass:"
      echo "$output"
      failures=$((failures + 1))
    fi
  elif [[ $status -eq 0 ]] || ! grep -qxF "$expected" <<<"$output"; then
    echo "FAIL: $count runs, nodes $nodes, rss $rss: expected the line '$expected' and a failure (status $status):"
    echo "$output"
    failures=$((failures + 1))
  fi
done
echo "soak judge: ${#cases[@]} cases, $failures failed"
[[ $failures -eq 0 ]]
