// 寄櫃退貨: goods come back from a customer's counter into one of the firm's warehouses, and into the lots that sent
// them there. What stands at the counter bounds what may come back, and what each lot sent what may come back into it.

#include "core/lookup/lookup.h"
#include "core/output/gathering.h"
#include "core/settings/modules.h"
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
#include "trade/form/document_form.h"
#include "trade/form/header_fields.h"
#include "trade/form/line_cells.h"
#include "trade/kinds/kinds.h"
#include "trade/lines/line_defaults.h"
#include "trade/movements/counter_stock.h"
#include "trade/posting/posting.h"

namespace qnvex::salesdocs {
namespace {

constexpr auto sentColumn = numberColumn("qtysent", 13, 3);
constexpr auto outColumn = numberColumn("qtyout", 13, 3);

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
        const auto placed = firstLiveOrCarried(store, cabinet::table, cabinet::cabino == number);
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
                        trade::goodsCell(*this, "貨品代號").onLeave([this](Entry& at) { takeGoods(at.row); }),
                        computed(goods::goodname, "貨品名稱", name).width(16),
                        computed(numberColumn("atcounter", 13, 3), "櫃上數量", standing).quantity().readOnly(),
                        field(upitem::tradeqty, "退回數量").quantity().onLeave([this] { subtotal(); }),
                        trade::unitCell(),
                        trade::lotCell(*this, upitem::lotno, [this](const Row&) { return get(upob::stno); })
                            .tip("按滑鼠二下可選擇櫃上批號")
                            .onDoubleClick([this](Entry& at) { chooseCounterLot(at.row); })
                            .onLeave([this](Entry& at) {
                                trade::refuseUnplacedLot(store, get(upob::ctmno), at.row[upitem::goodno],
                                                         get(upob::stno), at.row[upitem::lotno]);
                            }),
                        field(upitem::saleprice2, "標準售價").price().shownIf(priced),
                        field(upitem::discrate, "折 數%").width(6).shownIf(priced).onLeave(priceFromDiscount),
                        field(upitem::saleprice, "單      價").price().shownIf(priced).onLeave([this] { subtotal(); }),
                        trade::amountCell(*this, "總        價"),
                    }});
    }

    /// The lots of the return's warehouse that have goods of the line out at the customer's counter, in the order in
    /// which the counter received them.
    std::vector<trade::CounterLot> lotsOut(const Row& line) {
        std::vector<trade::CounterLot> out;
        for (const trade::CounterLot& lot : trade::counterLots(store, get(upob::ctmno), line[upitem::goodno]))
            if (lot.warehouse == get(upob::stno) && lot.out > 0)
                out.push_back(lot);
        return out;
    }

    void chooseCounterLot(Row& line) {
        if (!isEditing() || !trade::hasGoods(line))
            return;
        WorkTable offered({upitem::lotno, sentColumn, outColumn});
        for (const trade::CounterLot& lot : lotsOut(line))
            offered.append().set(upitem::lotno, lot.lotno).set(sentColumn, lot.sent).set(outColumn, lot.out);
        const auto chosen = ask("seekcabilot", {.rows = std::move(offered)});
        if (chosen && !chosen->rows.empty() && isEditing())
            line.set(upitem::lotno, chosen->rows[0][upitem::lotno]);
    }

    /// A return made by a distribution's 轉單 changes with the distribution alone.
    void beforeEdit() override {
        DocumentForm::beforeEdit();
        if (const QString distribution = get(upob::dsno); !distribution.isEmpty())
            trade::kinds::refuseDistributedChange(distribution);
    }

    /// Goods come back at the prices that they went at on the named placement, else at their list price; and into the
    /// lot that the placement sent them from, else into the one lot that has them out at the counter, where only one
    /// has. Where several have, the save takes them back into each in the order in which the counter received them.
    void takeGoods(Row& line) {
        if (!trade::hasGoods(line))
            return;
        std::optional<Row> placed;
        if (!get(upob::cabino).isEmpty()) {
            const Condition ofGoods = cabitem::cabino == get(upob::cabino) && cabitem::goodno == line[upitem::goodno];
            const WorkTable lines = liveAndCarried(
                store, cabitem::table, [&](Query query) { return query.where(ofGoods); }, {cabitem::line_no});
            if (!lines.empty())
                placed = *lines.begin();
        }
        if (line[upitem::lotno].isEmpty()) {
            if (placed)
                line.set(upitem::lotno, (*placed)[cabitem::lotno]);
            else if (const auto lots = lotsOut(line); lots.size() == 1 && settings[setting::lotsModule])
                line.set(upitem::lotno, lots[0].lotno);
        }
        if (!line[upitem::saleprice2].isZero())
            return;
        if (placed) {
            line.set(upitem::saleprice2, (*placed)[cabitem::saleprice2])
                .set(upitem::discrate, (*placed)[cabitem::discrate])
                .set(upitem::saleprice, (*placed)[cabitem::saleprice]);
        } else {
            const Row item = store.firstOrBlank(from(goods::table).where(goods::goodno == line[upitem::goodno]));
            line.set(upitem::saleprice2, item[goods::listprice]);
            if (line[upitem::saleprice].isZero())
                line.set(upitem::saleprice, item[goods::listprice]);
            trade::defaultDiscount(settings, line);
        }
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
    forms.add("seekcabilot", [] {
        return Picker{.caption = "櫃上批號選擇",
                      .columns = {field(upitem::lotno, "批號").width(20), field(sentColumn, "上櫃數量").quantity(),
                                  field(outColumn, "可退數量").quantity()}};
    });
}

} // namespace qnvex::salesdocs
