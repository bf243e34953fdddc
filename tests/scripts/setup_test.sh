#!/usr/bin/env bash
# scripts/setup.sh's judgement of what is installed, against stand-ins for dpkg, dpkg-query, locale
# and apt-get on the PATH: a package installed for two or three architectures is one install per
# architecture, each judged on its own, and only what is really missing is installed.
# Usage: tests/scripts/setup_test.sh path/to/setup.sh
set -euo pipefail

setup=${1:?usage: setup_test.sh path/to/setup.sh}
stubs=$(mktemp -d)
trap 'rm -rf "$stubs"' EXIT

# dpkg-query prints one line per architecture in $FAKE_ARCHITECTURES for every name it is given,
# less the name:architecture pairs in $FAKE_MISSING; names in $FAKE_ALL are one "all" install.
cat >"$stubs/dpkg-query" <<'STUB'
#!/usr/bin/env bash
shift 2
for name in "$@"; do
  if [[ " $FAKE_ALL " == *" $name "* ]]; then echo "$name all install ok installed"; continue; fi
  for architecture in $FAKE_ARCHITECTURES; do
    [[ " $FAKE_MISSING " == *" $name:$architecture "* ]] && continue
    status="install ok installed"
    [[ " $FAKE_REMOVED " == *" $name:$architecture "* ]] && status="deinstall ok config-files"
    echo "$name $architecture $status"
  done
done
STUB
cat >"$stubs/dpkg" <<'STUB'
#!/usr/bin/env bash
case $1 in
  --print-architecture) echo amd64 ;;
  --print-foreign-architectures) for a in $FAKE_FOREIGN; do echo "$a"; done ;;
  *) echo "dpkg $*" >>"$FAKE_LOG" ;;
esac
STUB
cat >"$stubs/apt-get" <<'STUB'
#!/usr/bin/env bash
echo "apt-get $*" >>"$FAKE_LOG"
STUB
printf '#!/usr/bin/env bash\nprintf "C\\nC.utf8\\nde_DE.utf8\\nPOSIX\\n"\n' >"$stubs/locale"
printf '#!/usr/bin/env bash\necho 0\n' >"$stubs/id"
# The locale step's tools only log: a test never edits /etc/locale.gen or rebuilds the locales
# under the tests running beside it.
for tool in sed tee locale-gen; do
  printf '#!/usr/bin/env bash\necho "%s $*" >>"$FAKE_LOG"\n' "$tool" >"$stubs/$tool"
done
chmod +x "$stubs"/*

failures=0
# name | foreign architectures | missing pairs | removed pairs | expected calls (grep -x patterns, ';' between; "none")
cases=(
  'every package for every architecture|armhf arm64|||none'
  'one target library missing for arm64|armhf arm64|libgtest-dev:arm64||apt-get install .* libgtest-dev:arm64'
  'a native package missing|armhf arm64|cmake:amd64||apt-get install .* cmake'
  'removed natively, installed for armhf|armhf arm64||libsqlite3-dev:amd64|apt-get install .* libsqlite3-dev'
  'no foreign architecture added yet||||dpkg --add-architecture armhf;dpkg --add-architecture arm64'
)
for entry in "${cases[@]}"; do
  IFS='|' read -r name foreign missing removed expected <<<"$entry"
  log="$stubs/log"
  : >"$log"
  architectures="amd64 $foreign"
  status=0
  PATH="$stubs:$PATH" FAKE_LOG="$log" FAKE_FOREIGN="$foreign" FAKE_ARCHITECTURES="$architectures" \
    FAKE_MISSING="$missing" FAKE_REMOVED="$removed" FAKE_ALL="fonts-dejavu-core fonts-liberation2" \
    bash "$setup" >/dev/null 2>&1 || status=$?
  fail() {
    echo "FAIL: $name: $1" >&2
    sed 's/^/  call: /' "$log" >&2
    failures=$((failures + 1))
  }
  if [[ $status -ne 0 ]]; then
    fail "exit status $status"
  elif [[ $expected == none ]]; then
    [[ -s "$log" ]] && fail "installed something though everything is there"
  else
    IFS=';' read -ra patterns <<<"$expected"
    for pattern in "${patterns[@]}"; do
      grep -qx -- "$pattern" "$log" || fail "no call matching '$pattern'"
    done
    # Only the missing package is asked for: one install line naming nothing else missing.
    if [[ -n "$missing" ]] && grep -q '^apt-get install' "$log"; then
      installed=$(grep '^apt-get install' "$log" | sed 's/.*--no-install-recommends //')
      [[ "$installed" == "${missing%%:amd64}" ]] || fail "installed '$installed', not only '${missing%%:amd64}'"
    fi
  fi
done
if [[ $failures -ne 0 ]]; then
  echo "$failures failed, ${#cases[@]} cases" >&2
  exit 1
fi
echo "setup_test: ${#cases[@]} cases passed"
