#pragma once

#include "core/settings/system.h"
#include "masterdata/forms.h"
#include "schema/tables/goods.h"
#include "schema/tables/stock.h"
#include "stockdocs/forms.h"
#include "support/clerk.h"
#include "trade/document/kinds.h"
#include "trade/document/save.h"

#include <gmock/gmock.h>

namespace qnvex::stockdocs {

/// Two warehouses and two goods items, with whole quantities and amounts and prices in cents.
struct TradingFirm : testing::Test {
    using Values = std::vector<std::pair<Name, Value>>;

    TradingFirm() {
        firm.settings.set(setting::quantityDecimals, 0);
        firm.settings.set(setting::priceDecimals, 2);
        firm.settings.set(setting::amountDecimals, 0);
        firm.settings.set(setting::stockValueDecimals, 1);
        add(stock::table, {{"stno", "A"}, {"stname", "總倉"}});
        add(stock::table, {{"stno", "B"}, {"stname", "門市"}});
        add(goods::table, {{"goodno", "G1"},
                           {"goodname", "螺絲"},
                           {"unit", "支"},
                           {"kindno", "五金"},
                           {"cost", 4},
                           {"scost", 3},
                           {"listprice", 10},
                           {"punit1", "箱"},
                           {"pquan1", 12},
                           {"punit2", "盒"},
                           {"pquan2", 3},
                           {"gw", 0.5_d}});
        add(goods::table, {{"goodno", "G2"}, {"goodname", "墊片"}, {"unit", "片"}, {"cost", 2}, {"listprice", 10}});
    }

    /// Takes those of the values that the table has columns for.
    static Row rowOf(const TableDef& table, const Values& values, const Values& more = {}) {
        Row row(table);
        for (const Values& some : {values, more})
            for (const auto& [name, value] : some)
                if (row.has(name))
                    row.setValue(name, value);
        return row;
    }

    void add(const TableDef& table, const Values& values) { firm.store.insert(table, rowOf(table, values)); }

    /// Saves a document of one line, at warehouse A unless `more` says otherwise.
    void save(const trade::DocumentKind& kind, Date date, const QString& code, Decimal quantity, Decimal price = 0,
              const Values& more = {}) {
        const Values values{{kind.date.name, date}, {"stno", "A"},          {"taxmark", 1},
                            {"goodno", code},       {"tradeqty", quantity}, {"saleprice", price}};
        trade::save(firm.session, kind, {rowOf(*kind.table, values, more), {rowOf(*kind.lines.table, values, more)}});
    }

    /// Each row as its values with blanks between them.
    static QStringList listed(const WorkTable& rows, const std::vector<Name>& columns) {
        QStringList lines;
        for (const Row& row : rows) {
            QStringList cells;
            for (const Name& column : columns)
                cells << row.value(column).toText();
            lines << cells.join(u' ');
        }
        return lines;
    }

    QStringList stored(const TableDef& table, const std::vector<Name>& columns) {
        return listed(firm.store.fetch(from(table)), columns);
    }

    /// Previews the report of the form on top.
    const RecordedOutput& preview(const QString& layout) {
        firm.outputs.clear();
        clerk.photograph().keys("{Alt+V}");
        const RecordedOutput& output = firm.outputs.at(0);
        EXPECT_EQ(output.report.layout, layout);
        if (const QString folder = qEnvironmentVariable("QNVEX_PICTURES"); !folder.isEmpty())
            output.savePng(folder + "/" + layout + ".png");
        return output;
    }

    QStringList previewed(const QString& layout, const std::vector<Name>& columns) {
        return listed(preview(layout).report.rows, columns);
    }

    static Date march(int day) { return {2024, 3, day}; }

    TestFirm firm;
    Clerk clerk{firm, [](FormRegistry& forms) {
                    masterdata::registerForms(forms);
                    registerForms(forms);
                }};
};

} // namespace qnvex::stockdocs
