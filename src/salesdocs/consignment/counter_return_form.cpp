// 寄櫃退貨: goods come back from a customer's counter into one of the firm's warehouses, and into the lot that they
// left it from. What stands at the counter bounds what may come back.

#include "core/lookup/lookup.h"
#include "masterdata/references.h"
#include "salesdocs/consignment/counter_documents.h"
#include "schema/tables/cabinet.h"
#include "schema/tables/cabitem.h"
#include "schema/tables/cgoods.h"
#include "schema/tables/ctm.h"
#include "schema/tables/goods.h"
#include "schema/tables/upitem.h"
#include "schema/tables/upob.h"
#include "schema/views.h"
#include "trade/amounts/totals.h"
#include "trade/document/kinds.h"
#include "trade/form/document_form.h"
#include "trade/form/header_fields.h"
#include "trade/form/line_cells.h"
#include "trade/lines/line_defaults.h"

namespace qnvex::salesdocs {
namespace {

RecordEditor counterReturnEditor() {
    return {"寄櫃退貨處理系統", views::upob_v, upob::upno, "upobfmt", "lookupobbrs", "pupob"};
}

class CounterReturnForm : public trade::DocumentForm {
public:
    explicit CounterReturnForm(FormContext context)
        : DocumentForm(context, trade::kinds::counterReturn(), counterReturnEditor(), views::upitem_v) {
        arrange(stack({
            headerFields(),
            goodsLines(),
            beside({gap(), field(upob::totqty, "數量合計").quantity().readOnly(),
                    field(upob::tamount, "金額合計").amount().readOnly().shownIf(seesPrices())}),
        }));
    }

private:
    Item headerFields() {
        return rows({
            {trade::numberField(*this, "退貨單號", "seekupob"),
             beside({trade::dateField(*this, "退貨日期", "退貨日期未輸入"), trade::calendarButton(*this)}),
             trade::warehouseField(*this, "入庫庫別")},
            {key(upob::ctmno, "寄售客戶", refer::customer).onLeave([this] { takeCustomer(); }),
             lookedUp(ctm::ctmname, "客戶名稱", upob::ctmno).width(24),
             combo(upob::salesno, "業務代號", refer::salespeople).skipped()},
            {key(upob::cabino, "上櫃單號", {cabinet::cabino, "seekcabi"})
                 .onLeave([this] { takePlacement(); })
                 .skipped(),
             field(upob::rem, "備        註").width(40).phrases().skipped()},
        });
    }

    void takeCustomer() {
        const QString code = get(upob::ctmno);
        if (!code.isEmpty() && get(upob::salesno).isEmpty())
            set(upob::salesno, getfldname(store, ctm::salesno, ctm::ctmno, code));
    }

    /// The goods of a placement come back from its customer's counter, into the warehouse that they left, unless the
    /// clerk has chosen another.
    void takePlacement() {
        const QString number = get(upob::cabino);
        if (number.isEmpty())
            return;
        const auto placed = store.first(from(cabinet::table).where(cabinet::cabino == number));
        if (!placed)
            return;
        set(upob::ctmno, (*placed)[cabinet::ctmno]);
        if (get(upob::stno).isEmpty())
            set(upob::stno, (*placed)[cabinet::stno]);
        takeCustomer();
    }

    /// What stands of the line's goods at the customer's counter.
    Decimal atCounter(const Row& line) {
        return store.value(cgoods::tradeqty,
                           from(cgoods::table)
                               .where(cgoods::ctmno == get(upob::ctmno) && cgoods::goodno == line[upitem::goodno])
                               .orderBy({rowId(cgoods::table)}));
    }

    Item goodsLines() {
        const auto name = [](Entry& at) { return trade::goodsText(at.session, at.row[upitem::goodno]); };
        const auto priceFromDiscount = [this](Entry& at) {
            if (at.row[upitem::saleprice].isZero() && !at.row[upitem::discrate].isZero())
                at.row.set(upitem::saleprice, at.row[upitem::saleprice2] * at.row[upitem::discrate] * 0.01_d);
            subtotal();
        };
        const auto standing = [this](Entry& at) { return trade::hasGoods(at.row) ? atCounter(at.row) : Decimal(); };
        const bool priced = seesPrices();
        return trade::lineGridOf(
            *this, {.columns = {
                        lineNumber(upitem::line_no, "項 次").width(5),
                        trade::goodsCell(*this, "貨品代號").onLeave([this](Entry& at) { takeListPrice(at.row); }),
                        computed(goods::goodname, "貨品名稱", name).width(16),
                        computed(numberColumn("atcounter", 13, 3), "櫃上數量", standing).quantity().readOnly(),
                        field(upitem::tradeqty, "退回數量").quantity().onLeave([this] { subtotal(); }),
                        trade::unitCell(),
                        trade::lotCell(*this, upitem::lotno, [this](const Row&) { return get(upob::stno); }),
                        field(upitem::saleprice2, "標準售價").price().shownIf(priced),
                        field(upitem::discrate, "折 數%").width(6).shownIf(priced).onLeave(priceFromDiscount),
                        field(upitem::saleprice, "單      價").price().shownIf(priced).onLeave([this] { subtotal(); }),
                        trade::amountCell(*this, "總        價"),
                    }});
    }

    /// Goods of the named placement come back into the lot that they left and at the prices that they went at; others
    /// at their list price.
    void takeListPrice(Row& line) {
        if (!trade::hasGoods(line) || !line[upitem::saleprice2].isZero())
            return;
        const auto placed =
            store.first(from(cabitem::table)
                            .where(cabitem::cabino == get(upob::cabino) && cabitem::goodno == line[upitem::goodno])
                            .orderBy({cabitem::line_no}));
        if (placed && !get(upob::cabino).isEmpty()) {
            if (line[upitem::lotno].isEmpty())
                line.set(upitem::lotno, (*placed)[cabitem::lotno]);
            line.set(upitem::saleprice2, (*placed)[cabitem::saleprice2])
                .set(upitem::discrate, (*placed)[cabitem::discrate])
                .set(upitem::saleprice, (*placed)[cabitem::saleprice]);
            subtotal();
            return;
        }
        const Row item = store.firstOrBlank(from(goods::table).where(goods::goodno == line[upitem::goodno]));
        line.set(upitem::saleprice2, item[goods::listprice]);
        if (line[upitem::saleprice].isZero())
            line.set(upitem::saleprice, item[goods::listprice]);
        trade::defaultDiscount(settings, line);
        subtotal();
    }

    void subtotal() override {
        Decimal quantity;
        for (const Row& line : items)
            quantity += line[upitem::tradeqty];
        set(upob::totqty, quantity);
        set(upob::tamount, trade::amountOf({items.begin(), items.end()}, amountDecimals()));
    }
};

} // namespace

void registerCounterReturnForm(FormRegistry& forms) {
    forms.add<CounterReturnForm>("upob");
}

} // namespace qnvex::salesdocs
