#!/usr/bin/env bash
# Builds the fuzz harnesses with clang, libFuzzer, AddressSanitizer and
# UndefinedBehaviorSanitizer (in build-fuzz/) and runs each one on the seeds
# and its own growing corpus.
#   tools/fuzz/run_fuzzers.sh                         300 inputs each (what CI runs)
#   tools/fuzz/run_fuzzers.sh -max_total_time=600     ten minutes each
#   QOR_FUZZERS="fuzz_list_file" tools/fuzz/run_fuzzers.sh ...   only the named harnesses
# Other arguments are passed to every harness as libFuzzer options. An input
# that crashes, times out or runs out of memory is kept in build-fuzz/fuzz/findings/
# and the script fails.
set -euo pipefail
cd "$(dirname "$0")/../.."
BUILD_DIR=${QOR_FUZZ_BUILD_DIR:-build-fuzz}
HARNESSES=${QOR_FUZZERS:-fuzz_report_file fuzz_note_document fuzz_list_file fuzz_registry_store fuzz_instance_request fuzz_geocode_answer fuzz_vcard}

if [ ! -f "$BUILD_DIR/build.ninja" ]; then
    CC=clang CXX=clang++ cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -DQOR_FUZZ=ON
fi
cmake --build "$BUILD_DIR" --target qor_fuzzers

FUZZ_DIR="$BUILD_DIR/fuzz"
"$FUZZ_DIR/qor_fuzz_seeds" "$FUZZ_DIR/seeds"
mkdir -p "$FUZZ_DIR/findings"
if [ $# -eq 0 ]; then
    set -- -runs=300
fi
for harness in $HARNESSES; do
    mkdir -p "$FUZZ_DIR/corpus/$harness"
    echo "== $harness"
    QT_QPA_PLATFORM=offscreen "$FUZZ_DIR/$harness" -rss_limit_mb=2048 -timeout=5 \
        -print_final_stats=1 -artifact_prefix="$FUZZ_DIR/findings/$harness-" "$@" \
        "$FUZZ_DIR/corpus/$harness" "$FUZZ_DIR/seeds/$harness"
done
