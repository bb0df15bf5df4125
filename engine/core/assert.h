#pragma once
/// Asserts for programmer mistakes: on in debug builds, with a message that says what the caller
/// forgot. Bad data (a scene file, a saved value, a script line) is never asserted: it is logged.

#include <cstdio>
#include <cstdlib>

#ifndef NDEBUG
#define MORWICK_ASSERT(cond, message)                                                         \
  do {                                                                                        \
    if (!(cond)) {                                                                            \
      std::fprintf(stderr, "%s:%d: assertion failed: %s\n  %s\n", __FILE__, __LINE__, #cond, \
                   message);                                                                  \
      std::abort();                                                                           \
    }                                                                                         \
  } while (0)
#else
#define MORWICK_ASSERT(cond, message) ((void)0)
#endif
