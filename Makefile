# Two commands for everything: `make run` and `make test`.
BUILD ?= build
# A build directory keeps the generator it was made with.
GENERATOR = $(if $(wildcard $(1)/CMakeCache.txt),,$(shell command -v ninja >/dev/null 2>&1 && echo "-G Ninja"))
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
DEMO ?= demo
PREFIX ?= /usr/local
DESTDIR ?=

# `make install` puts bin/pallo, lib/pallo/PALLOSA.OVR (the program looks
# for its module in ../lib/pallo beside its own directory) and the English
# and Finnish man pages under $(DESTDIR)$(PREFIX), stripped, from the
# optimised build; tools/install.sh keeps the record uninstall goes by.
INSTALL_ROOT = $(DESTDIR)$(PREFIX)

.PHONY: all build program program-deps run demo deps test sanitize bench install uninstall clean

all: build

$(BUILD)/CMakeCache.txt:
	cmake -S . -B $(BUILD) $(call GENERATOR,$(BUILD)) -DCMAKE_BUILD_TYPE=RelWithDebInfo

build: $(BUILD)/CMakeCache.txt
	cmake --build $(BUILD) -j $(JOBS)

# Only what running needs: the program, its module and the demo tool. The
# terminfo library's headers are the one package the build needs beyond
# the compiler, make and cmake; they are installed first when missing.
program: program-deps $(BUILD)/CMakeCache.txt
	cmake --build $(BUILD) -j $(JOBS) --target pallo pallosa make_demo

program-deps:
	bash tools/install-deps.sh --program

$(BUILD)/CMakeCache.txt: | program-deps

# A ready data directory with sample leagues; existing files are kept.
demo: program
	$(BUILD)/make_demo $(DEMO)

run: demo
	cd $(DEMO) && "$(CURDIR)/$(BUILD)/pallo"

deps:
	bash tools/install-deps.sh

# Configured every time, so that packages installed since the last run are
# found; a missing test dependency stops the configure step.
test: deps
	cmake -S . -B $(BUILD) $(call GENERATOR,$(BUILD)) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPALLO_REQUIRE_TESTS=ON
	cmake --build $(BUILD) -j $(JOBS)
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)

# The same tests under AddressSanitizer and UndefinedBehaviorSanitizer.
sanitize: deps
	cmake -S . -B build-asan $(call GENERATOR,build-asan) -DCMAKE_BUILD_TYPE=Debug -DPALLO_SANITIZE=ON -DPALLO_REQUIRE_TESTS=ON
	cmake --build build-asan -j $(JOBS)
	ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
	  ctest --test-dir build-asan --output-on-failure -j $(JOBS)

bench:
	bash tools/install-deps.sh --bench
	cmake -S . -B $(BUILD) $(call GENERATOR,$(BUILD)) -DCMAKE_BUILD_TYPE=RelWithDebInfo
	cmake --build $(BUILD) -j $(JOBS) --target benchmarks
	$(BUILD)/benchmarks

install: program
	sh tools/install.sh install "$(INSTALL_ROOT)" "$(BUILD)"

# Exactly what install wrote, and the directories it had to create.
uninstall:
	sh tools/install.sh uninstall "$(INSTALL_ROOT)"

clean:
	rm -rf $(BUILD) build-asan
