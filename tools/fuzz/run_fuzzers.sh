#!/usr/bin/env bash
# Builds the fuzz harnesses with clang, libFuzzer, AddressSanitizer and
# UndefinedBehaviorSanitizer (in build-fuzz/) and runs each one on the seeds
# and its own growing corpus.
#   tools/fuzz/run_fuzzers.sh                         300 inputs each (what CI runs)
#   tools/fuzz/run_fuzzers.sh -max_total_time=600     ten minutes each
#   QOR_FUZZERS="fuzz_list_file" tools/fuzz/run_fuzzers.sh ...   only the named harnesses
# Other arguments are passed to every harness as libFuzzer options. Every
# harness runs, also after one found something. An input that crashes, times
# out or runs out of memory is kept in build-fuzz/fuzz/findings/, and at the
# end the script names each harness that failed and fails.
# QOR_FUZZ_SKIP_BUILD=1 runs what the build folder holds without building it.
set -euo pipefail
cd "$(dirname "$0")/../.."
BUILD_DIR=${QOR_FUZZ_BUILD_DIR:-build-fuzz}
FUZZ_DIR="$BUILD_DIR/fuzz"

if [ -z "${QOR_FUZZ_SKIP_BUILD:-}" ]; then
    if [ ! -f "$BUILD_DIR/build.ninja" ]; then
        CC=clang CXX=clang++ cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
            -DQOR_FUZZ=ON
    fi
    cmake --build "$BUILD_DIR" --target qor_fuzzers
fi
# Every harness the build knows (tools/fuzz/CMakeLists.txt writes the list).
HARNESSES=${QOR_FUZZERS:-$(cat "$FUZZ_DIR/harnesses")}

"$FUZZ_DIR/qor_fuzz_seeds" "$FUZZ_DIR/seeds"
mkdir -p "$FUZZ_DIR/findings"
if [ $# -eq 0 ]; then
    set -- -runs=300
fi
failed=()
for harness in $HARNESSES; do
    mkdir -p "$FUZZ_DIR/corpus/$harness" "$FUZZ_DIR/seeds/$harness"
    echo "== $harness"
    if ! QT_QPA_PLATFORM=offscreen "$FUZZ_DIR/$harness" -rss_limit_mb=2048 -timeout=5 \
        -print_final_stats=1 -artifact_prefix="$FUZZ_DIR/findings/$harness-" "$@" \
        "$FUZZ_DIR/corpus/$harness" "$FUZZ_DIR/seeds/$harness"; then
        failed+=("$harness")
    fi
done
if [ ${#failed[@]} -gt 0 ]; then
    echo "Harnesses that found something (inputs in $FUZZ_DIR/findings/):" >&2
    printf '  %s\n' "${failed[@]}" >&2
    exit 1
fi
echo "Every harness ran without a finding."
