# Two commands for everything: `make run` and `make test`.
BUILD ?= build
GENERATOR := $(shell command -v ninja >/dev/null 2>&1 && echo "-G Ninja")
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
DEMO ?= demo

.PHONY: all build program run demo test sanitize bench clean

all: build

$(BUILD)/CMakeCache.txt:
	cmake -S . -B $(BUILD) $(GENERATOR) -DCMAKE_BUILD_TYPE=RelWithDebInfo

build: $(BUILD)/CMakeCache.txt
	cmake --build $(BUILD) -j $(JOBS)

# Only what running needs: the program, its module and the demo tool.
program: $(BUILD)/CMakeCache.txt
	cmake --build $(BUILD) -j $(JOBS) --target pallo pallosa make_demo

# A ready data directory with sample leagues; existing files are kept.
demo: program
	$(BUILD)/make_demo $(DEMO)

run: demo
	cd $(DEMO) && "$(CURDIR)/$(BUILD)/pallo"

test: build
	@test -x $(BUILD)/unit_tests || { echo "tests not built: install libgtest-dev libgmock-dev libvterm-dev pkg-config, then rm -rf $(BUILD)"; exit 1; }
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)

# The same tests under AddressSanitizer and UndefinedBehaviorSanitizer.
sanitize:
	cmake -S . -B build-asan $(GENERATOR) -DCMAKE_BUILD_TYPE=Debug -DPALLO_SANITIZE=ON
	cmake --build build-asan -j $(JOBS)
	ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
	  ctest --test-dir build-asan --output-on-failure -j $(JOBS)

bench: build
	$(BUILD)/benchmarks

clean:
	rm -rf $(BUILD) build-asan
