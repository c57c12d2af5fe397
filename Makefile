# The whole set-up on a fresh Debian 12 machine:
#   make run    installs what is missing, builds, and plays the game
#   make test   installs what is missing, builds, and runs every test
BUILD ?= build
PREFIX ?= /usr/local
JOBS  ?= $(shell nproc 2>/dev/null || echo 2)
CMAKE_FLAGS ?=

# The clang build of the fuzz targets, and how long each runs in `make test` and in `make fuzz`.
FUZZ_BUILD ?= build-fuzz
FUZZ_SMOKE_SECONDS ?= 4
FUZZ_SECONDS ?= 600

.PHONY: run test build configure bootstrap test-asan bench storm clean install package fuzz fuzz-build fuzz-smoke

bootstrap:
	@bash scripts/bootstrap.sh

configure: bootstrap
	@cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo $(CMAKE_FLAGS) >/dev/null

build: configure
	@cmake --build $(BUILD) -j $(JOBS)

# Playing needs the game and its assets only: tests, benchmarks and fuzzers are left unbuilt.
run: configure
	@cmake --build $(BUILD) -j $(JOBS) --target tolpi
	@bash scripts/run.sh $(BUILD)

test: build
	@ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)
	@$(MAKE) --no-print-directory fuzz-smoke

# The same suite under AddressSanitizer and UndefinedBehaviorSanitizer.
test-asan: bootstrap
	@cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Asan -DTOLPI_BUILD_BENCH=OFF >/dev/null
	@cmake --build build-asan -j $(JOBS)
	@ctest --test-dir build-asan --output-on-failure -j $(JOBS)

# The kill -9 storm of the suite, long: STORM_KILLS runs of the real game killed at random
# moments (a second at most each) on the first start, the home screen, a death and an
# adventure; then every saved file must read and the game must start.
STORM_KILLS ?= 1000
storm: build
	@TOLPI_STORM_KILLS=$(STORM_KILLS) $(BUILD)/tests/test_e2e --gtest_filter='KillStorm.*'

# Every fuzz target, instrumented with libFuzzer, ASan and UBSan (fuzz/README.md): a few seconds
# each in `make test`, FUZZ_SECONDS each here. A crash stops the run; its input is kept in
# $(FUZZ_BUILD)/fuzz-crashes/<target>/.
fuzz-build: bootstrap
	@CC=clang CXX=clang++ cmake -S . -B $(FUZZ_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTOLPI_BUILD_TESTS=OFF \
	  -DTOLPI_BUILD_BENCH=OFF >/dev/null
	@cmake --build $(FUZZ_BUILD) -j $(JOBS) --target fuzz_targets

fuzz-smoke: fuzz-build
	@bash fuzz/run.sh $(FUZZ_BUILD) $(FUZZ_SMOKE_SECONDS)

fuzz: fuzz-build
	@bash fuzz/run.sh $(FUZZ_BUILD) $(FUZZ_SECONDS)

bench: build
	@bash bench/run.sh $(BUILD)

# The game, its assets, desktop entry, metainfo, icons and copyright under PREFIX (DESTDIR too).
install: configure
	@cmake --build $(BUILD) -j $(JOBS) --target tolpi tolpi_package_docs
	@cmake --install $(BUILD) --prefix $(PREFIX)

# A Debian package (build-package/tolpi_<version>_<arch>.deb) from a build of the game alone,
# checked by lintian when it is installed.
package: bootstrap
	@cmake -S . -B build-package -DCMAKE_BUILD_TYPE=Release -DTOLPI_BUILD_TESTS=OFF -DTOLPI_BUILD_BENCH=OFF \
	  -DTOLPI_BUILD_FUZZ=OFF -DCMAKE_INSTALL_PREFIX=/usr -DCMAKE_INSTALL_BINDIR=games >/dev/null
	@cmake --build build-package -j $(JOBS)
	@cd build-package && cpack -G DEB
	@if command -v lintian >/dev/null 2>&1; then lintian --fail-on error build-package/tolpi_*.deb; fi

clean:
	rm -rf $(BUILD) build-asan build-package $(FUZZ_BUILD)
