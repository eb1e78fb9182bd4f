# chess3d: `make play` runs the game, `make test` builds and runs every test.
JOBS ?= $(shell nproc)
RELEASE_DIR := build
ASAN_DIR := build/asan
CMAKE_FLAGS ?=

.PHONY: play test build deps asan bench soak clean format

deps:
	@scripts/install-deps

$(RELEASE_DIR)/CMakeCache.txt:
	cmake -S . -B $(RELEASE_DIR) -DCMAKE_BUILD_TYPE=Release $(CMAKE_FLAGS)

$(ASAN_DIR)/CMakeCache.txt:
	cmake -S . -B $(ASAN_DIR) -DCMAKE_BUILD_TYPE=Debug -DCHESS3D_SANITIZE=ON -DCHESS3D_BENCH=OFF $(CMAKE_FLAGS)

# Release build of every program into build/bin.
build: $(RELEASE_DIR)/CMakeCache.txt
	cmake --build $(RELEASE_DIR) -j $(JOBS)

asan: $(ASAN_DIR)/CMakeCache.txt
	cmake --build $(ASAN_DIR) -j $(JOBS)

play: deps build
	$(RELEASE_DIR)/bin/chess3d

# Every test, in Release and under AddressSanitizer + UBSan.
test: deps build asan
	cd $(RELEASE_DIR) && ctest --output-on-failure -j $(JOBS)
	cd $(ASAN_DIR) && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 ctest --output-on-failure -j $(JOBS) -LE release-only

bench: deps build
	@scripts/run-bench

clean:
	rm -rf build

format:
	find src tests bench -name '*.h' -o -name '*.cpp' | xargs clang-format -i
