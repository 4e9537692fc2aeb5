#pragma once

// A clerk at the report forms of one business area, in a firm of whole amounts, and what the reports put out.

#include "core/settings/system.h"
#include "masterdata/forms.h"
#include "support/clerk.h"

namespace qnvex {

template <void (*registerArea)(FormRegistry&)>
struct ReportClerkOf : testing::Test {
    using Values = std::vector<std::pair<Name, Value>>;

    ReportClerkOf() { firm.settings.set(setting::amountDecimals, 0); }

    void add(const TableDef& table, const Values& values) {
        Row row(table);
        for (const auto& [name, value] : values)
            row.setValue(name, value);
        firm.store.insert(table, row);
    }

    void choose(const QString& options, const QString& keys) { clerk.form().moveTo(options), clerk.keys(keys); }

    /// Previews the form's report, and gives each row's values of those columns.
    QStringList previewed(const QString& layout, const std::vector<Name>& columns, int outputs = 1) {
        firm.outputs.clear();
        clerk.keys("{Alt+V}");
        EXPECT_EQ(int(firm.outputs.size()), outputs);
        QStringList lines;
        for (const RecordedOutput& output : firm.outputs) {
            EXPECT_EQ(output.report.layout, layout);
            if (const QString folder = qEnvironmentVariable("QNVEX_PICTURES"); !folder.isEmpty())
                output.savePng(folder + "/" + layout + ".png");
            for (const Row& row : output.report.rows) {
                QStringList cells;
                for (const Name& column : columns)
                    cells << row.value(column).toText();
                lines << cells.join(u' ');
            }
        }
        return lines;
    }

    Value variable(const QString& name, int output = 0) const {
        return firm.outputs.at(output).report.variables.at(name);
    }

    TestFirm firm;
    Clerk clerk{firm, [](FormRegistry& forms) {
                    masterdata::registerForms(forms);
                    registerArea(forms);
                }};
};

} // namespace qnvex
