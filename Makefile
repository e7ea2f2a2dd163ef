# The README's commands. Each sets the machine up first, so a fresh clone needs nothing else.
MAKEFLAGS += --no-print-directory

BUILD_DIR ?= build
PAGE_DIR  := apps/desktop/page
JOBS      ?= $(shell nproc)

.PHONY: all setup page build test run bench fuzz soak soak-drawing format format-check clean

all: build

setup:
	@bash scripts/setup.sh

page: setup
	cd $(PAGE_DIR) && npx vite build --logLevel warn

build: page
	cmake -S . -B $(BUILD_DIR) -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
	cmake --build $(BUILD_DIR) -j $(JOBS)

test: build
	@bash scripts/test.sh $(BUILD_DIR)

run: build
	@bash scripts/run.sh $(BUILD_DIR)

bench: build
	@bash scripts/bench.sh $(BUILD_DIR)

fuzz: setup
	@bash scripts/fuzz.sh

soak: build
	@bash scripts/soak.sh $(BUILD_DIR)

soak-drawing: build
	@rm -rf $(BUILD_DIR)/soak-drawing && mkdir -p $(BUILD_DIR)/soak-drawing
	@scripts/with-display bash scripts/soak/drawing.sh $(abspath $(BUILD_DIR)) $(abspath $(BUILD_DIR))/soak-drawing

format:
	clang-format -i $$(git ls-files '*.cpp' '*.hpp' '*.c' '*.h')
	cd $(PAGE_DIR) && npx prettier --write --log-level warn .

format-check:
	clang-format --dry-run --Werror $$(git ls-files '*.cpp' '*.hpp' '*.c' '*.h')
	cd $(PAGE_DIR) && npx prettier --check --log-level warn .

clean:
	rm -rf $(BUILD_DIR) apps/desktop/dist
