/*
 * Fits out a test firm with master data but no stock, and enters one-line documents through
 * trade::save, so that the stock arises from the documents themselves.
 */
#pragma once

#include "schema/tables/goods.h"
#include "schema/tables/stock.h"
#include "stockdocs/forms.h"
#include "support/report_clerk.h"
#include "trade/kinds/kinds.h"
#include "trade/saving/save.h"

#include <gmock/gmock.h>

namespace qnvex::stockdocs {

/// Two warehouses and two goods items, with whole quantities and amounts and prices in cents.
struct TradingFirm : ReportClerkOf<&registerForms> {
    TradingFirm() {
        firm.settings.set(setting::quantityDecimals, 0);
        firm.settings.set(setting::priceDecimals, 2);
        firm.settings.set(setting::stockValueDecimals, 1);
        add(stock::table, {{"stno", "A"}, {"stname", "總倉"}});
        add(stock::table, {{"stno", "B"}, {"stname", "門市"}});
        // G1 has two packing units, 箱 with 12 and 盒 with 3, a weight, and both a cost and a scost;
        // G2 has none of these but a cost.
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

    /// Saves a document of one line, at warehouse A unless `more` says otherwise.
    void save(const trade::DocumentKind& kind, Date date, const QString& code, Decimal quantity, Decimal price = 0,
              const Values& more = {}) {
        // The same values go into the header and the line, so a warehouse given in `more` changes
        // both. The name of the date column comes from the kind, because the document tables name
        // it differently.
        const Values values{{kind.date.name, date}, {"stno", "A"},          {"taxmark", 1},
                            {"goodno", code},       {"tradeqty", quantity}, {"saleprice", price}};
        trade::save(firm.session, kind, {rowOf(*kind.table, values, more), {rowOf(*kind.lines.table, values, more)}});
    }

    static Date march(int day) { return {2024, 3, day}; }
};

} // namespace qnvex::stockdocs
