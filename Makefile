# The two commands a newcomer needs: `make run` and `make test`.
# Both install the Debian packages that are missing, then build in build/.

BUILD_DIR ?= build
JOBS      ?= $(shell nproc)

# What building the two programs needs.
BUILD_PACKAGES := cmake g++ make pkg-config p7zip-full qt6-base-dev qt6-base-dev-tools libgl-dev

# Everything the build, the program, the tests and bench/run (python3) need
# on a fresh Debian 12.
PACKAGES := $(BUILD_PACKAGES) libgtest-dev libgmock-dev \
            fonts-dejavu-core fonts-wqy-microhei qt6-translations-l10n xvfb xauth time python3

# What `make sanitize` needs beyond that: clang and its sanitizer runtimes.
SANITIZE_PACKAGES := clang libclang-rt-14-dev

SUDO := $(if $(filter 0,$(shell id -u)),,sudo)

# What `make package` needs beyond the build: dpkg-shlibdeps computes the
# package's library dependencies, and CPack finds the binaries with file.
PACKAGE_PACKAGES := $(BUILD_PACKAGES) dpkg-dev file
PACKAGE_DIR    ?= build-package
# -Werror for the package's Release build: off for packagers, on in CI.
PACKAGE_WERROR ?= OFF
# Whoever hands the package out names themselves as its maintainer:
#   make package PACKAGE_MAINTAINER="Your Name <you@example.net>"
# Without it the package carries a marked placeholder (packaging/CMakeLists.txt).
PACKAGE_MAINTAINER ?=
# The date every file in the packages carries: the last commit's, so that two
# builds of one commit give the same bytes. A packager's own value wins.
SOURCE_DATE_EPOCH ?= $(shell git log -1 --format=%ct 2>/dev/null)
ifneq ($(SOURCE_DATE_EPOCH),)
export SOURCE_DATE_EPOCH
endif
# The compiler and linker flags of a Debian package build, with every
# hardening feature (fortified functions, stack protector, read-only
# relocations bound at start).
BUILDFLAGS = DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-buildflags --get
# Those flags write the source folder's path into the debug data as "."; the
# build folder's path goes as "build" (this map comes last, so it wins for
# files below it). The debug data is stripped, but the programs' build IDs are
# computed over it: with a path in it, no two build folders give the same bytes.
PACKAGE_PREFIX_MAP = -ffile-prefix-map=$(abspath $(PACKAGE_DIR))=build

.PHONY: run test build deps sanitize screenshots package windows windows-test windows-7z-dll windows-package \
        windows-screenshots

# The Windows build: the engine, the command-line program and their tests,
# cross-built with mingw-w64, with a 7z.dll built from Debian's 7-Zip source
# (once per build folder: it takes minutes).
WINDOWS_BUILD_DIR ?= build-windows

run: build
	@echo "Starting varnhold-extract"
	./$(BUILD_DIR)/varnhold-extract

test: build
	cd $(BUILD_DIR) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j $(JOBS)

build: deps
	cmake -S . -B $(BUILD_DIR) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVARNHOLD_WERROR=ON
	cmake --build $(BUILD_DIR) -j $(JOBS)

# Every window and dialog in each of the nine languages, at 1x and 2x scale.
screenshots: build
	QT_QPA_PLATFORM=offscreen ./$(BUILD_DIR)/varnhold-screenshots $(BUILD_DIR)/screenshots/1x
	QT_QPA_PLATFORM=offscreen QT_SCALE_FACTOR=2 ./$(BUILD_DIR)/varnhold-screenshots $(BUILD_DIR)/screenshots/2x
	@echo "Screenshots are in $(BUILD_DIR)/screenshots"

# The suite under AddressSanitizer with UndefinedBehaviorSanitizer, then the
# Qt-free engine tests under ThreadSanitizer, then a short run of each fuzzer.
sanitize:
	$(MAKE) deps PACKAGES="$(PACKAGES) $(SANITIZE_PACKAGES)"
	cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVARNHOLD_SANITIZE=address -DVARNHOLD_WERROR=ON
	cmake --build build-asan -j $(JOBS)
	cd build-asan && QT_QPA_PLATFORM=offscreen \
	  ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 \
	  LSAN_OPTIONS=suppressions=$(CURDIR)/tests/sanitizers/lsan.supp \
	  UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
	  ctest --output-on-failure -j $(JOBS)
	cmake -S . -B build-tsan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVARNHOLD_SANITIZE=thread -DVARNHOLD_GUI=OFF \
	  -DVARNHOLD_WERROR=ON
	cmake --build build-tsan -j $(JOBS)
	cd build-tsan && TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1 \
	  ctest --output-on-failure -j $(JOBS)
	CC=clang CXX=clang++ cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DVARNHOLD_SANITIZE=fuzzer -DVARNHOLD_GUI=OFF -DVARNHOLD_WERROR=ON
	cmake --build build-fuzz -j $(JOBS) --target FuzzCatalogue
	mkdir -p build-fuzz/corpus
	build-fuzz/tests/FuzzCatalogue -max_total_time=60 -timeout=10 build-fuzz/corpus tests/fuzz/seeds/catalogue
	CC=clang CXX=clang++ cmake -S . -B build-fuzz-library -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DVARNHOLD_SANITIZE=fuzzer-library -DVARNHOLD_GUI=OFF -DVARNHOLD_WERROR=ON
	cmake --build build-fuzz-library -j $(JOBS) --target FuzzArchive
	mkdir -p build-fuzz-library/corpus
	build-fuzz-library/tests/FuzzArchive -max_total_time=60 -timeout=20 -rss_limit_mb=4096 \
	  build-fuzz-library/corpus tests/fuzz/seeds/archive

# The Debian package, from a Release build without the tests, as
# build/varnhold-extract_<version>_<architecture>.deb.
package:
	$(MAKE) deps PACKAGES="$(PACKAGE_PACKAGES)"
	@[ -n "$(SOURCE_DATE_EPOCH)" ] || echo "Not a git checkout and no SOURCE_DATE_EPOCH: the package takes today's date"
	cmake -S . -B $(PACKAGE_DIR) -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF -DCMAKE_INSTALL_PREFIX=/usr \
	  -DVARNHOLD_WERROR=$(PACKAGE_WERROR) \
	  $(if $(PACKAGE_MAINTAINER),-DVARNHOLD_MAINTAINER="$(PACKAGE_MAINTAINER)") \
	  -DCMAKE_C_FLAGS="$$($(BUILDFLAGS) CPPFLAGS) $$($(BUILDFLAGS) CFLAGS) $(PACKAGE_PREFIX_MAP)" \
	  -DCMAKE_CXX_FLAGS="$$($(BUILDFLAGS) CPPFLAGS) $$($(BUILDFLAGS) CXXFLAGS) $(PACKAGE_PREFIX_MAP)" \
	  -DCMAKE_EXE_LINKER_FLAGS="$$($(BUILDFLAGS) LDFLAGS)"
	cmake --build $(PACKAGE_DIR) -j $(JOBS)
	rm -f $(PACKAGE_DIR)/varnhold-extract_*.deb $(BUILD_DIR)/varnhold-extract_*.deb
	cd $(PACKAGE_DIR) && cpack -G DEB
	mkdir -p $(BUILD_DIR)
	cp $(PACKAGE_DIR)/varnhold-extract_*.deb $(BUILD_DIR)/
	@echo "The package is in $(BUILD_DIR); install it with: apt-get install ./$(BUILD_DIR)/$$(cd $(PACKAGE_DIR) && ls varnhold-extract_*.deb)"
# Cross-builds for 64-bit Windows; installs the cross-compilers, Wine and the
# 7-Zip source first if they are missing.
windows: windows-7z-dll
	cmake -S . -B $(WINDOWS_BUILD_DIR) -DCMAKE_TOOLCHAIN_FILE=$(CURDIR)/cmake/MingwToolchain.cmake \
	  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVARNHOLD_WERROR=ON \
	  -DVARNHOLD_7Z_LIBRARY=$(abspath $(WINDOWS_BUILD_DIR))/7z-dll/7z.dll
	cmake --build $(WINDOWS_BUILD_DIR) -j $(JOBS)

# The cross-compilers, Wine, and the 7z.dll that both Windows builds embed.
windows-7z-dll:
	./tools/windows/deps.sh
	./tools/windows/build-7z-dll.sh $(WINDOWS_BUILD_DIR)/7z-dll

# The Windows download: both programs as a Release build, stripped, in a
# build folder of its own (with the same 7z.dll), zipped with LICENSE.txt,
# the third-party notice and a README.txt as
# build/varnhold-extract-<version>-win64.zip, with its SHA-256 sum beside it.
WINDOWS_RELEASE_DIR ?= build-windows-release
windows-package: windows-7z-dll
	@[ -n "$(SOURCE_DATE_EPOCH)" ] || echo "Not a git checkout and no SOURCE_DATE_EPOCH: the zip takes today's date"
	cmake -S . -B $(WINDOWS_RELEASE_DIR) -DCMAKE_TOOLCHAIN_FILE=$(CURDIR)/cmake/MingwToolchain.cmake \
	  -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF -DVARNHOLD_WERROR=$(PACKAGE_WERROR) \
	  -DVARNHOLD_7Z_LIBRARY=$(abspath $(WINDOWS_BUILD_DIR))/7z-dll/7z.dll
	cmake --build $(WINDOWS_RELEASE_DIR) -j $(JOBS)
	python3 packaging/windows/make-zip.py $(WINDOWS_RELEASE_DIR) $(BUILD_DIR)

# The engine, command-line and desktop-program suites of the Windows build under Wine.
windows-test: windows
	./tools/windows/run-tests.sh $(WINDOWS_BUILD_DIR) $(JOBS)

# What trying the Windows desktop program on a virtual display needs: an X
# server, a window manager, a notification area, keyboard input, screenshots
# and a CJK font for Chinese and Japanese.
WINDOWS_DESKTOP_PACKAGES := xvfb xauth x11-utils openbox trayer xdotool imagemagick fonts-wqy-microhei

# The Windows desktop program's windows in the nine languages at 96 and 192
# dpi, driven by the keyboard under Wine, in build-windows/screenshots/.
windows-screenshots: windows
	$(MAKE) deps PACKAGES="$(WINDOWS_DESKTOP_PACKAGES)"
	./tools/windows/screenshots.sh $(WINDOWS_BUILD_DIR)

# Installs only what is missing, so repeated runs cost a dpkg query per package.
deps:
	@missing=""; \
	for p in $(PACKAGES); do \
	  dpkg-query -W -f='$${Status}\n' $$p 2>/dev/null | grep -q '^install ok installed' || missing="$$missing $$p"; \
	done; \
	if [ -n "$$missing" ]; then \
	  echo "Installing:$$missing"; \
	  $(SUDO) apt-get update && \
	  $(SUDO) env DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends $$missing; \
	fi
