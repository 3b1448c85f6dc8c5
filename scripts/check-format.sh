#!/usr/bin/env bash
# Checks that the C++ sources (the tracked ones and new ones git does not ignore) are laid
# out as .clang-format says; names each file that is not and exits non-zero.
# `clang-format -i <file>` lays a file out.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"
clang_format="${CLANG_FORMAT:-clang-format}"
if ! command -v "$clang_format" >/dev/null; then
  echo "check-format: $clang_format not found (scripts/install-deps.sh installs it)" >&2
  exit 2
fi

files=()
if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  while IFS= read -r -d '' f; do
    [ -f "$f" ] && files+=("$f")
  done < <(git ls-files -z --cached --others --exclude-standard -- '*.h' '*.cpp')
else
  while IFS= read -r -d '' f; do
    files+=("${f#./}")
  done < <(find . -mindepth 1 -type d \( -name '.*' -o -name 'build*' \) -prune -o \( -name '*.h' -o -name '*.cpp' \) -type f -print0)
fi

status=0
report="$(printf '%s\0' "${files[@]}" | xargs -0 "$clang_format" --dry-run -Werror 2>&1)" || status=$?
if [ "$status" -eq 0 ]; then
  echo "check-format: ${#files[@]} files laid out as .clang-format says"
  exit 0
fi
unformatted="$(sed -n 's/^\(.*\):[0-9]*:[0-9]*: error: code should be clang-formatted.*/\1/p' <<<"$report" | sort -u)"
if [ -z "$unformatted" ]; then
  echo "$report" >&2
  exit "$status"
fi
echo "Not laid out as .clang-format says (clang-format -i <file> mends each):" >&2
sed 's/^/  /' <<<"$unformatted" >&2
exit 1
