#pragma once

#include "platform/store/store.h"

namespace qnvex {

/// The rows of a table as text, a line each, without the program's own columns: what two installations must agree on.
inline QStringList contentOf(Store& store, const TableDef& table) {
    QStringList rows;
    for (const Row& row : store.fetch(from(table))) {
        QStringList values;
        for (int i = 0; i < row.shape()->size(); ++i)
            if (!row.shape()->columns()[i].isHidden())
                values << row.at(i).toText();
        rows << values.join('|');
    }
    return rows;
}

} // namespace qnvex
