# Korvanto: convenience wrapper around CMake, Ninja and CTest.
#   make run    install what is missing, build, and run the bundled example script
#   make test   install what is missing, build, and run every test through CTest
#   make install  build and install into PREFIX (/usr/local unless given): the program with its
#                 data, its command, its desktop entry, icon and MIME types
#   make test-asan  build the forms and the readers tests with AddressSanitizer and
#                   UndefinedBehaviorSanitizer (in build-asan/) and run them
#   make test-asan-readers  the same for the readers tests only: CI's sanitizer step
#   make clang-check  compile src/ and tests/ as the build does (its unity batches) with clang 14,
#                     syntax only (in build-clang-check/), the units a change since main reaches:
#                     CI's clang step; on main, the units a change since the commit
#                     .ci/clang-checked names reaches
#   make clang-check-record  the same over every unit; when it passes, the commit is written
#                     to .ci/clang-checked, to be committed before main moves on

BUILD_DIR ?= build
BUILD_TYPE ?= Release
JOBS ?= $(shell nproc)
# Tests at once: twice the build's jobs, since some tests wait (a timed run's steps, a bus
# call's deadline) and would leave their core idle.
TEST_JOBS ?= $(shell echo $$((2 * $(JOBS))))

# Let clones in other folders of the same machine share one compiler cache.
export CCACHE_BASEDIR := $(CURDIR)
export CCACHE_NOHASHDIR := true
# Precompiled headers: ccache may reuse results when only their timestamps changed.
export CCACHE_SLOPPINESS := pch_defines,time_macros,include_file_mtime,include_file_ctime

.PHONY: all deps configure build run test install asan-configure test-asan test-asan-readers asan-readers-run clang-check clang-check-record clean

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
	ctest --test-dir $(BUILD_DIR) --output-on-failure -j $(TEST_JOBS)

PREFIX ?= /usr/local

install: build
	cmake --install $(BUILD_DIR) --prefix "$(PREFIX)"

# The widget tests (every forms test program and the journeys) under AddressSanitizer, in a
# build folder of their own; leaks are not looked for (the platform libraries keep theirs).
# The readers tests (the readers of outside files and the replays of the fuzz findings) look
# for leaks and stop at the first undefined behaviour.
ASAN_BUILD_DIR ?= build-asan
ASAN_OPTIONS ?= detect_leaks=0:abort_on_error=1:detect_stack_use_after_return=0
READERS_ASAN_OPTIONS ?= detect_leaks=1:abort_on_error=1:detect_stack_use_after_return=0
READERS_UBSAN_OPTIONS ?= halt_on_error=1:abort_on_error=1:print_stacktrace=1

asan-configure: deps
	cmake -S . -B $(ASAN_BUILD_DIR) -G Ninja -DCMAKE_BUILD_TYPE=$(BUILD_TYPE) -DKY_ASAN=ON -DKY_WARNINGS_AS_ERRORS=OFF

test-asan: asan-configure
	cmake --build $(ASAN_BUILD_DIR) -j $(JOBS) --target forms_tests readers_tests
	ASAN_OPTIONS=$(ASAN_OPTIONS) ctest --test-dir $(ASAN_BUILD_DIR) --output-on-failure -j $(JOBS) -L forms
	$(MAKE) --no-print-directory asan-readers-run

test-asan-readers: asan-configure
	cmake --build $(ASAN_BUILD_DIR) -j $(JOBS) --target readers_tests
	$(MAKE) --no-print-directory asan-readers-run

asan-readers-run:
	ASAN_OPTIONS=$(READERS_ASAN_OPTIONS) UBSAN_OPTIONS=$(READERS_UBSAN_OPTIONS) \
	  ctest --test-dir $(ASAN_BUILD_DIR) --output-on-failure -j $(JOBS) -L readers

# What only clang reports, over the translation units of the build that a change since the
# last checked commit of main reaches (every one with CLANG_CHECK_SINCE=all), without a second build
# (docs/design/build.md, "Compile checks"); CLANG_CHECK_PATHS narrows it (CLANG_CHECK_PATHS=src).
CLANG_CHECK_PATHS ?= src tests

clang-check:
	bash scripts/clang-check.sh --jobs $(JOBS) --deps $(BUILD_DIR) $(if $(CLANG_CHECK_SINCE),--since $(CLANG_CHECK_SINCE)) $(CLANG_CHECK_PATHS)

clang-check-record:
	bash scripts/clang-check.sh --jobs $(JOBS) --deps $(BUILD_DIR) --record src tests

clean:
	rm -rf $(BUILD_DIR) $(ASAN_BUILD_DIR)
