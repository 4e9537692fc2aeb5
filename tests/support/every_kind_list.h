#pragma once

// The lists of the program that name kinds of document one by one are held against every kind that the engine saves,
// so that a new kind fails until it is in the list or is said to stay out of it, and why.

#include "trade/kinds/every_kind.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <set>

namespace qnvex {

/// The tables of the kinds that a list leaves out, each with its reason.
using LeftOut = std::map<QString, const char*>;

/// Whether `listed` says yes of every kind but those on a table that `leftOut` names, and no of those. A kind on the
/// table of another (a simple slip beside the full one) is met by its table.
inline void expectEveryKindIn(const std::function<bool(const trade::DocumentKind&)>& listed, const LeftOut& leftOut) {
    std::set<QString> named;
    for (const trade::DocumentKind& kind : trade::everyKind()) {
        const QString table = kind.table->name.toString();
        named.insert(table);
        if (leftOut.contains(table))
            EXPECT_FALSE(listed(kind)) << table.toStdString() << " is listed and said to be left out";
        else
            EXPECT_TRUE(listed(kind)) << kind.documentName.toStdString() << " (" << table.toStdString()
                                      << ") is neither listed nor said to be left out";
    }
    for (const auto& [table, why] : leftOut)
        EXPECT_TRUE(named.contains(table)) << table.toStdString() << " is left out but no kind is on it";
}

} // namespace qnvex
