# The README's commands. CMake and ctest do the work; this file only puts
# the tools in place and calls them.
BUILD       ?= build
PAYLOAD_DIR ?=
CMAKE_FLAGS := -DPAYLOAD_DIR="$(abspath $(PAYLOAD_DIR))"
ifeq ($(PAYLOAD_DIR),)
CMAKE_FLAGS := -DPAYLOAD_DIR=
endif

# Signing a release (README): every option goes to the cache on each run, so
# that a plain `make` builds unsigned again. Files are made absolute; the key
# URI and the time-stamp address go through as they are. The password file's
# name is passed, never the password.
SIGN_PKCS12        ?=
SIGN_PASSWORD_FILE ?=
SIGN_PKCS11_MODULE ?=
SIGN_PKCS11_KEY    ?=
SIGN_CERT          ?=
SIGN_TIMESTAMP_URL ?=
sign_path = $(if $(1),$(abspath $(1)))
CMAKE_FLAGS += -DSIGN_PKCS12="$(call sign_path,$(SIGN_PKCS12))" \
  -DSIGN_PASSWORD_FILE="$(call sign_path,$(SIGN_PASSWORD_FILE))" \
  -DSIGN_PKCS11_MODULE="$(call sign_path,$(SIGN_PKCS11_MODULE))" \
  -DSIGN_PKCS11_KEY='$(SIGN_PKCS11_KEY)' \
  -DSIGN_CERT="$(call sign_path,$(SIGN_CERT))" \
  -DSIGN_TIMESTAMP_URL='$(SIGN_TIMESTAMP_URL)'

.PHONY: all build check bench demo winget bootstrap clean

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

# The package manager's manifests of the installer as published at
# RELEASE_URL (README, "Deploying TarviX").
RELEASE_URL ?=
winget: build
	@test -n '$(RELEASE_URL)' || { echo 'usage: make winget RELEASE_URL=https://.../setup.exe' >&2; exit 2; }
	tools/winget-manifests $(BUILD) dist/setup.exe '$(RELEASE_URL)' dist/winget

clean:
	rm -rf $(BUILD) dist
