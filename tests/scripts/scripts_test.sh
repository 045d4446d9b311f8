#!/usr/bin/env bash
# ./play, ./check and scripts/setup in a temporary copy of the repository's scripts, with
# stand-ins for cmake, ctest, dpkg-query, apt-get and id on a PATH that has no sudo:
# - a first run says up front that it installs and builds, and about how long that takes;
# - the build's progress and a failed build's compiler error reach the terminal, and ./play and
#   ./check stop with a failure instead of starting the game or the tests;
# - a set-up that needs root, without root and without sudo, says what to run and what it
#   installs, and installs nothing.
# Usage: scripts_test.sh REPOSITORY
set -uo pipefail
repo=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

expect() {  # description, then a command that must succeed
  local what=$1
  shift
  if "$@"; then
    echo "ok: $what"
  else
    echo "FAILED: $what"
    failures=$((failures + 1))
  fi
}
has() { grep -qF -- "$2" "$1"; }
lacks() { ! grep -qF -- "$2" "$1"; }

# Only the tools the scripts need, so that no sudo is found whatever the machine has.
tools=$work/tools
mkdir -p "$tools"
for t in bash env grep cat dirname basename nproc mkdir touch rm cp chmod tail; do
  ln -s "$(command -v "$t")" "$tools/$t"
done
cat >"$tools/cmake" <<'STUB'
#!/usr/bin/env bash
if [ "$1" = "--build" ]; then
  echo "[1/2] Building CXX object core/CMakeFiles/core.dir/VGame.cpp.o"
  if [ -n "${STUB_BUILD_FAILS:-}" ]; then
    echo "core/VGame.cpp:12:1: error: expected ';' before '}' token"
    echo "ninja: build stopped: subcommand failed."
    exit 1
  fi
  echo "[2/2] Linking CXX executable app/wordchain-headless"
  mkdir -p "$2/app"
  printf '#!/usr/bin/env bash\necho "the game runs with: $*"\n' >"$2/app/wordchain-headless"
  chmod +x "$2/app/wordchain-headless"
  exit 0
fi
# Configure: -S . -B DIR -G Ninja ...
echo "-- Configuring done"
mkdir -p "$4"
touch "$4/build.ninja"
STUB
printf '#!/usr/bin/env bash\necho "the tests run with: $*"\n' >"$tools/ctest"
# Every package is installed except those named in STUB_MISSING.
cat >"$tools/dpkg-query" <<'STUB'
#!/usr/bin/env bash
package=${!#}
for m in ${STUB_MISSING:-}; do [ "$m" = "$package" ] && exit 1; done
echo "install ok installed"
STUB
printf '#!/usr/bin/env bash\necho "apt-get $*" >>"%s/apt-get.log"\n' "$work" >"$tools/apt-get"
printf '#!/usr/bin/env bash\necho "${STUB_UID:-0}"\n' >"$tools/id"
chmod +x "$tools"/*

copy=$work/repo
mkdir -p "$copy/scripts"
cp "$repo/play" "$repo/check" "$copy/"
cp "$repo/scripts/build" "$repo/scripts/setup" "$repo/scripts/first-run-notice" "$copy/scripts/"
run() {  # log file, then the command and its arguments, run in the copy
  local log=$1
  shift
  (cd "$copy" && env -i PATH="$tools" HOME="$work" "$@") >"$log" 2>&1
}

run "$work/play-broken" env STUB_BUILD_FAILS=1 ./play --story 2
status=$?
expect "a failed build fails ./play" [ "$status" -ne 0 ]
expect "the first run says it installs and builds" has "$work/play-broken" "First run:"
expect "the first run says how long it takes" has "$work/play-broken" "minutes"
expect "the build's progress shows" has "$work/play-broken" "[1/2] Building CXX object"
expect "the compiler's error shows" has "$work/play-broken" "error: expected ';'"
expect "the failure is named" has "$work/play-broken" "build: the build failed"
expect "the game does not start on a failed build" lacks "$work/play-broken" "the game runs"

run "$work/check-broken" env STUB_BUILD_FAILS=1 ./check
status=$?
expect "a failed build fails ./check" [ "$status" -ne 0 ]
expect "./check shows the compiler's error" has "$work/check-broken" "error: expected ';'"
expect "the tests do not run on a failed build" lacks "$work/check-broken" "the tests run"

run "$work/play" ./play --story 2
status=$?
expect "./play succeeds once it builds" [ "$status" -eq 0 ]
expect "the game gets the arguments" has "$work/play" "the game runs with: --story 2"
expect "a later run says nothing of a first run" lacks "$work/play" "First run:"
expect "a later run still shows the build's progress" has "$work/play" "[2/2] Linking"

run "$work/check" ./check
status=$?
expect "./check succeeds once it builds" [ "$status" -eq 0 ]
expect "./check runs the tests of the build" has "$work/check" "the tests run with: --test-dir build"
run "$work/check-sanitize" ./check --sanitize
expect "the sanitizer build's first run is announced" has "$work/check-sanitize" "build-sanitize/"

run "$work/setup-user" env STUB_UID=1000 STUB_MISSING="scowl xvfb" scripts/setup
status=$?
expect "set-up without root or sudo fails" [ "$status" -ne 0 ]
expect "it names what is missing" has "$work/setup-user" "missing: scowl xvfb"
expect "it says to run the set-up as root" has "$work/setup-user" "As root, run:"
expect "it names the set-up script" has "$work/setup-user" "$copy/scripts/setup"
expect "it says what it installs" has "$work/setup-user" "It installs, with apt-get, the missing packages above and nothing else"
expect "nothing is installed" [ ! -e "$work/apt-get.log" ]

run "$work/setup-root" env STUB_MISSING="scowl" scripts/setup
expect "as root the missing package is installed" has "$work/apt-get.log" "install -y -q --no-install-recommends scowl"
expect "the install is announced" has "$work/setup-root" "setup: installing 1 missing packages: scowl"

if [ "$failures" -ne 0 ]; then
  for log in "$work"/play* "$work"/check* "$work"/setup*; do
    echo "----- $(basename "$log")"
    cat "$log"
  done
  exit 1
fi
