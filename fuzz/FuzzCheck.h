#pragma once
// What a fuzz target uses to say that a reader broke one of its promises: the message on stderr,
// then an abort, which libFuzzer and the corpus replay both report with the input that did it.
#include <cstdio>
#include <cstdlib>

namespace fuzz {

[[noreturn]] inline void Broken(const char* promise) {
    std::fprintf(stderr, "fuzz: broken promise: %s\n", promise);
    std::abort();
}

inline void Require(bool held, const char* promise) {
    if (!held) Broken(promise);
}

} // namespace fuzz
