#pragma once

#include "platform/store/work_table.h"

#include <unordered_map>

namespace qnvex::stockdocs {

/// Rows found by their `goodno`, in place of a query for each item. Of several with one code the first answers.
class GoodsRows {
public:
    explicit GoodsRows(const WorkTable& rows) : blank_(rows.shape()) {
        for (const Row& row : rows)
            rows_.try_emplace(row.value("goodno").toText(), row);
    }

    /// Null when there is none.
    const Row* find(const QString& code) const {
        const auto found = rows_.find(code);
        return found == rows_.end() ? nullptr : &found->second;
    }
    /// A blank row when there is none.
    const Row& operator[](const QString& code) const {
        const Row* found = find(code);
        return found ? *found : blank_;
    }

private:
    std::unordered_map<QString, Row> rows_;
    Row blank_;
};

} // namespace qnvex::stockdocs
