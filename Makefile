# Thin wrapper over CMake. `make` builds build/crierbox; see README.md.
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
CMAKE_GEN := $(shell command -v ninja >/dev/null 2>&1 && echo "-G Ninja")

.PHONY: all deps run test check-faults bench clean

all:
	@test -f build/CMakeCache.txt || cmake -S . -B build $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCRIERBOX_TESTS=OFF
	cmake --build build --target crierbox -j $(JOBS)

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

clean:
	rm -rf build build-test build-bench
