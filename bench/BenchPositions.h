#pragma once
// What the benchmarks share: named positions, and loading one that must be valid (a bad FEN in
// a benchmark is a programming error, so it stops the run with a message).
#include <cstdlib>
#include <iostream>
#include <memory>

#include "rules/Position.h"

namespace bench {

struct NamedFen {
    const char* name;
    const char* fen;
};

inline std::unique_ptr<rules::Position> Load(const char* fen) {
    rules::Position::Result result = rules::Position::FromFen(fen);
    if (auto* error = std::get_if<rules::FenError>(&result)) {
        std::cerr << "bad FEN in a benchmark: " << fen << ": " << error->message << '\n';
        std::abort();
    }
    return std::move(std::get<std::unique_ptr<rules::Position>>(result));
}

} // namespace bench
