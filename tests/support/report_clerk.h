#pragma once

// A clerk at the forms of the business areas, and what the reports put out.

#include "core/settings/system.h"
#include "masterdata/forms.h"
#include "schema/catalogue.h"
#include "support/clerk.h"

#include <QFile>

namespace qnvex {

/// Each row as its values of those columns, with blanks between them.
template <class Rows>
QStringList listed(const Rows& rows, const std::vector<Name>& columns) {
    QStringList lines;
    for (const Row& row : rows) {
        QStringList cells;
        for (const Name& column : columns)
            cells << row.value(column).toText();
        lines << cells.join(u' ');
    }
    return lines;
}

/// A firm and a clerk at the forms of the goods and partners and of the business areas given, in that order.
template <void (*... registerAreas)(FormRegistry&)>
struct ClerkAt : testing::Test {
    using Values = NamedValues;

    Row add(const TableDef& table, const Values& values) { return firm.add(table, values); }

    void choose(const QString& options, const QString& keys) { clerk.form().moveTo(options), clerk.keys(keys); }

    /// Gives every row of the firm without a data group the group `group`. A row without one passes for every user,
    /// so a test of what the groups leave out gives its rows groups first.
    void groupTheUngrouped(const QString& group) {
        Transaction transaction(firm.store);
        for (const Database& database : databases())
            for (const TableDef* table : database.tables)
                if (const ColumnDef* dtgno = table->column("dtgno"); dtgno && firm.store.hasTable(table->name))
                    firm.store.update(*table, {{*dtgno, Term(group)}}, Term(*dtgno) == "");
        transaction.commit();
    }

    /// Previews the report of the form on top, which puts out `outputs` reports in that layout. With QNVEX_PICTURES
    /// naming a folder, the first preview of each layout is saved there, as it has the most to show.
    const std::vector<RecordedOutput>& previewReports(const QString& layout, int outputs) {
        firm.outputs.clear();
        clerk.photograph().keys("{Alt+V}");
        EXPECT_EQ(int(firm.outputs.size()), outputs);
        for (const RecordedOutput& output : firm.outputs)
            EXPECT_EQ(output.report.layout, layout);
        if (const QString folder = qEnvironmentVariable("QNVEX_PICTURES");
            !folder.isEmpty() && !firm.outputs.empty() && !QFile::exists(folder + "/" + layout + ".png"))
            firm.outputs.front().savePng(folder + "/" + layout + ".png");
        return firm.outputs;
    }
    const RecordedOutput& preview(const QString& layout) { return previewReports(layout, 1).at(0); }
    /// Previews the form's report, and whether its pages show that text, such as a column's heading.
    bool shows(const QString& layout, const QString& text) { return preview(layout).texts().contains(text); }

    /// Previews the form's report, and gives each row's values of those columns, over all its reports.
    QStringList previewed(const QString& layout, const std::vector<Name>& columns, int outputs = 1) {
        QStringList lines;
        for (const RecordedOutput& output : previewReports(layout, outputs))
            lines << listed(output.report.rows, columns);
        return lines;
    }

    /// Previews the form on top, which may put out a report for each partner, and gives them all. With QNVEX_PICTURES
    /// naming a folder, each is saved there under its layout and the code that its variable `partner` holds, or its
    /// place among them.
    const std::vector<RecordedOutput>& previewEach(const QString& partner = {}) {
        firm.outputs.clear();
        clerk.photograph().keys("{Alt+V}");
        if (const QString folder = qEnvironmentVariable("QNVEX_PICTURES"); !folder.isEmpty())
            for (size_t i = 0; i < firm.outputs.size(); ++i) {
                const RecordedOutput& output = firm.outputs[i];
                const auto code = output.report.variables.find(partner);
                output.savePng(folder + "/" + output.report.layout + "-" +
                               (code != output.report.variables.end() ? code->second.toText() : QString::number(i)) +
                               ".png");
            }
        return firm.outputs;
    }
    /// The partner of each report, as its variable `partner` holds it.
    static QStringList partners(const std::vector<RecordedOutput>& outputs, const QString& partner) {
        QStringList found;
        for (const RecordedOutput& output : outputs)
            found << output.report.variables.at(partner).toText();
        return found;
    }
    static Decimal figure(const RecordedOutput& output, const QString& name) {
        return output.report.variables.at(name).toDecimal();
    }

    Value variable(const QString& name, int output = 0) const {
        return firm.outputs.at(output).report.variables.at(name);
    }

    QStringList stored(const TableDef& table, const std::vector<Name>& columns) {
        return listed(firm.store.fetch(from(table)), columns);
    }

    TestFirm firm;
    Settings& settings = firm.settings;
    Store& store = firm.store;
    Clerk clerk{firm, [](FormRegistry& forms) {
                    masterdata::registerForms(forms);
                    (registerAreas(forms), ...);
                }};
};

/// The same in a firm of whole amounts.
template <void (*registerArea)(FormRegistry&)>
struct ReportClerkOf : ClerkAt<registerArea> {
    ReportClerkOf() { this->firm.settings.set(setting::amountDecimals, 0); }
};

} // namespace qnvex
