#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs each for the given number of seconds;
# exits non-zero on a finding, a build failure, or when clang or libFuzzer is missing.
set -uo pipefail

here="$(cd "$(dirname "$0")" && pwd)"
root="$(cd "$here/../.." && pwd)"
all_targets=(strtoint_fuzz answer_fuzz)

usage() {
  echo "usage: $0 [--build DIR] SECONDS [TARGET...]   (targets: ${all_targets[*]})" >&2
  exit 2
}

build="$root/build-fuzz"
if [ "${1:-}" = --build ]; then
  [ $# -ge 2 ] || usage
  build="$2"
  shift 2
fi
seconds="${1:-}"
[[ "$seconds" =~ ^[0-9]+$ ]] || usage
shift
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=("${all_targets[@]}")

sources_of() {  # target -> its sources, one a line
  case "$1" in
    strtoint_fuzz) printf '%s\n' "$here/StrToIntFuzz.cpp" "$root/runtime/StrToInt.cpp" ;;
    answer_fuzz) printf '%s\n' "$here/AnswerFuzz.cpp" "$root"/core/*.cpp "$root"/runtime/*.cpp ;;
    *) return 1 ;;
  esac
}
# Longest input. A number text past a few dozen characters only goes round the same loops,
# while the reference grammar's regular expressions take time in proportion to the length
# (and overflow the stack some ten thousand characters long): numbers stay at 256 bytes.
# A kilobyte of steps plays several rounds, which is all the state a round has.
max_len_of() {
  case "$1" in
    strtoint_fuzz) echo 256 ;;
    answer_fuzz) echo 1024 ;;
  esac
}
for t in "${targets[@]}"; do
  sources_of "$t" >/dev/null || { echo "run-fuzz: no target '$t'" >&2; usage; }
done

flags=(-std=c++17 -g -O1 -Wall -Wextra -fno-omit-frame-pointer
       -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined)

# clang with its libFuzzer run time: FUZZ_CXX, else clang++.
mkdir -p "$build" || exit 1
probe="$(mktemp -d "$build/probe.XXXXXX")"
trap 'rm -rf "$probe"' EXIT
cxx=""
for c in ${FUZZ_CXX:-clang++}; do
  if command -v "$c" >/dev/null &&
     echo 'extern "C" int LLVMFuzzerTestOneInput(const char*, unsigned long) { return 0; }' |
       "$c" -x c++ - "${flags[@]}" -o "$probe/probe" >/dev/null 2>&1; then
    cxx="$c"
    break
  fi
done
if [ -z "$cxx" ]; then
  echo "run-fuzz: FAILED: no clang++ with libFuzzer; install the Debian packages clang libclang-rt-dev"
  exit 1
fi

status=0
for t in "${targets[@]}"; do
  work="$build/$t"
  mkdir -p "$work/corpus" "$work/findings"
  mapfile -t sources < <(sources_of "$t")
  if ! "$cxx" "${flags[@]}" -I"$root" -I"$root/tests/runtime" -I"$root/tests/core" \
       "${sources[@]}" -o "$work/$t" 2>"$work/build.log"; then
    cat "$work/build.log" >&2
    echo "$t: FAILED: build with $cxx failed"
    status=1
    continue
  fi
  [ -s "$work/build.log" ] && cat "$work/build.log" >&2  # warnings

  # New inputs go to the build folder's corpus; the committed seeds are only read.
  corpora=("$work/corpus")
  [ -d "$here/corpus/$t" ] && corpora+=("$here/corpus/$t")
  "$work/$t" -max_total_time="$seconds" -max_len="$(max_len_of "$t")" -timeout=10 \
    -print_final_stats=1 -artifact_prefix="$work/findings/" "${corpora[@]}" >"$work/fuzz.log" 2>&1
  rc=$?
  execs="$(sed -n 's/^stat::number_of_executed_units: *//p' "$work/fuzz.log" | tail -n 1)"
  inputs="$(find "$work/corpus" -type f | wc -l)"
  artifact="$(sed -n 's/.*Test unit written to \(.*\)$/\1/p' "$work/fuzz.log" | tail -n 1)"
  if [ $rc -eq 0 ] && [ -z "$artifact" ]; then
    echo "$t: ${execs:-?} executions in ${seconds} s, corpus $inputs inputs, no findings"
  else
    grep -E 'broke:|gave|threw|ERROR|SUMMARY|runtime error' "$work/fuzz.log" | head -n 20 >&2
    echo "$t: FINDING after ${execs:-?} executions (exit $rc): ${artifact:-see $work/fuzz.log}"
    [ -n "$artifact" ] && echo "  reproduce: $work/$t $artifact"
    status=1
  fi
done
exit $status
