#!/usr/bin/env bash
# The tree's hygiene, as CI checks it (make lint): every C++ file formatted as
# .clang-format says, every shell script clean under shellcheck (.shellcheckrc), every
# Python script clean under pyflakes, every CMake file clean under cmake-lint
# (.cmake-format.py), every JavaScript file clean under ESLint (.eslintrc.yml). The files
# are those git tracks or would add, so a new file is checked before its first commit.
# usage: scripts/lint.sh
set -uo pipefail
cd "$(dirname "$0")/.." || exit 2
mapfile -t files < <(git ls-files --cached --others --exclude-standard | sort -u |
                     while read -r f; do [ -f "$f" ] && printf '%s\n' "$f"; done)

cpp=() shell=() python=() cmake=()
javascript=()
for f in "${files[@]}"; do
  case "$f" in
    tests/fuzz/corpus/* | tests/fuzz/regressions/*) continue ;;
    *.cpp | *.h | *.hpp | *.cc | *.c) cpp+=("$f"); continue ;;
    *.sh) shell+=("$f"); continue ;;
    *.py) python+=("$f"); continue ;;
    CMakeLists.txt | */CMakeLists.txt | *.cmake) cmake+=("$f"); continue ;;
    *.js | *.mjs) javascript+=("$f"); continue ;;
  esac
  first=$(head -n 1 "$f" 2>/dev/null | tr -d '\0')
  case "$first" in
    '#!'*python*) python+=("$f") ;;
    '#!'*sh*) shell+=("$f") ;;
  esac
done

failed=0
if ! clang-format --dry-run -Werror "${cpp[@]}"; then
  echo "lint: C++ files above are not formatted (clang-format -i FILE)"
  failed=1
fi
if ! shellcheck -f gcc "${shell[@]}"; then
  echo "lint: shellcheck findings above"
  failed=1
fi
if ! pyflakes3 "${python[@]}"; then
  echo "lint: pyflakes findings above"
  failed=1
fi
# The CMake files.
if ! findings=$(cmake-lint -c .cmake-format.py --suppress-decorations "${cmake[@]}" 2>&1); then
  printf '%s\n' "$findings" | grep -v '^[[:space:]]*$'
  echo "lint: cmake-lint findings above (.cmake-format.py says which checks are off, and why)"
  failed=1
fi
# ESLint over the JavaScript, as .eslintrc.yml says. Debian's eslint finds its own modules
# only on NODE_PATH.
if ! NODE_PATH="${NODE_PATH:-/usr/share/nodejs}" eslint -f unix "${javascript[@]}"; then
  echo "lint: ESLint findings above"
  failed=1
fi
[ "$failed" = 0 ] &&
  echo "lint: ${#cpp[@]} C++ files formatted, ${#shell[@]} shell and ${#python[@]} Python scripts clean," \
       "${#cmake[@]} CMake files clean"
[ "$failed" = 0 ] && echo "lint: ${#javascript[@]} JavaScript files clean"
exit "$failed"
