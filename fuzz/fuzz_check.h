// What a fuzz target checks: a broken expectation is a crash that libFuzzer
// reports and keeps the input of.
#ifndef TARVOSE_FUZZ_FUZZ_CHECK_H_
#define TARVOSE_FUZZ_FUZZ_CHECK_H_

#include <cstdio>
#include <cstdlib>

#define FUZZ_CHECK(condition)                                                            \
  do {                                                                                   \
    if (!(condition)) {                                                                  \
      std::fprintf(stderr, "%s:%d: check failed: %s\n", __FILE__, __LINE__, #condition); \
      std::abort();                                                                      \
    }                                                                                    \
  } while (0)

#endif  // TARVOSE_FUZZ_FUZZ_CHECK_H_
