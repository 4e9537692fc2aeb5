#pragma once

#include "framework/form/source.h"
#include "framework/kinds/dialog.h"

namespace qnvex {

/// A list to tick several rows in. It hands back their codes as one text, each after a comma (",A01,A02"), and the
/// whole rows, in the source's own order or else in code order; nothing when none is ticked. Ticks stay when the list
/// is narrowed in another way.
struct MultiPicker {
    QString caption;
    Source source;
    /// The first is the code. The keyword is looked for in all of them that are texts.
    std::vector<Field> columns;
    /// Each one that is filled keeps the rows whose column holds the same.
    std::vector<Field> filters = {};
    /// Where it is more than 0, the list is read a page of so many rows at a time, with 上一頁 and 下一頁 (Alt+U and
    /// Alt+N; 全不選 is then Alt+C), and 全選 ticks every row that the list holds.
    int pageSize = 0;

    std::unique_ptr<Form> make(FormContext context) const;
};

} // namespace qnvex
