# The README's commands. CMake and ctest do the work; this file only puts
# the tools in place and calls them.
BUILD       ?= build
PAYLOAD_DIR ?=
CMAKE_FLAGS := -DPAYLOAD_DIR="$(abspath $(PAYLOAD_DIR))"
ifeq ($(PAYLOAD_DIR),)
CMAKE_FLAGS := -DPAYLOAD_DIR=
endif

.PHONY: all build check bench demo bootstrap clean

all: build

bootstrap:
	@tools/bootstrap

$(BUILD)/build.ninja: | bootstrap
	cmake --preset default -B $(BUILD) $(CMAKE_FLAGS)

build: bootstrap $(BUILD)/build.ninja
	@cmake -B $(BUILD) $(CMAKE_FLAGS) >/dev/null
	cmake --build $(BUILD)

check: build
	ctest --test-dir $(BUILD) --output-on-failure -j2 -LE bench --timeout 600

bench: build
	ctest --test-dir $(BUILD) --output-on-failure -L bench -V

demo: build
	tools/demo $(BUILD)

clean:
	rm -rf $(BUILD) dist
