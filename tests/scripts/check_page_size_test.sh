#!/usr/bin/env bash
# The 16 KB page check over files linked here on purpose: a shared object and a program linked for
# 16 KB pages pass; the same linked for 4 KB pages fail, naming the segment; an object file with no
# segments, a file that is no ELF and a missing path fail; so do no files at all. With each linker
# present: this machine's, and the arm64 cross linker the phone's checks use.
# Usage: tests/scripts/check_page_size_test.sh path/to/check_page_size.sh
set -euo pipefail

check=${1:?usage: check_page_size_test.sh path/to/check_page_size.sh}
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

failures=0
# expect pass|fail TEXT FILE...: runs the check; on fail its output must hold TEXT.
expect() {
  local wanted=$1 text=$2
  shift 2
  local status=0 output
  output=$(bash "$check" "$@" 2>&1) || status=$?
  if [[ $wanted == pass && $status -ne 0 ]]; then
    echo "FAIL: $* failed, expected to pass:"
    echo "$output"
    failures=$((failures + 1))
  elif [[ $wanted == fail && $status -eq 0 ]]; then
    echo "FAIL: $* passed, expected to fail:"
    echo "$output"
    failures=$((failures + 1))
  elif [[ $wanted == fail && "$output" != *"$text"* ]]; then
    echo "FAIL: $* failed without saying '$text':"
    echo "$output"
    failures=$((failures + 1))
  fi
}

printf 'int shown(void) { return 7; }\n' >"$scratch/library.c"
printf 'int main(void) { return 0; }\n' >"$scratch/program.c"
printf 'not an ELF file\n' >"$scratch/text.so"

compilers=()
command -v cc >/dev/null && compilers+=(cc)
command -v aarch64-linux-gnu-gcc >/dev/null && compilers+=(aarch64-linux-gnu-gcc)
if [[ ${#compilers[@]} -eq 0 ]]; then
  echo "FAIL: no C compiler to link the cases with"
  exit 1
fi

for compiler in "${compilers[@]}"; do
  out="$scratch/$compiler"
  mkdir -p "$out"
  for page in 4096 16384; do
    "$compiler" -shared -fPIC -Wl,-z,max-page-size=$page -o "$out/lib$page.so" "$scratch/library.c"
    "$compiler" -Wl,-z,max-page-size=$page -o "$out/program$page" "$scratch/program.c"
  done
  "$compiler" -c -fPIC -o "$out/library.o" "$scratch/library.c"
  expect pass "" "$out/lib16384.so" "$out/program16384"
  expect fail "lib4096.so: the LOAD segment at offset 0x" "$out/lib4096.so"
  expect fail "below 0x4000" "$out/program4096"
  # One bad file among good ones fails the whole check.
  expect fail "lib4096.so" "$out/lib16384.so" "$out/lib4096.so" "$out/program16384"
  expect fail "no LOAD segment" "$out/library.o"
done
expect fail "not an ELF file" "$scratch/text.so"
expect fail "not a regular file" "$scratch/missing.so"
expect fail "not a regular file" "$scratch"
expect fail "no file to check"

if ((failures > 0)); then
  echo "$failures case(s) failed"
  exit 1
fi
echo "check_page_size: every case as expected (linkers: ${compilers[*]})"
