#pragma once
// The fuzz targets' check of a property: a broken one names itself on standard error and aborts,
// which libFuzzer reports as a crash and keeps the input for.

#include <cstdio>
#include <cstdlib>

namespace fuzz {

inline void require(bool condition, const char *what) {
    if (!condition) {
        std::fprintf(stderr, "broken: %s\n", what);
        std::abort();
    }
}

} // namespace fuzz
