# Compiler cache: a fresh clone in another folder still hits the cache because the
# scripts export CCACHE_BASEDIR (the clone's root) and CCACHE_NOHASHDIR.
find_program(CCACHE_PROGRAM ccache)
if(CCACHE_PROGRAM)
    set(CMAKE_C_COMPILER_LAUNCHER "${CCACHE_PROGRAM}")
    set(CMAKE_CXX_COMPILER_LAUNCHER "${CCACHE_PROGRAM}")
endif()
