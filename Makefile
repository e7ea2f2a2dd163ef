# The README's commands. Each sets the machine up first, so a fresh clone needs nothing else.
MAKEFLAGS += --no-print-directory

BUILD_DIR ?= build
PAGE_DIR  := apps/desktop/page
PAGE_DIST := apps/desktop/dist
JOBS      ?= $(shell nproc)
# Where `make install` puts the program; DESTDIR, when given, is put in front of it.
PREFIX    ?= /usr/local

# What the page build reads. The built page is made again only when one of them is newer than
# it, so an unchanged page is neither rebuilt nor embedded again.
PAGE_INPUTS := $(shell find $(PAGE_DIR)/src -type f 2>/dev/null) \
	$(addprefix $(PAGE_DIR)/,index.html package.json package-lock.json tsconfig.json vite.config.ts)

.PHONY: all setup page configure program build test run install package bench fuzz soak \
	soak-drawing format format-check clean

all: build

setup:
	@bash scripts/setup.sh

page: $(PAGE_DIST)/index.html

# The page build writes index.html anew each time, so the file stands for the whole build.
$(PAGE_DIST)/index.html: $(PAGE_INPUTS) | setup
	cd $(PAGE_DIR) && npx vite build --logLevel warn

configure: page
	cmake -S . -B $(BUILD_DIR) -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null

# The program alone, without the tests and benchmarks.
program: configure
	cmake --build $(BUILD_DIR) -j $(JOBS) --target tovikin

build: configure
	cmake --build $(BUILD_DIR) -j $(JOBS)

test: build
	@bash scripts/test.sh $(BUILD_DIR)

run: program
	@bash scripts/run.sh $(BUILD_DIR)

install: program
	DESTDIR="$(DESTDIR)" cmake --install $(BUILD_DIR) --prefix "$(PREFIX)" --strip

package: program
	cd $(BUILD_DIR) && cpack -G DEB

bench: build
	@bash scripts/bench.sh $(BUILD_DIR)

fuzz: setup
	@bash scripts/fuzz.sh

soak: build
	@bash scripts/soak.sh $(BUILD_DIR)

soak-drawing: build
	@rm -rf $(BUILD_DIR)/soak-drawing && mkdir -p $(BUILD_DIR)/soak-drawing
	@scripts/with-display bash scripts/soak/drawing.sh $(abspath $(BUILD_DIR)) $(abspath $(BUILD_DIR))/soak-drawing

format: setup
	clang-format -i $$(git ls-files '*.cpp' '*.hpp' '*.c' '*.h')
	cd $(PAGE_DIR) && npx prettier --write --log-level warn .

format-check: setup
	clang-format --dry-run --Werror $$(git ls-files '*.cpp' '*.hpp' '*.c' '*.h')
	cd $(PAGE_DIR) && npx prettier --check --log-level warn .

clean:
	rm -rf $(BUILD_DIR) $(PAGE_DIST)
