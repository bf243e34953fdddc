#!/usr/bin/env bash
# Installs every Debian package the project needs to build, play and test, the phone's checks
# included: clang with libc++, the ARM cross compilers, qemu's user mode, the target libraries of
# both ARM architectures (multiarch), and a locale with a decimal comma for the number readers' test.
# Runs as root, or through sudo otherwise; does nothing when all are present.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config git
  libsdl2-dev libsdl2-ttf-dev libsdl2-image-dev libsdl2-mixer-dev
  libpugixml-dev libsqlite3-dev libfreetype-dev libharfbuzz-dev libpng-dev nlohmann-json3-dev
  googletest libgtest-dev libgmock-dev libbenchmark-dev
  openjdk-17-jdk-headless
  xvfb xauth xdotool xdg-utils
  fonts-dejavu-core fonts-dejavu-extra fonts-liberation2
  clang-format
  clang libclang-rt-dev
  locales
  # The phone's toolchain kind: clang with LLVM's standard library (scripts/test.sh --phone).
  clang-16 libc++-16-dev libc++abi-16-dev
  crossbuild-essential-armhf crossbuild-essential-arm64 qemu-user-static
)
# What the engine core, the game and their tests link, for each ARM target.
foreign_architectures=(armhf arm64)
for architecture in "${foreign_architectures[@]}"; do
  for package in libsqlite3-dev libfreetype-dev libharfbuzz-dev libpugixml-dev libgtest-dev libgmock-dev; do
    packages+=("$package:$architecture")
  done
done
locale_name=de_DE.UTF-8

native=$(dpkg --print-architecture)
# The architectures dpkg installs for already.
declare -A known_architectures=(["$native"]=1)
while read -r architecture; do
  [[ -n "$architecture" ]] && known_architectures[$architecture]=1
done < <(dpkg --print-foreign-architectures)
new_architectures=()
for architecture in "${foreign_architectures[@]}"; do
  [[ -n "${known_architectures[$architecture]:-}" ]] || new_architectures+=("$architecture")
done

# One line per installed instance, "name architecture status": a package installed for two
# architectures has two lines, each judged on its own. A bare name means the native architecture;
# a package for all architectures serves any.
declare -A installed=()
names=()
for package in "${packages[@]}"; do names+=("${package%%:*}"); done
while read -r name architecture status; do
  [[ "$status" == "install ok installed" ]] && installed["$name:$architecture"]=1
done < <(dpkg-query -W -f='${Package} ${Architecture} ${Status}\n' "${names[@]}" 2>/dev/null || true)
missing=()
for package in "${packages[@]}"; do
  name=${package%%:*}
  architecture=$native
  [[ "$package" == *:* ]] && architecture=${package##*:}
  if [[ -z "${installed[$name:$architecture]:-}" && -z "${installed[$name:all]:-}" ]]; then
    missing+=("$package")
  fi
done

# locale -a names it in its normalised form. grep reads the whole list (no -q): under pipefail, a
# grep that stops at the first match can end locale -a by SIGPIPE, which would read as missing
# and regenerate the locales under whatever is running.
locale_missing=no
locale -a 2>/dev/null | grep -ix 'de_DE\.utf-\?8' >/dev/null || locale_missing=yes

if [[ ${#missing[@]} -eq 0 && ${#new_architectures[@]} -eq 0 && $locale_missing == no ]]; then
  exit 0
fi

if [[ $(id -u) -eq 0 ]]; then
  run=()
elif command -v sudo >/dev/null 2>&1; then
  run=(sudo)
else
  echo "setup: need root or sudo to install: ${missing[*]} ${new_architectures[*]} $locale_name" >&2
  exit 1
fi
export DEBIAN_FRONTEND=noninteractive
for architecture in "${new_architectures[@]}"; do
  echo "setup: adding the $architecture architecture" >&2
  "${run[@]}" dpkg --add-architecture "$architecture"
done
if [[ ${#missing[@]} -gt 0 ]]; then
  echo "setup: installing ${missing[*]}" >&2
  "${run[@]}" apt-get update -qq
  "${run[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi
if [[ $locale_missing == yes ]]; then
  # Through locale.gen, so that a later locale-gen (a libc upgrade runs one) keeps it.
  echo "setup: generating the $locale_name locale" >&2
  "${run[@]}" sed -i "s/^# *\($locale_name UTF-8\)/\1/" /etc/locale.gen
  grep -q "^$locale_name UTF-8" /etc/locale.gen || echo "$locale_name UTF-8" | "${run[@]}" tee -a /etc/locale.gen >/dev/null
  "${run[@]}" locale-gen >/dev/null
fi
