# Front door: make deps | build | run | test | bench
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?=
FUZZ_SECONDS ?= 60
# make install [PREFIX=/usr/local] [DESTDIR=staging folder]
PREFIX ?= /usr/local
DESTDIR ?=

# Debian packages for building, testing, fonts and the window host.
DEPS := cmake g++ make pkg-config libgtest-dev libgmock-dev libbenchmark-dev \
        libsdl2-dev libx11-dev libfreetype-dev libfontconfig-dev libpng-dev zlib1g-dev \
        fontconfig fonts-dejavu-core fonts-liberation fonts-wqy-microhei fonts-symbola xvfb xauth xdotool xclip \
        x11-utils x11-xkb-utils python3 clang-14 libclang-rt-14-dev desktop-file-utils appstream dpkg-dev

.PHONY: deps build build-asan build-fuzz run test fuzz bench clean install uninstall package

deps:
	@missing=""; \
	for p in $(DEPS); do \
	  dpkg-query -W -f='$${Status}' $$p 2>/dev/null | grep -q 'install ok installed' || missing="$$missing $$p"; \
	done; \
	if [ -n "$$missing" ]; then \
	  if [ "$$(id -u)" = 0 ]; then \
	    echo "Installing:$$missing"; \
	    apt-get update -qq && DEBIAN_FRONTEND=noninteractive apt-get install -y -qq $$missing; \
	  else \
	    echo "Missing packages. Run: sudo apt-get install -y$$missing"; exit 1; \
	  fi; \
	fi

build:
	# The benchmarks are compiled here too (not run), so a change that breaks one fails the tests.
	cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo $(CMAKE_FLAGS) >/dev/null
	cmake --build build -j $(JOBS)

build-asan:
	cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DQP_SANITIZE=ON -DQP_BENCH=OFF $(CMAKE_FLAGS) >/dev/null
	cmake --build build-asan -j $(JOBS)

# The libFuzzer targets, in a clang build of their own with every library instrumented.
build-fuzz:
	cmake -S . -B build-fuzz -DCMAKE_C_COMPILER=clang-14 -DCMAKE_CXX_COMPILER=clang++-14 -DQP_FUZZ=ON \
	  -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-g -O1" $(CMAKE_FLAGS) >/dev/null
	cmake --build build-fuzz -j $(JOBS) --target fuzzers

# Every fuzz target for FUZZ_SECONDS each; a finding stops the run and leaves its input in the working folder.
fuzz: deps build-fuzz
	@for f in build-fuzz/fuzz/run_*; do echo "== $$f"; sh $$f $(FUZZ_SECONDS) || exit 1; done

run: deps build
	./build/quiltpage

test: deps
	$(MAKE) build
	$(MAKE) build-asan
	$(MAKE) build-fuzz
	cd build && ctest --output-on-failure -j $(JOBS)
	cd build-asan && ASAN_OPTIONS=detect_leaks=1:abort_on_error=0 UBSAN_OPTIONS=print_stacktrace=1 \
	  ctest --output-on-failure -j $(JOBS)
	cd build-fuzz && ctest --output-on-failure -j $(JOBS)

# Benchmarks are measured in an optimised build of their own, which builds them and what they link.
bench: deps
	cmake -S . -B build-release -DCMAKE_BUILD_TYPE=Release -DQP_BENCH=ON $(CMAKE_FLAGS) >/dev/null
	cmake --build build-release -j $(JOBS) --target benchmarks quiltpage
	@for b in build-release/bench/bench_*; do echo "== $$b"; $$b; done
	@echo "== bench/giant_documents.py"; python3 bench/giant_documents.py --build build-release

# Only what is installed is built for these: the editor and its theme icons.
install: deps
	cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo $(CMAKE_FLAGS) >/dev/null
	cmake --build build -j $(JOBS) --target quiltpage quiltpage_icons
	DESTDIR="$(DESTDIR)" cmake --install build --prefix "$(PREFIX)"

uninstall:
	DESTDIR="$(DESTDIR)" cmake --build build --target uninstall

# A Debian package in build/package/: sudo apt install ./build/package/quiltpage_*.deb
package: deps
	cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo $(CMAKE_FLAGS) >/dev/null
	cmake --build build -j $(JOBS) --target quiltpage quiltpage_icons
	cd build && cpack -G DEB

clean:
	rm -rf build build-asan build-fuzz build-release
