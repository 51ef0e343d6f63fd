# Shared helpers of the tools/ scripts. Sourced, never run.
VESK_ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
export CCACHE_BASEDIR="$VESK_ROOT"
export CCACHE_NOHASHDIR=true
export CCACHE_COMPILERCHECK=content

say() { printf '\033[1m[vesk]\033[0m %s\n' "$*" >&2; }
die() { say "error: $*"; exit 1; }

# Configure and build into the given folder with the given build type; only the targets in
# the array VESK_BUILD_TARGETS when it is set, everything otherwise.
vesk_build() {
    local build_dir="$1" build_type="$2"; shift 2
    if [ ! -f "$build_dir/build.ninja" ]; then
        cmake -S "$VESK_ROOT" -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE="$build_type" "$@" >&2 \
            || die "configure failed"
    fi
    cmake --build "$build_dir" ${VESK_BUILD_TARGETS:+--target "${VESK_BUILD_TARGETS[@]}"} >&2 \
        || die "build failed"
}

# Starts the private test server and broker unless they already run, exports their
# settings as VESK_TEST_*, and stops them on exit only when this script started them.
vesk_use_test_stack() {
    export VESK_STACK=test
    # Read the whole status first: `grep -q` would leave at the first match, and under
    # pipefail the status script's SIGPIPE on its next line would read as "running".
    local status
    status="$("$VESK_ROOT/tools/devstack" status)"
    if [[ "$status" == *stopped* ]]; then
        "$VESK_ROOT/tools/devstack" start
        trap '"$VESK_ROOT/tools/devstack" stop' EXIT
    fi
    local name value
    while IFS='=' read -r name value; do
        export "VESK_TEST_${name#VESK_}=$value"
    done < <("$VESK_ROOT/tools/devstack" env)
    export VESK_SOURCE_ROOT="$VESK_ROOT"
}

# How the sanitized programs report: every finding stops the program with a stack, so a
# test fails on it. Leaks are reported too; the suppressions file names the only ones we
# accept (inside system libraries, each with its reason). Subprocesses the tests start
# (veskctl, the tax-service stand-in) inherit the same settings.
vesk_sanitizer_env() {
    export ASAN_OPTIONS="detect_leaks=1:check_initialization_order=1:strict_init_order=1:detect_stack_use_after_return=1:abort_on_error=0:halt_on_error=1${ASAN_OPTIONS:+:$ASAN_OPTIONS}"
    export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1${UBSAN_OPTIONS:+:$UBSAN_OPTIONS}"
    export LSAN_OPTIONS="suppressions=$VESK_ROOT/tools/lsan.supp:print_suppressions=0${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
}
