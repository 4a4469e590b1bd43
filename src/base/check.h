// CHECK: a broken invariant of our own is a bug, never a runtime condition to report.
#pragma once

#include <cstdio>
#include <cstdlib>

#define BASE_CHECK(cond)                                                                 \
    do {                                                                                 \
        if (!(cond)) {                                                                   \
            std::fprintf(stderr, "CHECK failed: %s at %s:%d\n", #cond, __FILE__, __LINE__); \
            std::abort();                                                                \
        }                                                                                \
    } while (false)
