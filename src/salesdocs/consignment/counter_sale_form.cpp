// 寄售銷貨: what a customer reports sold off its counter. The goods leave the counter; the sales slip that the sale
// makes, shown by its number, carries the price, the tax, the invoice and the receivable.

#include "core/calendar/accounts_month.h"
#include "core/lookup/lookup.h"
#include "masterdata/references.h"
#include "salesdocs/consignment/consignment.h"
#include "salesdocs/refusals.h"
#include "schema/tables/cabinet.h"
#include "schema/tables/cabitem.h"
#include "schema/tables/cgoods.h"
#include "schema/tables/consumer.h"
#include "schema/tables/ctm.h"
#include "schema/tables/goods.h"
#include "schema/tables/upoi.h"
#include "schema/tables/upoitem.h"
#include "schema/views.h"
#include "trade/amounts/cost.h"
#include "trade/amounts/totals.h"
#include "trade/consignment/distribution.h"
#include "trade/form/document_form.h"
#include "trade/form/header_fields.h"
#include "trade/form/line_cells.h"
#include "trade/kinds/kinds.h"
#include "trade/lines/line_defaults.h"

namespace qnvex::salesdocs {
namespace {

// The last three names are those of the query, the browse window and the print, and have to match
// the names that those are registered under.
RecordEditor counterSaleEditor() {
    return {"寄售銷貨處理系統", views::upoi_v, upoi::upno, "upoifmt", "lookupoibrs", "pupoi"};
}

// The header's customer drives the rest: leaving that field fills the header's defaults, and the
// counter quantity and the placed price of each line are looked up for that customer. Leaving a
// goods cell takes the cost and then the price, and a price taken there leads to subtotal. Unlike
// the return and count forms, this one does not override subtotal, so the base form's adds up the
// sale.
class CounterSaleForm : public trade::DocumentForm {
public:
    explicit CounterSaleForm(FormContext context)
        : DocumentForm(context, trade::kinds::counterSale(), counterSaleEditor(), views::upoitem_v) {
        arrange(stack({
            headerFields(),
            goodsLines(),
            beside({gap(), trade::TotalsBlock{.subtotalCaption = "金額小計",
                                              .taxCaption = "加  值  稅",
                                              .rateDialog = "getotax",
                                              .totalCaption = "銷貨總計",
                                              .showsHomeCurrency = false}}),
        }));
    }

private:
    // The consumer reports read only sales whose `consno` is filled in, so a sale without a
    // consumer does not appear in them.
    Item headerFields() {
        return rows({
            {trade::numberField(*this, "寄售銷貨單號", "seekupoi"),
             beside({trade::dateField(*this, "銷貨日期", refusals::saleDateMissing), trade::calendarButton(*this)}),
             field(upoi::tradeno, "銷貨單號").readOnly()},
            {key(upoi::ctmno, "寄售客戶", refer::customer).onLeave([this] { takeCustomer(); }),
             lookedUp(ctm::ctmname, "客戶名稱", upoi::ctmno).width(24), trade::taxTypeField(*this, "加值稅別")},
            {combo(upoi::salesno, "業務代號", refer::salespeople).skipped(),
             field(upoi::monthsec, "帳款月份").skipped(),
             field(upoi::rem, "備        註").width(30).phrases().skipped()},
            {key(upoi::consno, "消費者", {consumer::consno, "seekcons"}).skipped(),
             lookedUp(consumer::consname, "消費者姓名", upoi::consno, consumer::consno).width(20)},
        });
    }

    /// The customer's tax type, accounts month and salesperson, where none is chosen.
    void takeCustomer() {
        const QString code = get(upoi::ctmno);
        if (code.isEmpty())
            return;
        const Row customer = store.firstOrBlank(from(ctm::table).where(ctm::ctmno == code));
        takeTaxType(customer[ctm::taxmark], true);
        // Worked out from the customer's debt day and the sale's date as they stand now. A month
        // already there is kept, so passing through the customer again after a change of date does
        // not move it.
        if (get(upoi::monthsec).isEmpty())
            set(upoi::monthsec, getdebtm(session, customer[ctm::debtday], get(upoi::tradedate)));
        if (get(upoi::salesno).isEmpty())
            set(upoi::salesno, customer[ctm::salesno]);
        // The header above has no field for the address, so the clerk does not see it being
        // filled.
        if (get(upoi::addresss).isEmpty())
            set(upoi::addresss, customer[ctm::addresss]);
    }

    Item goodsLines() {
        const auto name = [](Entry& at) { return trade::goodsText(at.session, at.row[upoitem::goodno]); };
        // Answers for the customer that the header names when it is computed. The order by row id
        // makes the choice repeatable should more than one row match.
        const auto atCounter = [this](Entry& at) {
            return store.value(cgoods::tradeqty, from(cgoods::table)
                                                     .where(cgoods::ctmno == get(upoi::ctmno) &&
                                                            cgoods::goodno == at.row[upoitem::goodno])
                                                     .orderBy({rowId(cgoods::table)}));
        };
        // Fills the unit price only while it is zero: a standard price of 200 at a discount rate
        // of 90 gives 200 * 90 * 0.01 = 180. A unit price already typed, say 170, stands whatever
        // the rate. The subtotal is taken in both cases.
        const auto priceFromDiscount = [this](Entry& at) {
            if (at.row[upoitem::saleprice].isZero() && !at.row[upoitem::discrate].isZero())
                at.row.set(upoitem::saleprice, at.row[upoitem::saleprice2] * at.row[upoitem::discrate] * 0.01_d);
            subtotal();
        };
        // Asked once while the grid is built, so the standard price, the discount and the unit
        // price are shown or hidden together.
        const bool priced = seesPrices();
        return trade::lineGridOf(
            *this, {.columns = {
                        lineNumber(upoitem::line_no, "項 次").width(5),
                        trade::goodsCell(*this, "貨品代號").onLeave([this](Entry& at) {
                            // The cost is taken again each time the cell is left, while the price
                            // is taken only if the line has no standard price yet. Coming back
                            // through the cell therefore does not overwrite a price.
                            takeCost(at.row);
                            takePlacedPrice(at.row);
                        }),
                        computed(goods::goodname, "貨品名稱", name).width(16),
                        computed(numberColumn("atcounter"), "櫃上數量", atCounter).quantity(),
                        field(upoitem::tradeqty, "銷售數量").quantity().onLeave([this] { subtotal(); }),
                        trade::unitCell(),
                        field(upoitem::saleprice2, "標準售價").price().shownIf(priced),
                        field(upoitem::discrate, "折 數%").width(6).shownIf(priced).onLeave(priceFromDiscount),
                        field(upoitem::saleprice, "單      價").price().shownIf(priced).onLeave([this] { subtotal(); }),
                        trade::amountCell(*this, "總        價"),
                    }});
    }

    /// What the goods cost, by the goods' own costs as the forms that know only those cost a sales line: the slip that
    /// the sale makes carries it to the profit reports.
    void takeCost(Row& line) {
        if (!trade::hasGoods(line))
            return;
        // No column shows the cost. The rate is read from the header as it stands at this moment.
        line.set(upoitem::cost, trade::ownCost(session, line, trade::rateOf(header())));
    }

    /// The price at which the goods were last placed at this customer's counter, or else their list price.
    void takePlacedPrice(Row& line) {
        // A standard price other than zero means that the line is already priced, and it is left
        // alone.
        if (!trade::hasGoods(line) || !line[upoitem::saleprice2].isZero())
            return;
        // Writes the price into the line itself, so the totals have to be taken again after it.
        trade::takeCounterPrice(session, get(upoi::ctmno), line);
        subtotal();
    }
};

} // namespace

// The class is local to this file, so other code opens the form by the name `upoi`.
void registerCounterSaleForm(FormRegistry& forms) {
    forms.add<CounterSaleForm>("upoi");
}

} // namespace qnvex::salesdocs
