#pragma once

#include "core/session/session.h"
#include "support/empty_store.h"
#include "support/printers.h"
#include "support/recorded_output.h"
#include "support/scripted_prompter.h"
#include "support/transacted.h"

#include <QTemporaryDir>

namespace qnvex {

/// Values by column name, for rows of tables whose columns the test does not include.
using NamedValues = std::vector<std::pair<Name, Value>>;

/// A row of the table with the values whose columns it has; the others are passed over, so that one list of values
/// serves a header and its lines. Those of `more` come after and win.
inline Row rowOf(const TableDef& table, const NamedValues& values, const NamedValues& more = {}) {
    Row row(table);
    for (const NamedValues* some : {&values, &more})
        for (const auto& [name, value] : *some)
            if (row.has(name))
                row.setValue(name, value);
    return row;
}

/// A firm without data: factory settings, every table, and a working folder that goes away with it.
class TestFirm {
public:
    TestFirm() {
        session.divertOutput = [this](Session& made, std::span<const Report> reports, const report::Pages& pages,
                                      const OutputRequest& request) { record(made, reports, pages, request); };
    }

    /// Stores a row: `firm.add(stock::table, {{stock::stno, "A"}, {stock::stname, "總倉"}})`, or a blank one.
    Row add(const TableDef& table, const std::vector<std::pair<ColumnDef, Value>>& values = {}) {
        Row row(table);
        for (const auto& [column, value] : values)
            row.set(column, value);
        row.setId(transacted(store, [&] { return store.insert(table, row); }));
        return row;
    }
    /// The same by column names, each of which the table must have: `firm.add(stock::table, {{"stno", "A"}})`.
    Row add(const TableDef& table, const NamedValues& values) {
        Row row(table);
        for (const auto& [name, value] : values)
            row.setValue(name, value);
        row.setId(transacted(store, [&] { return store.insert(table, row); }));
        return row;
    }

    QTemporaryDir folder;
    Settings settings;
    Store store = emptyStore();
    ScriptedPrompter prompter;
    Session session{QDir(folder.path()), settings, store, prompter};
    /// What would have been printed or previewed.
    std::vector<RecordedOutput> outputs;
    /// Each report by itself, with its own pages, laid out again by the session that made it: a report made on the
    /// server reads its rows there. Reports that went out as one document have one `document` number.
    void record(Session& made, std::span<const Report> reports, const report::Pages& pages,
                const OutputRequest& request) {
        const int document = outputs.empty() ? 0 : outputs.back().document + 1;
        for (const Report& report : reports)
            outputs.push_back({report, reports.size() == 1 ? pages : layOut(made, report), request, document});
    }
};

} // namespace qnvex
