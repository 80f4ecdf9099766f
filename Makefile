# Korvanto: convenience wrapper around CMake, Ninja and CTest.
#   make run    install what is missing, build, and run the bundled example script
#   make test   install what is missing, build, and run every test through CTest
#   make test-asan  build the forms tests with AddressSanitizer (in build-asan/) and run them
#   make clang-check  compile src/ and tests/ as the build does (its unity batches) with clang 14,
#                     syntax only (in build-clang-check/): CI's clang step

BUILD_DIR ?= build
BUILD_TYPE ?= Release
JOBS ?= $(shell nproc)

# Let clones in other folders of the same machine share one compiler cache.
export CCACHE_BASEDIR := $(CURDIR)
export CCACHE_NOHASHDIR := true
# Precompiled headers: ccache may reuse results when only their timestamps changed.
export CCACHE_SLOPPINESS := pch_defines,time_macros,include_file_mtime,include_file_ctime

.PHONY: all deps configure build run test test-asan clang-check clean

all: build

# A clang build (CC=clang CXX=clang++) also needs clang installed.
deps:
	@bash scripts/install-deps.sh $(if $(findstring clang,$(CXX)),--clang)

$(BUILD_DIR)/build.ninja: | deps
	cmake -S . -B $(BUILD_DIR) -G Ninja -DCMAKE_BUILD_TYPE=$(BUILD_TYPE)

configure: deps $(BUILD_DIR)/build.ninja

build: configure
	cmake --build $(BUILD_DIR) -j $(JOBS)

run: build
	$(BUILD_DIR)/bin/Korvanto --no-window $(BUILD_DIR)/bin/solve.aux

test: build
	ctest --test-dir $(BUILD_DIR) --output-on-failure -j $(JOBS)

# The widget tests (every forms test program and the journeys) under AddressSanitizer, in a
# build folder of their own; leaks are not looked for (the platform libraries keep theirs).
ASAN_BUILD_DIR ?= build-asan
ASAN_OPTIONS ?= detect_leaks=0:abort_on_error=1:detect_stack_use_after_return=0

test-asan: deps
	cmake -S . -B $(ASAN_BUILD_DIR) -G Ninja -DCMAKE_BUILD_TYPE=$(BUILD_TYPE) -DKY_ASAN=ON -DKY_WARNINGS_AS_ERRORS=OFF
	cmake --build $(ASAN_BUILD_DIR) -j $(JOBS) --target forms_tests
	ASAN_OPTIONS=$(ASAN_OPTIONS) ctest --test-dir $(ASAN_BUILD_DIR) --output-on-failure -j $(JOBS) -L forms

# What only clang reports, over every translation unit of the build, without a second build
# (docs/design/build.md, "Compile checks"); CLANG_CHECK_PATHS narrows it (CLANG_CHECK_PATHS=src).
CLANG_CHECK_PATHS ?= src tests

clang-check:
	bash scripts/clang-check.sh --jobs $(JOBS) $(CLANG_CHECK_PATHS)

clean:
	rm -rf $(BUILD_DIR) $(ASAN_BUILD_DIR)
