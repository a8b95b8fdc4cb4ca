# Two commands: `make run` and `make test`. Everything else is for developers.
BUILD ?= build
JOBS ?= $(shell nproc)

.PHONY: run test deps build install uninstall package dist bench soak fuzz sanitize clean web web-test web-deps

# Debian's packages, then Bullet from Debian's source (once: build-deps/).
deps:
	@scripts/install-deps
	@scripts/build-bullet build-deps/bullet

# Extra CMake options for a first configure, e.g. CMAKE_FLAGS=-DRS_WERROR=ON (CI).
CMAKE_FLAGS ?=

$(BUILD)/build.ninja:
	cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Release $(CMAKE_FLAGS)

build: deps $(BUILD)/build.ninja
	cmake --build $(BUILD) -j $(JOBS)

# Only the game: the tests and benchmarks are left for `make test` and `make bench`.
run: deps $(BUILD)/build.ninja
	cmake --build $(BUILD) -j $(JOBS) --target rotorstorm
	$(BUILD)/rotorstorm $(ARGS)

# The game as a desktop installs it: `make install PREFIX=DIR` (DESTDIR
# too), `make uninstall` (what the last install from $(BUILD) put in place),
# or a quick Debian package in $(BUILD) with `make package` (the
# distribution's build is debian/, with dpkg-buildpackage). These install no
# Debian packages: configuring names what is missing.
PREFIX ?= /usr/local

install: $(BUILD)/build.ninja
	cmake --build $(BUILD) -j $(JOBS) --target rs_dist
	DESTDIR=$(DESTDIR) cmake --install $(BUILD) --prefix $(PREFIX)

uninstall: $(BUILD)/build.ninja
	cmake -DMANIFEST=$(BUILD)/install_manifest.txt -P cmake/uninstall.cmake

# The packages' time stamps are the release's, so that builds repeat.
package: $(BUILD)/build.ninja
	cmake --build $(BUILD) -j $(JOBS) --target rs_dist
	cd $(BUILD) && SOURCE_DATE_EPOCH=$$(dpkg-parsechangelog -l $(CURDIR)/debian/changelog -STimestamp) cpack

# The source of a tagged release, from git: $(BUILD)/rotorstorm-VERSION.tar.xz
# of the tag vVERSION (the release's, from debian/changelog; `make dist TAG=...` for another).
VERSION = $(shell dpkg-parsechangelog -l debian/changelog -SVersion)
TAG ?= v$(VERSION)
dist:
	@git rev-parse -q --verify "$(TAG)^{commit}" >/dev/null || \
	  { echo "dist: no tag $(TAG) (tag the release: git tag -a $(TAG))" >&2; exit 2; }
	mkdir -p $(BUILD)
	git archive --format=tar --prefix=rotorstorm-$(VERSION)/ "$(TAG)" | xz -9 >$(BUILD)/rotorstorm-$(VERSION).tar.xz
	@echo "dist: $(BUILD)/rotorstorm-$(VERSION).tar.xz"

# Tests that need a display get one from Xvfb when none is there.
XVFB := $(if $(DISPLAY),,$(shell command -v xvfb-run >/dev/null 2>&1 && echo xvfb-run -a -s \"-screen 0 1280x720x24\"))

test: build
	cd $(BUILD) && $(XVFB) ctest --output-on-failure --no-tests=error -j $(JOBS)

bench: build
	scripts/bench $(BUILD)

soak: build
	scripts/soak $(BUILD) $(WEB)

sanitize: deps
	cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DRS_SANITIZE=ON $(CMAKE_FLAGS)
	cmake --build build-asan -j $(JOBS)
	cd build-asan && ASAN_OPTIONS=detect_leaks=1 LSAN_OPTIONS=suppressions=$(CURDIR)/scripts/lsan.supp UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 $(XVFB) ctest --output-on-failure -j $(JOBS)

fuzz: deps
	scripts/fuzz

# The browser build (WebAssembly + WebGL 2) in build-web/, and its tests in
# the system's Chromium. The libraries are built once into build-web/deps.
WEB := build-web
web-deps:
	@scripts/install-deps --web
	JOBS=$(JOBS) scripts/build-web-deps $(WEB)/deps

$(WEB)/build.ninja:
	NODE_PATH=/usr/share/nodejs emcmake cmake -S . -B $(WEB) -G Ninja -DCMAKE_BUILD_TYPE=Release $(CMAKE_FLAGS)

web: web-deps $(WEB)/build.ninja
	NODE_PATH=/usr/share/nodejs cmake --build $(WEB) -j $(JOBS)

# The desktop program too: each build proves the other's runs.
web-test: web deps $(BUILD)/build.ninja
	cmake --build $(BUILD) -j $(JOBS) --target rotorstorm
	scripts/web-test $(WEB) $(BUILD)/rotorstorm

clean:
	rm -rf $(BUILD) build-asan build-fuzz build-deps $(WEB)
