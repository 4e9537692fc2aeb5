#pragma once

#include "platform/values/text.h"

#include <random>

namespace qnvex::sample {

/// Throws the same numbers on every platform, which the standard distributions do not.
class Dice {
public:
    int below(qsizetype count) { return int(engine_() % count); }
    int between(int least, int most) { return least + below(most - least + 1); }
    bool oneIn(int count) { return below(count) == 0; }
    /// Like below(), with the low numbers more often: some customers buy more, and some goods sell better.
    int favouring(qsizetype count) {
        const int first = below(count);
        return std::min(first, below(count));
    }
    const auto& among(const auto& choices) { return choices[below(std::ssize(choices))]; }
    /// At most nine.
    QString digits(int count) { return zeroFilled(below(1'000'000'000), 9).right(count); }

private:
    std::mt19937 engine_{168};
};

} // namespace qnvex::sample
