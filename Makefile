# Thin wrapper over CMake. `make` builds build/crierbox; see README.md.
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
CMAKE_GEN := $(shell command -v ninja >/dev/null 2>&1 && echo "-G Ninja")
# Where `make install` puts the program, below $(DESTDIR); the build tree
# it installs from.
PREFIX ?= /usr/local
BUILD_DIR ?= build

.PHONY: all deps run test check-faults bench clean fuzz fuzz-smoke fuzz-build install uninstall

all:
	@test -f $(BUILD_DIR)/CMakeCache.txt || cmake -S . -B $(BUILD_DIR) $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCRIERBOX_TESTS=OFF
	cmake --build $(BUILD_DIR) --target crierbox -j $(JOBS)

# CMake's install rules do the work, so `cmake --install build` is the same.
install: all
	DESTDIR="$(DESTDIR)" cmake --install $(BUILD_DIR) --prefix "$(PREFIX)"

# Exactly what install puts in place (see the install rules in CMakeLists.txt).
uninstall:
	rm -f "$(DESTDIR)$(PREFIX)/bin/crierbox" \
	      "$(DESTDIR)$(PREFIX)/share/man/man1/crierbox.1" \
	      "$(DESTDIR)$(PREFIX)/share/doc/crierbox/README.md"
	@if [ -d "$(DESTDIR)$(PREFIX)/share/doc/crierbox" ]; then rmdir --ignore-fail-on-non-empty "$(DESTDIR)$(PREFIX)/share/doc/crierbox"; fi

deps:
	@tools/install-deps.sh

run: deps all
	@mkdir -p rundata
	cd rundata && ../build/crierbox

test: deps
	@test -f build-test/CMakeCache.txt || cmake -S . -B build-test $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=Debug -DCRIERBOX_SANITIZE=ON
	cmake --build build-test -j $(JOBS)
	cd build-test && ctest --output-on-failure -j $(JOBS)

# The batch jobs' fault loop at every point (make test tries a sample).
check-faults: deps
	@test -f build-test/CMakeCache.txt || cmake -S . -B build-test $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=Debug -DCRIERBOX_SANITIZE=ON
	cmake --build build-test --target test_batch -j $(JOBS)
	cd build-test && CRIERBOX_FAULT_LOOP=full tests/test_batch --gtest_filter='FaultLoop.*'

bench: deps
	@test -f build-bench/CMakeCache.txt || cmake -S . -B build-bench $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=Release -DCRIERBOX_TESTS=OFF -DCRIERBOX_BENCH=ON
	cmake --build build-bench -j $(JOBS)
	@tools/run-bench.sh build-bench

# The fuzz targets under libFuzzer (needs clang): `make fuzz` runs each for
# FUZZ_SECONDS (10 minutes unless given), `make fuzz-smoke` for a minute.
FUZZ_SECONDS ?= 600

fuzz-build:
	@command -v clang++ >/dev/null || { echo "make fuzz needs clang: apt-get install clang"; exit 1; }
	@test -f build-fuzz/CMakeCache.txt || CC=clang CXX=clang++ cmake -S . -B build-fuzz $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCRIERBOX_TESTS=OFF -DCRIERBOX_FUZZ=ON
	cmake --build build-fuzz --target fuzzseeds fuzz_tables fuzz_repair fuzz_loaders -j $(JOBS)

fuzz: fuzz-build
	@tools/run-fuzz.sh build-fuzz $(FUZZ_SECONDS)

fuzz-smoke: fuzz-build
	@tools/run-fuzz.sh build-fuzz 60

clean:
	rm -rf build build-test build-bench build-fuzz
