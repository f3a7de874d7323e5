# make run   installs what is missing, builds, and starts the program in a window, in the
#            folder the desktop entry uses ($XDG_DATA_HOME/fractais, ~/.local/share/fractais)
# make test  installs what is missing, builds, and runs every test
# make test-sanitize  the same suite built with AddressSanitizer and UndefinedBehaviorSanitizer
# make package          the Debian package BUILD/fractais_VERSION_ARCH.deb
# make install PREFIX=  installs the same tree as the package under PREFIX (/usr/local)
# make uninstall PREFIX=  removes what make install put there
# make package-test     checks the package and installs it on this machine, then removes it
# make fuzz  each libFuzzer harness for FUZZ_SECONDS (clang 14; docs/fuzzing.md)
# make web   builds the browser version into $(WEB_BUILD)/site; make web-serve serves it
# make bench  every benchmark; make bench-smoke  each run once (CI), figures unchecked
# make bench-peers  image against Debian's fractalnow and gmic, one table (README)
# make bench-movie  movie against image a frame and ffmpeg, one table (README)
# make tidy  cppcheck (scripts/cppcheck.sh) and the checks of .clang-tidy over every source
#            file of the build
# make lint  formatting (clang-format), shell scripts (shellcheck), Python scripts (pyflakes),
#            CMake files (cmake-lint), JavaScript (ESLint)
# make test-clang  the program and its tests built with clang 14, warnings as errors, and run
# make soak  SOAK_SCRIPTS random mouse scripts of SOAK_EVENTS events against the sanitized build
# make soak-coverage  the soak against a gcov build: the line coverage it reaches
BUILD ?= build
WEB_BUILD ?= build-web
JOBS ?= $(shell nproc)
PREFIX ?= /usr/local
# Warnings fail the build in CI (CI=true); elsewhere they are only shown.
WERROR ?= $(if $(filter true,$(CI)),ON,OFF)

SANITIZE_BUILD ?= build-sanitize
FUZZ_BUILD ?= build-fuzz
FUZZ_SECONDS ?= 60
COVERAGE_BUILD ?= build-coverage
CLANG_BUILD ?= build-clang
SOAK_SCRIPTS ?= 200
SOAK_EVENTS ?= 2000
# Any sanitizer report fails the run; the leak checker passes over the leaks that live in
# the system's display and bus libraries (tests/sanitize/lsan.supp), not in this code.
SANITIZE_ENV = ASAN_OPTIONS=abort_on_error=0:detect_leaks=1:strict_string_checks=1 \
  UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
  LSAN_OPTIONS=suppressions=$(CURDIR)/tests/sanitize/lsan.supp:print_suppressions=0

.PHONY: all deps test-deps package-deps tidy-deps lint-deps configure build run test sanitize-build \
        test-sanitize test-clang fuzz soak soak-coverage tidy lint bench bench-smoke bench-peers bench-movie \
        package install uninstall package-test web-deps web web-serve clean

# The Debian emscripten package finds its node modules only so.
export NODE_PATH := /usr/share/nodejs

all: build

deps:
	@scripts/deps.sh build

test-deps:
	@scripts/deps.sh test

package-deps:
	@scripts/deps.sh package

web-deps:
	@scripts/deps.sh web

tidy-deps:
	@scripts/deps.sh tidy

lint-deps:
	@scripts/deps.sh lint

configure: deps
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release -DFRACTAIS_WERROR=$(WERROR)

build: configure
	cmake --build $(BUILD) -j $(JOBS)

# The pictures come from the native build's artwork generator.
web: build web-deps
	emcmake cmake -S . -B $(WEB_BUILD) -DCMAKE_BUILD_TYPE=Release \
	  -DFRACTAIS_DATA_DIR=$(abspath $(BUILD)) -DFRACTAIS_WERROR=$(WERROR)
	cmake --build $(WEB_BUILD) -j $(JOBS)

web-serve: web
	@echo "Explorador de Fractais: http://127.0.0.1:8640/"
	python3 web/serve.py $(WEB_BUILD)/site 8640

# Where the desktop entry runs it, so that the data files outlive `make clean`.
run:
	@echo "make run: fractais runs in $$(sh packaging/desktop-start --folder); your renderings" \
	  "(mand.N, julia.N) are kept there, F12 screenshots in your pictures folder"
	@$(MAKE) --no-print-directory build
	@FRACTAIS_PROGRAM=$(abspath $(BUILD))/fractais sh packaging/desktop-start

# The browser test drives chromium with npm's playwright-core and checks the page with
# axe-core, both kept in the web build folder (installed together: npm would take away
# the one not named).
PLAYWRIGHT := playwright-core@1.56.1
AXE := axe-core@4.10.3
PLAYWRIGHT_DIR := $(WEB_BUILD)/node
NODE_PACKAGES := $(PLAYWRIGHT_DIR)/node_modules/playwright-core/package.json \
                 $(PLAYWRIGHT_DIR)/node_modules/axe-core/package.json

$(NODE_PACKAGES):
	mkdir -p $(PLAYWRIGHT_DIR)
	cd $(PLAYWRIGHT_DIR) && npm install --no-audit --no-fund --no-save --loglevel=error $(PLAYWRIGHT) $(AXE)

test: test-deps build web $(NODE_PACKAGES)
	cmake -S . -B $(BUILD) -DFRACTAIS_WEB_BUILD=$(abspath $(WEB_BUILD))
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

sanitize-build: test-deps deps
	cmake -S . -B $(SANITIZE_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DFRACTAIS_SANITIZE=ON \
	  -DFRACTAIS_WERROR=$(WERROR)
	cmake --build $(SANITIZE_BUILD) -j $(JOBS)

test-sanitize: sanitize-build
	cd $(SANITIZE_BUILD) && $(SANITIZE_ENV) ctest --output-on-failure -j $(JOBS)

package: package-deps build
	cd $(BUILD) && cpack -G DEB

# What an install put in place is listed in the build folder, one list for each prefix
# (CMake's own install_manifest.txt is the last install's, or the package's).
INSTALLED = $(abspath $(BUILD))/installed$(subst /,_,$(abspath $(PREFIX))).txt

install: build
	cmake --install $(BUILD) --prefix $(abspath $(PREFIX))
	cp $(BUILD)/install_manifest.txt $(INSTALLED)

uninstall:
	cmake -DMANIFEST=$(INSTALLED) -DPREFIX=$(abspath $(PREFIX)) -P packaging/uninstall.cmake
	rm -f $(INSTALLED)

package-test: test-deps package
	tests/package/package_test.sh $(BUILD)

fuzz: test-deps
	JOBS=$(JOBS) tests/fuzz/run.sh $(FUZZ_BUILD) $(FUZZ_SECONDS)

soak: sanitize-build
	$(SANITIZE_ENV) tests/soak/soak.py $(SANITIZE_BUILD)/fractais $(SANITIZE_BUILD)/soak \
	  --scripts $(SOAK_SCRIPTS) --events $(SOAK_EVENTS) --jobs $(JOBS)

soak-coverage: test-deps deps
	tests/soak/coverage.sh $(COVERAGE_BUILD) $(SOAK_SCRIPTS) $(SOAK_EVENTS) $(JOBS)

# Reads the build's compile_commands.json; nothing needs to be built first. cppcheck first
# (seconds), then clang-tidy.
tidy: tidy-deps configure
	@JOBS=$(JOBS) scripts/cppcheck.sh $(BUILD)
	@run-clang-tidy -p $(BUILD) -j $(JOBS) -quiet > $(BUILD)/tidy.log 2>&1 || \
	  { grep -v 'warnings generated' $(BUILD)/tidy.log; exit 1; }
	@echo "clang-tidy: no findings"

lint: lint-deps
	@scripts/lint.sh

# The same tree built by clang besides GCC: its warnings are errors here, wherever it runs.
# The window and browser tests stay with the GCC build.
test-clang: test-deps deps
	cmake -S . -B $(CLANG_BUILD) -DCMAKE_BUILD_TYPE=Release -DCMAKE_C_COMPILER=clang-14 \
	  -DCMAKE_CXX_COMPILER=clang++-14 -DFRACTAIS_WERROR=ON
	cmake --build $(CLANG_BUILD) -j $(JOBS)
	cd $(CLANG_BUILD) && ctest --output-on-failure -j $(JOBS) -LE window

bench: build
	$(BUILD)/bench/fractais-bench

# Every benchmark once, as briefly as it allows, so that one that crashes fails the run;
# its figures mean nothing.
bench-smoke: build
	$(BUILD)/bench/fractais-bench --benchmark_min_time=0 --benchmark_repetitions=1 > /dev/null

# movie against image a frame and ffmpeg, one table (bench/movie.py).
bench-movie: build
	bench/movie.py $(BUILD)/fractais-tool

# image against Debian's fractalnow and gmic (installed with apt), one table (bench/peers.py).
bench-peers: build
	@scripts/deps.sh peers
	bench/peers.py $(BUILD)/fractais-tool

clean:
	rm -rf $(BUILD) $(WEB_BUILD) $(CLANG_BUILD)
