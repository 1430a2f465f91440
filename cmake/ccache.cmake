# Compiles through ccache when it is installed, with one cache per user outside the checkout, so a
# fresh clone in another folder (as CI makes for each run) reuses what any earlier build compiled.
# The settings live in a launcher script of the build folder, not in the user's environment:
#   base_dir   the source folder, so the absolute paths on the command line hash as relative ones;
#   hash_dir   off, so -g builds do not hash the folder they run in;
#   max_size   room for several full sanitizer and release builds as the game grows.
# $CCACHE_DIR, when set, picks another cache folder (an empty one for a cold build).
option(SNIPER_CCACHE "Compile through ccache when it is installed" ON)
set(SNIPER_CCACHE_SIZE "8G" CACHE STRING "Size limit of the compiler cache")
if(DEFINED ENV{XDG_CACHE_HOME} AND NOT "$ENV{XDG_CACHE_HOME}" STREQUAL "")
  set(sniper_cache_home "$ENV{XDG_CACHE_HOME}")
else()
  set(sniper_cache_home "$ENV{HOME}/.cache")
endif()
set(SNIPER_CCACHE_DIR "${sniper_cache_home}/sniper/ccache" CACHE PATH
  "Compiler cache folder, shared by every checkout of this user")

find_program(SNIPER_CCACHE_PROGRAM ccache)
if(SNIPER_CCACHE AND SNIPER_CCACHE_PROGRAM)
  set(launcher ${CMAKE_BINARY_DIR}/ccache-launch)
  file(CONFIGURE OUTPUT ${launcher}.in CONTENT [[#!/bin/sh
# Written by cmake/ccache.cmake.
export CCACHE_DIR="${CCACHE_DIR:-@SNIPER_CCACHE_DIR@}"
export CCACHE_BASEDIR="@CMAKE_SOURCE_DIR@"
export CCACHE_NOHASHDIR=1
export CCACHE_MAXSIZE="@SNIPER_CCACHE_SIZE@"
exec "@SNIPER_CCACHE_PROGRAM@" "$@"
]] @ONLY)
  file(COPY_FILE ${launcher}.in ${launcher} ONLY_IF_DIFFERENT)
  file(CHMOD ${launcher} PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ
    GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
  set(CMAKE_CXX_COMPILER_LAUNCHER ${launcher})
elseif(SNIPER_CCACHE)
  message(STATUS "ccache not found: compiling without a compiler cache")
endif()
