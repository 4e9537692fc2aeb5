#pragma once

#include "schema/catalogue.h"
#include "schema/tables/bgoods.h"
#include "schema/tables/cashin.h"
#include "schema/tables/cashtra.h"
#include "schema/tables/dgoods.h"
#include "schema/tables/goods.h"
#include "schema/tables/outp.h"
#include "schema/tables/stock.h"
#include "support/refusal_of.h"
#include "support/test_firm.h"
#include "trade/kinds/kinds.h"
#include "trade/saving/save.h"

namespace qnvex::trade {

/// A firm with the warehouses A and B, the goods G and H, and short ways to write documents of warehouse A.
class TradingFirm : public testing::Test, public TestFirm {
protected:
    using Values = std::vector<std::pair<ColumnDef, Value>>;

    TradingFirm() {
        for (const char* warehouse : {"A", "B"})
            add(stock::table, {{stock::stno, warehouse}});
        add(goods::table, {{goods::goodno, "G"}});
        add(goods::table, {{goods::goodno, "H"}});
    }

    static Row with(Row row, const Values& values) {
        for (const auto& [column, value] : values)
            if (row.has(column.name))
                row.set(column, value);
        return row;
    }

    static Row line(const TableDef& table, Decimal quantity, const Values& values = {}) {
        return with(with(Row(table), {{common::goodno, "G"}, {common::stno, "A"}, {common::tradeqty, quantity}}),
                    values);
    }

    /// With one line. The values go to whichever of header and line has their column.
    Document draft(const DocumentKind& kind, Decimal quantity, const Values& values = {}) const {
        return {with(with(Row(*kind.table), {{kind.date, day}, {common::stno, "A"}}), values),
                {line(*kind.lines.table, quantity, values)}};
    }

    Document enter(const DocumentKind& kind, Decimal quantity, const Values& values = {}) {
        return save(session, kind, draft(kind, quantity, values));
    }

    /// A receipt of the day from the customer that pays `paid` on the slip, `advance` of it from the advance balance
    /// and the rest in cash, its one line settling `settled`.
    Document receiptDraft(const QString& customer, const QString& slip, Decimal paid, Decimal advance,
                          Decimal settled) const {
        Document draft{Row(cashin::table)
                           .set(cashin::ctmno, customer)
                           .set(cashin::datadate, day)
                           .set(cashin::totpay, paid)
                           .set(cashin::prepay, advance)
                           .set(cashin::cashpay, paid - advance)};
        draft.lines = {Row(cashtra::table).set(cashtra::tradeno, slip).set(cashtra::tpay, settled)};
        return draft;
    }

    void remove(const DocumentKind& kind, const Document& document) {
        prompter.expect("確定刪除本筆資料", Answer::yes);
        erase(session, kind, document.header[kind.number]);
    }

    /// Of the first row of the column's table.
    template <class T>
    T stored(const Column<T>& column, const Condition& where = {}) {
        return store.value(column, from(tableOf(column)).where(where));
    }

    /// A sales slip's figures as "totqty mamt sdamt pamt taxamount oamount otax otamount kindrem".
    static QString slipFigures(const Row& slip) {
        QStringList figures;
        for (const ColumnDef& column : {outp::totqty, outp::mamt, outp::sdamt, outp::pamt, outp::taxamount,
                                        outp::oamount, outp::otax, outp::otamount})
            figures << slip.value(column.name).toDecimal().toString();
        return figures.join(' ') + " " + slip[outp::kindrem];
    }

    /// G's stock as "total warehouse lot".
    QString levels(const char* warehouse = "A") {
        return stored(goods::quantity).toString() + " " +
               stored(dgoods::quantity, dgoods::stno == warehouse).toString() + " " +
               stored(bgoods::quantity, bgoods::stno == warehouse).toString();
    }

    const Date day{2025, 3, 10};
    const DocumentKind sale = kinds::salesSlip();
    const DocumentKind receiving = kinds::receiving();
};

} // namespace qnvex::trade
