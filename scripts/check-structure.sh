#!/usr/bin/env bash
# The house rules that the compiler does not check, one line per finding; exits 1 when there is any.
#   mainWindow. reached from a view          a hex colour in a view outside view/Style/
#   a QML function called by name from C++   a test switch read by product code
#   qmllint suppressions above their ceiling (scripts/structure-limits.txt)
#   more product functions over 120 lines, folders over 40 files, or classes whose members are defined in more
#   than 3 files than their ceilings (scripts/structure-limits.txt)
#   product C++ that clang-format would change
#   a test that counts a window's swapped frames on the render thread (QSignalSpy, waitForRendering)
# Upward includes between the layers are refused by the build itself (cmake/CheckLayerIncludes.cmake).
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
command -v clang-format >/dev/null 2>&1 || "$root/scripts/install-deps.sh"
findings=0
finding() {
  echo "check-structure: $*"
  findings=$((findings + 1))
}
product=(app framework model core service platform)

while IFS= read -r line; do
  finding "$line: a view reaches the main window by mainWindow.; use the navigation object"
done < <(git grep -n -E '\bmainWindow\.' -- 'view/*.qml' 'view/*.js')

while IFS= read -r line; do
  finding "$line: a colour literal outside view/Style/; name it in the style's palette"
done < <(git grep -n -I -E "[\"']#([0-9A-Fa-f]{3}|[0-9A-Fa-f]{4}|[0-9A-Fa-f]{6}|[0-9A-Fa-f]{8})[\"']" -- view ':!view/Style/')

# invokeMethod(object, "name" ...) may span lines; a lambda or a member pointer is fine.
while IFS= read -r line; do
  finding "$line: C++ calls a QML function by its name; emit a signal of the navigation object instead"
done < <(git ls-files -z -- "${product[@]}" | grep -z -E '\.(cpp|hpp|h)$' | xargs -0 perl -0777 -ne '
  while (/invokeMethod\s*\(\s*[^,;()]+(?:\([^()]*\))?\s*,\s*(?:QStringLiteral\(\s*)?"(\w+)"/g) {
    my $n = substr($_, 0, $-[0]) =~ tr/\n//; printf "%s:%d\n", $ARGV, $n + 1;
  }')

while IFS= read -r line; do
  finding "$line: product code reads a test switch; compose the test's behaviour in the test's launch profile"
done < <(git grep -n -E '(qEnvironmentVariable[A-Za-z]*|qgetenv|getenv)\s*\(\s*"[A-Z0-9_]*TEST[A-Z0-9_]*"|#\s*include\s*<(QTest|QtTest|QSignalSpy)>|\bTOLVAR_TESTING\b' \
  -- "${product[@]}")

# frameSwapped comes from the render thread of the threaded render loop; a spy on it (or TestCase's waitForRendering,
# which is one) is appended to there while the test reads or has destroyed it.
while IFS= read -r line; do
  finding "$line: a test counts swapped frames on the render thread; use SwappedFrames or FrameWaits.rendered"
done < <(git grep -n -E 'QSignalSpy[^;]*frameSwapped|\bwaitForRendering[[:space:]]*\(' -- tests)

limit() { sed -n "s/^$1 \\([0-9]*\\)$/\\1/p" scripts/structure-limits.txt; }
count() { git grep -h -o -E "$1" -- view | wc -l; }
check_ceiling() {
  local name=$1 pattern=$2 have ceiling
  have=$(count "$pattern")
  ceiling=$(limit "$name")
  if [ -z "$ceiling" ]; then
    finding "scripts/structure-limits.txt: no ceiling for $name"
  elif [ "$have" -gt "$ceiling" ]; then
    finding "view/: $have comments of $name, above the ceiling of $ceiling; mend the cause instead of silencing qmllint"
  fi
}
check_ceiling qmllint-disable 'qmllint disable'
check_ceiling qmllint-disable-unqualified 'qmllint disable[a-z -]*\bunqualified\b'
check_ceiling qmllint-disable-blanket 'qmllint disable *$'

# The size of the house's parts, measured by universal-ctags: each offender is named, and the check fails when there
# are more of a kind than its ceiling.
command -v ctags >/dev/null 2>&1 || "$root/scripts/install-deps.sh"
product_sources() { git ls-files -- "${product[@]}" | grep -E '\.(cpp|cc|cxx|c|hpp|h)$'; }
check_count() {
  local name=$1 what=$2 have ceiling
  shift 2
  have=$#
  ceiling=$(limit "$name")
  if [ -z "$ceiling" ]; then
    finding "scripts/structure-limits.txt: no ceiling for $name"
  elif [ "$have" -gt "$ceiling" ]; then
    finding "$have $what, above the ceiling of $ceiling ($name); bring one of them under the limit:"
    printf '  %s\n' "$@"
  fi
}
mapfile -t long_functions < <(product_sources | ctags -L - --fields=+ne --kinds-C++=f --kinds-C=f -o - 2>/dev/null |
  awk -F'\t' '{ l = 0; e = 0
    for (i = 4; i <= NF; i++) { if ($i ~ /^line:/) l = substr($i, 6); if ($i ~ /^end:/) e = substr($i, 5) }
    if (e && e - l + 1 > 120) printf "%s:%d: %s, %d lines\n", $2, l, $1, e - l + 1 }' | sort)
check_count functions-over-120-lines "product functions over 120 lines" "${long_functions[@]}"
mapfile -t full_folders < <(git ls-files -- "${product[@]}" view | xargs -n 200 dirname | sort | uniq -c |
  awk '$1 > 40 { printf "%s/: %d files\n", $2, $1 }')
check_count folders-over-40-files "folders of product code or views over 40 files" "${full_folders[@]}"
mapfile -t spread_classes < <(product_sources | grep -v -E '\.(hpp|h)$' |
  ctags -L - --fields=+nZ --kinds-C++=f -o - 2>/dev/null |
  awk -F'\t' '{ for (i = 4; i <= NF; i++) if ($i ~ /^scope:class:/) print substr($i, 13) "\t" $2 }' | sort -u |
  awk -F'\t' '{ n[$1]++ } END { for (c in n) if (n[c] > 3) printf "%s: members defined in %d files\n", c, n[c] }' | sort)
check_count classes-over-3-files "classes whose members are defined in more than 3 files" "${spread_classes[@]}"

while IFS= read -r file; do
  finding "$file: not formatted; run clang-format -i $file"
done < <(git ls-files -z -- "${product[@]}" | grep -z -E '\.(cpp|hpp|h|c|cxx)$' |
  xargs -0 -n 40 -P "$(nproc)" sh -c 'for f; do clang-format --dry-run -Werror "$f" >/dev/null 2>&1 || echo "$f"; done' sh | sort)

if [ "$findings" -gt 0 ]; then
  echo "check-structure: $findings finding(s)"
  exit 1
fi
echo "check-structure: clean"
