# chess3d: `make play` runs the game, `make test` builds and runs every test.
JOBS ?= $(shell nproc)
RELEASE_DIR := build
ASAN_DIR := build/asan
CMAKE_FLAGS ?=

.PHONY: play test build deps asan bench soak clean format web web-serve web-test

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
	scripts/run-tests $(RELEASE_DIR) --output-on-failure -j $(JOBS)
	ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 scripts/run-tests $(ASAN_DIR) --output-on-failure -j $(JOBS) -LE release-only

bench: deps build
	@scripts/run-bench

# The browser build (WebAssembly + WebGL 2) in build/web; its tools come with install-deps --web.
WEB_DIR := build/web
WEB_PORT ?= 8080
WEB_ENV := NODE_PATH=/usr/share/nodejs PKG_CONFIG_LIBDIR=$(CURDIR)/cmake/web/pkgconfig PKG_CONFIG_PATH=

web:
	@scripts/install-deps --web
	$(WEB_ENV) emcmake cmake -S . -B $(WEB_DIR) -C cmake/web/Cache.cmake -DCHESS3D_TESTS=OFF -DCHESS3D_BENCH=OFF $(CMAKE_FLAGS)
	$(WEB_ENV) cmake --build $(WEB_DIR) -j $(JOBS) --target chess3d

web-serve: web
	@echo "chess3d in the browser: http://127.0.0.1:$(WEB_PORT)/"
	python3 -m http.server $(WEB_PORT) --bind 127.0.0.1 --directory $(WEB_DIR)

# Loads the page in headless Chromium as a phone, checks the drawn buttons and a tap on Start.
web-test: web
	node tools/web-test/check.mjs $(WEB_DIR)

clean:
	rm -rf build

format:
	find src tests bench -name '*.h' -o -name '*.cpp' | xargs clang-format -i
