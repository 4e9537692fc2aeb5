#pragma once

#include "trade/document/document.h"

#include <deque>
#include <variant>

namespace qnvex::bench {

/// The least SQL that writes the rows of a save of a sales slip of today from warehouse A, with the answers of the
/// rules known beforehand, to be run in one transaction that takes the store's turn. Its parameters are $1, $2…, which
/// SQLite and PostgreSQL read alike.
class BareSale {
public:
    using Values = std::vector<std::variant<int, const char*>>;
    struct Step {
        int statement; // in statements()
        Values values;
    };

    static const std::vector<const char*>& statements();

    /// Numbered T1, T2… in the order made, which the rules never give.
    BareSale(const trade::Document& draft, const QByteArray& today);
    BareSale(const BareSale&) = delete;

    const std::vector<Step>& steps() const { return steps_; }

private:
    const char* kept(const QByteArray& text);

    std::deque<QByteArray> texts_; // which the values point into
    std::vector<Step> steps_;
};

} // namespace qnvex::bench
