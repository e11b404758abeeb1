#!/bin/sh
# Builds TovrelX a second time from a copy of its sources at another path,
# into another build folder, and compares the result with the first build
# byte for byte: no time stamp, build path or output path may reach the file.
# Usage: reproducible.sh SOURCE_DIR BUILD_TYPE TovrelX.dll
set -eu
source_dir=$1
build_type=$2
first=$3

scratch=$(mktemp -d "${TMPDIR:-/tmp}/tovrelx-again.XXXXXX")
trap 'rm -rf "$scratch"' EXIT
copy="$scratch/elsewhere/sources"
mkdir -p "$copy/tests" "$copy/bench"
cp -R "$source_dir/CMakeLists.txt" "$source_dir/cmake" "$source_dir/eventtext" "$copy/"
cp "$source_dir/tests/CMakeLists.txt" "$copy/tests/"
cp "$source_dir/bench/CMakeLists.txt" "$copy/bench/"

cmake -S "$copy" -B "$scratch/b" -G Ninja \
    -DCMAKE_TOOLCHAIN_FILE="$copy/cmake/mingw-i686.cmake" \
    -DCMAKE_BUILD_TYPE="$build_type" -DDIST_DIR="$scratch/d" >/dev/null
cmake --build "$scratch/b" --target TovrelX >/dev/null

# A signed build (README, "Signing a release") is compared without its
# signature: removing it gives back the linker's bytes.
if command -v osslsigncode >/dev/null &&
   osslsigncode extract-signature -in "$first" -out "$scratch/signature" >/dev/null 2>&1; then
    osslsigncode remove-signature -in "$first" -out "$scratch/unsigned.dll" >/dev/null
    first="$scratch/unsigned.dll"
fi
if cmp "$first" "$scratch/d/TovrelX.dll"; then
    echo "the second build is byte-identical ($(wc -c <"$first") bytes)"
else
    echo "the second build differs from $first"
    exit 1
fi
