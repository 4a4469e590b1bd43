# Two commands for a fresh Debian machine:
#   make run    build and start tessaro.exe under Wine (a virtual display when there is none)
#   make test   build everything and run every test suite
# Further: make build, make package, make screenshots, make bench, make fuzz, make clean.

SHELL := /bin/bash
BUILD := build
WITH_DISPLAY := tools/with-display.sh
DEPS_STAMP := $(BUILD)/.deps-installed

.PHONY: all run test build native windows package screenshots test-native test-windows bench fuzz clean

all: build

$(DEPS_STAMP): tools/install-deps.sh
	tools/install-deps.sh
	@mkdir -p $(BUILD) && touch $@

$(BUILD)/native/build.ninja: $(DEPS_STAMP)
	cmake --preset native >/dev/null

$(BUILD)/windows/build.ninja: $(DEPS_STAMP)
	cmake --preset windows >/dev/null

native: $(BUILD)/native/build.ninja
	cmake --build --preset native

windows: $(BUILD)/windows/build.ninja
	$(WITH_DISPLAY) cmake --build --preset windows

build: native windows

# The installer and the portable zip, in build/package/. Only what they hold is built.
package: $(BUILD)/windows/build.ninja
	$(WITH_DISPLAY) cmake --build --preset windows --target tessaro_package
	rm -rf $(BUILD)/package && mkdir -p $(BUILD)/package
	cp $(BUILD)/windows/package/tessaro-*-setup.exe $(BUILD)/windows/package/tessaro-*-portable.zip $(BUILD)/package/

# The README's pictures, taken from the running program by a scripted tour (tests/ui/
# screenshot_tour.cpp). Always on a virtual display of its own, so that they do not
# depend on the desktop it is started from; PNG without metadata or time stamps, so a
# picture that did not change does not change its file either.
SCREENSHOT_BMPS := $(BUILD)/windows/bin/screenshots
screenshots: $(BUILD)/windows/build.ninja
	$(WITH_DISPLAY) cmake --build --preset windows --target tessaro tessaro_package screenshot_tour
	rm -rf $(SCREENSHOT_BMPS)
	env -u DISPLAY $(WITH_DISPLAY) cmake/wine-run.sh $(BUILD)/windows/bin/screenshot_tour.exe
	mkdir -p docs/screenshots
	for bmp in $(SCREENSHOT_BMPS)/*.bmp; do \
	  convert "$$bmp" -strip -define png:exclude-chunks=date,time docs/screenshots/$$(basename "$$bmp" .bmp).png || exit 1; \
	done
	@echo "Pictures: docs/screenshots/"

# The second independent reader of our database files, pinned by its lock file.
MDB_READER := tests/interop/node_modules/.package-lock.json
$(MDB_READER): tests/interop/package-lock.json $(DEPS_STAMP)
	npm ci --prefix tests/interop --no-audit --no-fund --silent

test-native: native $(MDB_READER)
	ctest --preset native

test-windows: windows
	$(WITH_DISPLAY) ctest --preset windows

test: test-native test-windows

run: windows
	$(WITH_DISPLAY) tools/run.sh $(BUILD)/windows/bin $(BUILD)/run $(BUILD)/screenshot.png

bench: $(DEPS_STAMP) windows
	cmake --preset native-bench >/dev/null
	cmake --build --preset native-bench
	cmake --preset fuzz >/dev/null
	cmake --build --preset fuzz --target jet_fuzz
	$(WITH_DISPLAY) tools/bench.sh

fuzz: $(DEPS_STAMP)
	cmake --preset fuzz >/dev/null
	cmake --build --preset fuzz
	tools/fuzz.sh $(BUILD)/fuzz/fuzz

clean:
	rm -rf $(BUILD)
