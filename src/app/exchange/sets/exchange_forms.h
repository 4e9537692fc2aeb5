#pragma once

// The windows that write a set and read one back. Each set is a profile of these two.

#include "app/exchange/sets/exchange_set.h"
#include "framework/forms.h"

namespace qnvex::app::exchange {

/// Writes a set: a range of its headers, a folder, and the names that it will write, shown before they are.
struct SetExport {
    QString caption;
    const ExchangeSet* set;
    /// The range is of this column of the headers; each file is chosen by its own column of that name.
    ColumnDef ranged;
    QString rangeCaption;
    /// A range of codes, with their picker, rather than of dates.
    std::optional<Reference> codes = {};
    /// Named by the working date rather than by the range's end.
    bool namedByToday = false;
    QString done = "匯出成功";
    /// The name under which a site's adjust script is looked for, where several windows share one.
    QString script = {};

    std::unique_ptr<Form> make(FormContext context) const;
};

/// The path box of an import window, for the buttons that a window adds.
inline constexpr auto importPath = textColumn("importpath", 250);

/// Reads a set back, choosing what becomes of documents already stored and, where it offers a repricing, the prices.
struct SetImportWindow {
    QString caption;
    const ExchangeSet* set;
    /// Offers "單價匯入處理方式" where there is one.
    const Repricing* repricing = nullptr;
    /// Buttons before those of the set, as one that reads a pair of files of an older kind. They find the path in
    /// `importPath`.
    std::function<Items()> more = {};
    /// What the buttons of `more` take, as the window tells it.
    QString moreTakes = {};
    /// The name under which a site's adjust script is looked for, where several windows share one.
    QString script = {};

    std::unique_ptr<Form> make(FormContext context) const;
};

/// A button of an import window that stores something: a write that fails is told as such, and the data is as it was.
Command storing(const QString& caption, std::function<void(Entry&)> action);

} // namespace qnvex::app::exchange
