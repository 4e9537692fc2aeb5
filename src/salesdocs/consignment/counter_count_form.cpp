// 寄售盤點: what stands of each goods at a customer's counter is counted. The book is the counter as it stood on the
// count's day; the counter then takes what was counted over it. The firm's warehouses are not counted.

#include "masterdata/references.h"
#include "salesdocs/consignment/counter_documents.h"
#include "schema/tables/cabitem.h"
#include "schema/tables/cgkitem.h"
#include "schema/tables/cgoods.h"
#include "schema/tables/ctm.h"
#include "schema/tables/ctmgchk.h"
#include "schema/tables/goods.h"
#include "schema/views.h"
#include "trade/consignment/distribution.h"
#include "trade/form/document_form.h"
#include "trade/form/header_fields.h"
#include "trade/form/line_cells.h"
#include "trade/kinds/kinds.h"
#include "trade/movements/counter_stock.h"

namespace qnvex::salesdocs {
namespace {

RecordEditor counterCountEditor() {
    return {"寄售盤點處理系統", views::ctmgchk_v, ctmgchk::ctmgkno, "ctmgckfmt", "lookctmgckbrs", "pctmgck"};
}

class CounterCountForm : public trade::DocumentForm {
public:
    explicit CounterCountForm(FormContext context)
        : DocumentForm(context, trade::kinds::counterCount(), counterCountEditor(), views::cgkitem_v) {
        arrange(stack({
            headerFields(),
            beside({bringButton(), billButton(), keyHint("F6")}),
            goodsLines(),
            beside({gap(), field(ctmgchk::totqty, "盤點數量合計").quantity().readOnly()}),
        }));
    }

private:
    Item headerFields() {
        const auto rebook = [this] { retakeBooks(); };
        return rows({
            {trade::numberField(*this, "盤點單號", "seekctmgck"),
             beside({trade::dateField(*this, "盤點日期", "盤點日期未輸入").onChange(rebook),
                     trade::calendarButton(*this)}),
             combo(ctmgchk::salesno, "業務代號", refer::salespeople).skipped(),
             field(ctmgchk::tradeno, "銷貨單號").readOnly()},
            {key(ctmgchk::ctmno, "寄售客戶", refer::customer).onChange(rebook),
             lookedUp(ctm::ctmname, "客戶名稱", ctmgchk::ctmno).width(24),
             field(ctmgchk::rem, "備        註").width(30).phrases().skipped()},
        });
    }

    /// What stood of the goods at the counter on the count's day, without this count.
    Decimal book(const QString& goods) {
        return trade::counterStockAsOf(session, get(ctmgchk::ctmno), goods, get(ctmgchk::datadate),
                                       get(ctmgchk::ctmgkno));
    }

    /// The price that a shortage of the goods is billed at: the one that they stood at the counter.
    Decimal counterPrice(const QString& goods) {
        Row priced = Row(cabitem::table).set(cabitem::goodno, goods);
        trade::takeCounterPrice(session, get(ctmgchk::ctmno), priced);
        return priced[cabitem::saleprice];
    }

    /// The book follows the customer and the day that the clerk types.
    void retakeBooks() {
        if (!isEditing())
            return;
        for (Row& line : items)
            if (trade::hasGoods(line))
                line.set(cgkitem::qtya, book(line[cgkitem::goodno]));
    }

    /// Every goods that stands at the customer's counter, counted at its book until the clerk types the count.
    Command bringButton() {
        const auto bring = [this] {
            const QString customer = get(ctmgchk::ctmno);
            if (customer.isEmpty())
                throw Refusal("請先輸入寄售客戶", BoxKind::stop);
            lineGrid().discard();
            items.removeIf([](const Row& line) { return !trade::hasGoods(line); });
            for (const Row& standing : store.fetch(from(cgoods::table)
                                                       .select({cgoods::goodno})
                                                       .where(cgoods::ctmno == customer && cgoods::tradeqty != 0)
                                                       .orderBy({cgoods::goodno}))) {
                const QString goods = standing[cgoods::goodno];
                if (std::ranges::find(items, goods, [](const Row& line) { return line[cgkitem::goodno]; }) !=
                    items.end())
                    continue;
                const Decimal booked = book(goods);
                items.append()
                    .set(cgkitem::goodno, goods)
                    .set(cgkitem::qtya, booked)
                    .set(cgkitem::qtyb, booked)
                    .set(cgkitem::price, counterPrice(goods));
            }
            lineGrid().renumber();
            lineGrid().select(0);
            subtotal();
        };
        return button("代入櫃上貨品", bring).named("bringcounter").hotKey('B').whileEditing();
    }

    /// What the stored count found missing is billed to the customer; a count not billed writes it off as a loss.
    Command billButton() {
        const auto bill = [this] {
            if (isEditing())
                throw Refusal("於存檔後,才可以轉銷貨單");
            if (!hasRecord())
                return;
            prompter.inform("轉檔成功,銷貨單號為:" + trade::billCount(session, recordKey()));
            reload();
        };
        return button("盤虧轉銷貨", bill).named("billcount").hotKey('V');
    }

    Item goodsLines() {
        const auto takeBook = [this](Entry& at) {
            if (!trade::hasGoods(at.row))
                return;
            at.row.set(cgkitem::qtya, book(at.row[cgkitem::goodno]));
            if (at.row[cgkitem::price].isZero())
                at.row.set(cgkitem::price, counterPrice(at.row[cgkitem::goodno]));
        };
        const auto difference = [](Entry& at) { return at.row[cgkitem::qtyb] - at.row[cgkitem::qtya]; };
        return trade::lineGridOf(
            *this, {.columns = {
                        lineNumber(cgkitem::line_no, "項 次").width(5),
                        trade::goodsCell(*this, "貨品代號").onChange(takeBook),
                        lookedUp(goods::goodname, "貨品名稱", cgkitem::goodno).wide(),
                        trade::unitCell(),
                        field(cgkitem::qtya, "帳面數量").quantity().readOnly(),
                        field(cgkitem::qtyb, "盤點數量").quantity().onLeave([this] { subtotal(); }),
                        computed(numberColumn("difference", 13, 3), "盤盈(+)/虧(-)", difference).quantity(),
                        field(cgkitem::price, "單      價").price().shownIf(seesPrices()),
                    }});
    }

    void subtotal() override {
        Decimal counted;
        for (const Row& line : items)
            counted += line[cgkitem::qtyb];
        set(ctmgchk::totqty, counted);
    }
};

} // namespace

void registerCounterCountForm(FormRegistry& forms) {
    forms.add<CounterCountForm>("ctmgck");
}

} // namespace qnvex::salesdocs
