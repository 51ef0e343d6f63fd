# Shared helpers of the tools/ scripts. Sourced, never run.
VESK_ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
export CCACHE_BASEDIR="$VESK_ROOT"
export CCACHE_NOHASHDIR=true
export CCACHE_COMPILERCHECK=content

say() { printf '\033[1m[vesk]\033[0m %s\n' "$*" >&2; }
die() { say "error: $*"; exit 1; }

# Configure and build into the given folder with the given build type.
vesk_build() {
    local build_dir="$1" build_type="$2"; shift 2
    if [ ! -f "$build_dir/build.ninja" ]; then
        cmake -S "$VESK_ROOT" -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE="$build_type" "$@" >&2 \
            || die "configure failed"
    fi
    cmake --build "$build_dir" >&2 || die "build failed"
}
