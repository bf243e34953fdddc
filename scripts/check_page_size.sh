#!/usr/bin/env bash
# Fails when a built ELF file has a LOAD segment aligned below 16 KB: a 64-bit library so linked
# does not load on a phone with 16 KB pages. Reads the program headers with readelf -lW, which
# reads an ELF file of any processor. Prints each file's LOAD lines, then one line per offence.
# Usage: scripts/check_page_size.sh FILE... (shared objects or programs; at least one)
set -euo pipefail

# 16 KB, the largest page size an Android device uses.
readonly minimum=$((0x4000))

if [[ $# -eq 0 ]]; then
  echo "check_page_size: no file to check" >&2
  exit 2
fi
command -v readelf >/dev/null || { echo "check_page_size: readelf not found (binutils)" >&2; exit 2; }

offences=0
for file in "$@"; do
  # Look at what the path is first: a regular file with the ELF magic, or it is an error (a
  # missing library must not pass for one without faults).
  if [[ ! -f "$file" || -L "$file" ]]; then
    echo "check_page_size: $file: not a regular file" >&2
    offences=$((offences + 1))
    continue
  fi
  if [[ "$(head -c 4 -- "$file" | od -An -tx1 | tr -d ' \n')" != 7f454c46 ]]; then
    echo "check_page_size: $file: not an ELF file" >&2
    offences=$((offences + 1))
    continue
  fi
  if ! headers=$(LC_ALL=C readelf -lW -- "$file" 2>&1); then
    echo "check_page_size: $file: readelf cannot read it: $headers" >&2
    offences=$((offences + 1))
    continue
  fi
  loads=$(grep -E '^[[:space:]]*LOAD[[:space:]]' <<<"$headers" || true)
  echo "$file:"
  if [[ -z "$loads" ]]; then
    # An object or an archive member has no segments: nothing here would load at all.
    echo "check_page_size: $file: no LOAD segment (not a linked program or shared object)" >&2
    offences=$((offences + 1))
    continue
  fi
  echo "$loads"
  # LOAD Offset VirtAddr PhysAddr FileSiz MemSiz Flags... Align: the alignment is the last field.
  while read -r _ offset _ _ _ _ rest; do
    align=${rest##* }
    if [[ ! "$align" =~ ^0x[0-9a-fA-F]+$ ]]; then
      echo "check_page_size: $file: unreadable alignment '$align' of the LOAD segment at $offset" >&2
      offences=$((offences + 1))
    elif ((align < minimum)); then
      echo "check_page_size: $file: the LOAD segment at offset $offset is aligned to $align, below 0x4000 (16 KB pages)" >&2
      offences=$((offences + 1))
    fi
  done <<<"$loads"
done

if ((offences > 0)); then
  echo "check_page_size: $offences offence(s)" >&2
  exit 1
fi
echo "check_page_size: every LOAD segment of $# file(s) is aligned to 16 KB or more"
