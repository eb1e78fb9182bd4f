# chess3d: `make play` runs the game, `make test` builds and runs every test.
JOBS ?= $(shell nproc)
RELEASE_DIR := build
ASAN_DIR := build/asan
CMAKE_FLAGS ?=

.PHONY: play test build deps asan bench strength soak fuzz clean format format-check web web-serve web-test analytics-collector screenshots

deps:
	@scripts/install-deps

$(RELEASE_DIR)/CMakeCache.txt:
	cmake -S . -B $(RELEASE_DIR) -DCMAKE_BUILD_TYPE=Release $(CMAKE_FLAGS)

$(ASAN_DIR)/CMakeCache.txt:
	cmake -S . -B $(ASAN_DIR) -DCMAKE_BUILD_TYPE=Debug -DCHESS3D_SANITIZE=ON -DCHESS3D_BENCH=OFF $(CMAKE_FLAGS)

# Release build of every program into build/bin.
build: $(RELEASE_DIR)/CMakeCache.txt
	@scripts/quiet cmake --build $(RELEASE_DIR) -j $(JOBS)

asan: $(ASAN_DIR)/CMakeCache.txt
	@scripts/quiet cmake --build $(ASAN_DIR) -j $(JOBS)

play: deps build
	$(RELEASE_DIR)/bin/chess3d

# The formatting check, every test in Release and under AddressSanitizer + UBSan, then the
# browser build in Chromium.
test: deps format-check build asan
	@echo "== Release tests"
	@scripts/run-tests $(RELEASE_DIR) --output-on-failure -j $(JOBS)
	@echo "== AddressSanitizer + UBSan tests"
	@ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 scripts/run-tests $(ASAN_DIR) --output-on-failure -j $(JOBS) -LE release-only
	@$(MAKE) --no-print-directory web-test

bench: deps build
	@scripts/run-bench

# The levels' matches against each other and stockfish (scripts/run-strength: STRENGTH_GAMES,
# STRENGTH_JOBS, STRENGTH_MATCHES); not part of make test.
strength: build
	@scripts/run-strength

# The README's pictures in docs/screenshots/ (the window under Xvfb at 1280x720 and 390x844).
screenshots: deps build
	@scripts/screenshots $(RELEASE_DIR)

# 500 games of random white moves against the computer, the board checked after every move.
SOAK_GAMES ?= 500
soak: deps build
	$(RELEASE_DIR)/bin/chess3d-soak --games $(SOAK_GAMES)

# The readers under libFuzzer (clang), FUZZ_SECONDS each; make test replays their seed corpus.
FUZZ_SECONDS ?= 60
fuzz:
	@scripts/install-deps --no-web --fuzz
	JOBS=$(JOBS) scripts/run-fuzz $(FUZZ_SECONDS)

# The browser build (WebAssembly + WebGL 2) in build/web; what a server publishes is in
# build/web/site/ (page, script, wasm, data, manifest, icons, service worker) and nothing else.
WEB_DIR := build/web
WEB_SITE := $(WEB_DIR)/site
WEB_PORT ?= 8080
WEB_ENV := NODE_PATH=/usr/share/nodejs PKG_CONFIG_LIBDIR=$(CURDIR)/cmake/web/pkgconfig PKG_CONFIG_PATH=

web:
	@scripts/install-deps
	@$(WEB_ENV) scripts/quiet emcmake cmake -S . -B $(WEB_DIR) -C cmake/web/Cache.cmake -DCHESS3D_TESTS=OFF -DCHESS3D_BENCH=OFF $(CMAKE_FLAGS)
	@$(WEB_ENV) scripts/quiet cmake --build $(WEB_DIR) -j $(JOBS) --target chess3d

# Serves build/web/site only, on 127.0.0.1, gzipped, with the content types wasm and the service
# worker need, and Cache-Control: no-cache with ETags (a 304 when nothing changed), so the
# worker decides what the page runs.
web-serve: web
	node tools/web-test/serve.mjs $(WEB_SITE) $(WEB_PORT)

# Plays the page in headless Chromium as a touch phone (tools/web-test/check.mjs).
web-test: web
	node tools/web-test/check.mjs $(WEB_DIR)

# A local analytics collector on 127.0.0.1 to point the game at; it prints the settings.
COLLECTOR_PORT ?= 8765
COLLECTOR_DIR := build/analytics-collector
analytics-collector: deps
	python3 tools/analytics-collector/collector.py --port $(COLLECTOR_PORT) \
	  --out $(COLLECTOR_DIR)/received.ndjson --secret-file $(COLLECTOR_DIR)/secret

clean:
	rm -rf build

# The C++ sources under the repo's .clang-format: `make format` rewrites them, `make format-check`
# fails on the first file that differs and names the places.
FORMAT_SOURCES = find src tests bench fuzz tools -path tools/web-test -prune -o \( -name '*.h' -o -name '*.c' -o -name '*.cpp' \) -print

format:
	@$(FORMAT_SOURCES) | xargs clang-format -i

format-check:
	@$(FORMAT_SOURCES) | xargs clang-format --dry-run --Werror
