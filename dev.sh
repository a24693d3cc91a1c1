#!/usr/bin/env bash
# Set-up, build, run and test on Debian 12.
#   ./dev.sh run            install what is missing, build, start the program
#   ./dev.sh test           install what is missing, then in order: check the formatting, build
#                           and run every test (build/); the same under AddressSanitizer and UndefinedBehavior-
#                           Sanitizer (build-asan/); each fuzzer for a short while (build-fuzz/)
#   ./dev.sh fuzz [SECONDS] build the fuzzers and run each one longer (300 s unless told)
set -euo pipefail
cd "$(dirname "$0")"

packages=(build-essential cmake ninja-build qt6-base-dev qt6-pdf-dev qt6-image-formats-plugins
          qt6-translations-l10n libbenchmark-dev fonts-dejavu-core
          xvfb xauth xdotool imagemagick x11-utils poppler-utils zlib1g-dev
          desktop-file-utils appstream shared-mime-info libxml2-utils dpkg-dev clang-format-14
          libproj-dev libgdal-dev gdal-bin)
# The fuzzers need clang with libFuzzer and the sanitizer runtimes; llvm-14 brings the
# symbolizer that gives sanitizer reports their file and line.
fuzz_packages=(clang-14 libclang-rt-14-dev llvm-14)

# install_missing [PACKAGE...]: the packages above and those named.
install_missing() {
    local missing=()
    for p in "${packages[@]}" "$@"; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' \
            || missing+=("$p")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    echo "Installing: ${missing[*]}"
    local sudo=()
    [ "$(id -u)" -eq 0 ] || sudo=(sudo)
    "${sudo[@]}" apt-get update -qq
    DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y --no-install-recommends \
        "${missing[@]}"
}

# configure DIR [CMAKE OPTION...]
configure() {
    local dir=$1
    shift
    cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" >/dev/null
}

# build DIR [CMAKE OPTION...]: configure, then build everything.
build() {
    configure "$@"
    cmake --build "$1" -j "$(nproc)"
}

# unit_tests DIR: every test CTest knows in that build.
unit_tests() {
    mkdir -p "$1/runtime" && chmod 700 "$1/runtime"
    ctest --test-dir "$1" --output-on-failure -j "$(nproc)"
}

# sanitized COMMAND...: any sanitizer report fails the command. ASan and LSan stop at the first
# error; UBSan is built not to recover and prints the stack. tests/lsan.supp names the leaks of
# libraries that Qt loads for itself.
sanitized() {
    local symbolizer=/usr/lib/llvm-14/bin/llvm-symbolizer common="halt_on_error=1"
    [ -x "$symbolizer" ] && common+=":external_symbolizer_path=$symbolizer"
    ASAN_OPTIONS="$common:detect_leaks=1:detect_stack_use_after_return=1:check_initialization_order=1:strict_init_order=1" \
    UBSAN_OPTIONS="$common:print_stacktrace=1" \
    LSAN_OPTIONS="suppressions=$PWD/tests/lsan.supp:print_suppressions=0" \
        "$@"
}

sanitizer_build() {
    build build-asan -DONDAVIVA_SANITIZE=ON -DONDAVIVA_BENCHMARKS=OFF
}

sanitizer_tests() {
    sanitized unit_tests build-asan
}

# The fuzzers are built with clang in build-fuzz/, where only they and the model library are
# compiled.
fuzz_build() {
    configure build-fuzz -DCMAKE_CXX_COMPILER=clang++-14 -DONDAVIVA_FUZZ=ON \
        -DONDAVIVA_BENCHMARKS=OFF
    cmake --build build-fuzz -j "$(nproc)" --target ondaviva_fuzzers
}

# run_fuzzers SECONDS: each target of tests/fuzz/corpus/<target>/ for that long, starting from
# its seeds there (only read) and from what it found before (build-fuzz/corpus/<target>/).
# A crash, a sanitizer report, a broken invariant, a hang or running out of memory fails it;
# the input is kept in build-fuzz/artifacts/: add it to the seeds, and as a row to the tests.
run_fuzzers() {
    local seconds=$1 passed=0 failed=0 seeds target log runs
    mkdir -p build-fuzz/artifacts build-fuzz/logs
    for seeds in tests/fuzz/corpus/*/; do
        target=$(basename "$seeds")
        log=build-fuzz/logs/$target.log
        local dict=()
        [ -f "tests/fuzz/$target.dict" ] && dict=("-dict=tests/fuzz/$target.dict")
        mkdir -p "build-fuzz/corpus/$target"
        if sanitized "build-fuzz/tests/fuzz/$target" "${dict[@]}" -max_total_time="$seconds" \
            -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
            -artifact_prefix="build-fuzz/artifacts/$target-" \
            "build-fuzz/corpus/$target" "$seeds" >"$log" 2>&1; then
            runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
            printf '%-18s passed: %s inputs in %s s, no report\n' "$target" "$runs" "$seconds"
            passed=$((passed + 1))
        else
            printf '%-18s FAILED, from %s:\n' "$target" "$log"
            tail -n 40 "$log"
            failed=$((failed + 1))
        fi
    done
    echo "fuzzers: $passed passed, $failed failed"
    [ "$failed" -eq 0 ] && [ "$passed" -gt 0 ]
}

# format_check: every C++ file of the project as the repository's .clang-format writes it. One
# version of clang-format, since another may lay the same code out differently.
format_check() {
    git ls-files -z -- '*.cpp' '*.h' | xargs -0 clang-format-14 --dry-run --Werror
}

# step TITLE COMMAND...: a section with its header and its time in the summary.
steps_done=()
current_step=""
step() {
    current_step=$1
    shift
    printf '\n======== %s ========\n' "$current_step"
    local start=$SECONDS
    "$@"
    steps_done+=("$(printf '%-40s %5d s' "$current_step" $((SECONDS - start)))")
    current_step=""
}

summary() {
    printf '\n======== Summary ========\n'
    [ ${#steps_done[@]} -eq 0 ] || printf '%s\n' "${steps_done[@]}"
    local failed=0
    if [ -n "$current_step" ]; then
        printf '%-40s FAILED\n' "$current_step"
        failed=1
    fi
    echo "steps: ${#steps_done[@]} passed, $failed failed"
}
trap 'status=$?; [ "$status" -eq 0 ] || [ -z "$current_step" ] || summary' EXIT

case "${1:-}" in
run)
    install_missing
    build build
    exec ./build/app/ondaviva
    ;;
test)
    step "Install what is missing" install_missing "${fuzz_packages[@]}"
    step "Formatting (clang-format)" format_check
    step "Build" build build
    step "Tests" unit_tests build
    step "Sanitizer build (ASan, UBSan)" sanitizer_build
    step "Sanitizer tests" sanitizer_tests
    step "Fuzzer build" fuzz_build
    step "Fuzzers, 20 s each" run_fuzzers 20
    summary
    ;;
fuzz)
    seconds=${2:-300}
    step "Install what is missing" install_missing "${fuzz_packages[@]}"
    step "Fuzzer build" fuzz_build
    step "Fuzzers, $seconds s each" run_fuzzers "$seconds"
    summary
    ;;
*)
    echo "usage: $0 run | test | fuzz [SECONDS]" >&2
    exit 2
    ;;
esac
