/*
 * Shows stored documents with their header, lines and totals, from whichever pair of tables the
 * viewer is declared with. The document number ties the parts together: `visible` supplies the
 * headers, and linesOf fetches the lines whose number is the key shown. The right to see prices
 * decides whether unit prices, line amounts and totals appear.
 */
#include "schema/tables/goods.h"
#include "schema/tables/opitem.h"
#include "schema/tables/outp.h"
#include "trade/amounts/totals.h"
#include "trade/dialogs/dialogs.h"

namespace qnvex::trade {

std::unique_ptr<Form> HistoryViewer::make(FormContext context) const {
    // Taken away before the editor is built, so nobody can change a document here, whatever rights
    // they came with. The other rights, such as that to prices, stay.
    context.rights = context.rights.without(Right::add).without(Right::edit).without(Right::remove);
    const bool prices = context.rights.allows(Right::prices);
    // Definitions come from the header table itself, found by the names of `outp`. The table must
    // have every column asked for in this way.
    const auto own = [&](const ColumnDef& like) { return *headers.column(like.name); };
    const auto figure = [&](const ColumnDef& like, const QString& name) {
        return field(own(like), name).amount().shownIf(prices);
    };
    // Captures the table and not the viewer, so the table must outlive the form. It is queried
    // under the name of `opitem`, whose columns the condition and order use.
    const auto linesOf = [&table = lines](Session&, const ViewArguments& shown) {
        return from(table, opitem::table.name).where(opitem::tradeno == shown.key).orderBy({opitem::line_no});
    };
    const auto visible = [&table = headers](Session&, const ViewArguments& viewer) {
        // A header table without `dtgno` is not narrowed by group.
        const ColumnDef* group = table.column(outp::dtgno.name);
        return from(table).where(group ? viewer.groups.admitting(*group, GroupTest::wholeItem) : Condition());
    };
    const auto amount = [](Entry& at) { return lineAmount(at.row, at.form.decimals.amount); };
    const std::vector<Field> columns{
        lineNumber(opitem::line_no),
        field(opitem::goodno, "貨品代號"),
        lookedUp(goods::goodname, "貨品名稱", opitem::goodno),
        field(opitem::tradeqty, "數量").quantity(),
        lookedUp(goods::unit, "單位", opitem::goodno),
        field(opitem::saleprice, "單價").price().shownIf(prices),
        computed(numberColumn("lineamount"), "總價", amount).amount().shownIf(prices),
        field(opitem::rem, "備註").width(16),
    };
    return RecordEditor{
        .caption = caption,
        .source = visible,
        .key = own(outp::tradeno),
        .body = stack({
            rows({{field(own(outp::tradeno), "單據號碼"), field(own(outp::tradedate), "單據日期"),
                   field(own(outp::recpno), "發票號碼")},
                  {partner, partnerName},
                  {field(own(outp::stno), "庫別"), field(own(outp::remark), "備註")}}),
            qnvex::lines(linesOf, {.columns = columns, .use = GridSpec::Use::list}),
            totals({figure(outp::amount, "金額小計"), figure(outp::tax, "營業稅"), figure(outp::tamount, "總計金額")}),
        }),
    }
        .make(std::move(context));
}

} // namespace qnvex::trade
