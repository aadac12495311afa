# The two commands a newcomer needs: `make run` and `make test`. `make test` builds no
# benchmarks; `make bench` builds and runs them.
BUILD ?= build
BUILD_TYPE ?= RelWithDebInfo
# Line tables only: backtraces still name functions, files and lines, and the build takes a
# seventh less CPU than with full debug information. For a debugger's variables, a build
# folder of its own: `make run BUILD=build-debug DEBUG_INFO=-g`.
DEBUG_INFO ?= -g1
CMAKE_FLAGS ?=

.PHONY: setup configure build run test bench package asan clean

setup:
	@scripts/setup.sh

configure: setup
	@cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=$(BUILD_TYPE) \
		-DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 $(DEBUG_INFO) -DNDEBUG" $(CMAKE_FLAGS) >/dev/null

build: configure
	@cmake --build $(BUILD)

run: build
	./$(BUILD)/bin/velmo

test: build
	cd $(BUILD) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j2

bench: configure
	@cmake --build $(BUILD) --target velmo_benches
	./$(BUILD)/bin/velmo_bench
	./$(BUILD)/bin/velmo_autosave_bench
	./$(BUILD)/bin/velmo_history_bench
	./$(BUILD)/bin/velmo_print_bench
	QT_QPA_PLATFORM=offscreen ./$(BUILD)/bin/velmo_device_bench plain
	QT_QPA_PLATFORM=offscreen ./$(BUILD)/bin/velmo_device_bench device
	QT_QPA_PLATFORM=offscreen ./$(BUILD)/bin/velmo_render_bench
	QT_QPA_PLATFORM=offscreen ./$(BUILD)/bin/velmo_startup_bench 10
	QT_QPA_PLATFORM=offscreen ./$(BUILD)/bin/velmo_ui_bench
	QT_QPA_PLATFORM=offscreen ./$(BUILD)/bin/velmo_canvas_bench
	QT_QPA_PLATFORM=offscreen ./$(BUILD)/bin/velmo_editor_bench

# The Debian package velmo_1.0.0_amd64.deb, in the build folder.
package: configure
	@cmake --build $(BUILD) --target velmo velmo-quicklook velmo_icons velmo_changelog
	cd $(BUILD) && cpack -G DEB

clean:
	rm -rf $(BUILD)
