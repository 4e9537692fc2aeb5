// 寄售上櫃: goods leave one of the firm's warehouses, and their lot, for a customer's counter. Accessories go with
// them, or come back from the counter, on the second page.

#include "core/lookup/lookup.h"
#include "masterdata/references.h"
#include "salesdocs/consignment/consignment.h"
#include "schema/tables/cabinet.h"
#include "schema/tables/cabitem.h"
#include "schema/tables/cabitembl.h"
#include "schema/tables/ctm.h"
#include "schema/tables/goods.h"
#include "schema/views.h"
#include "trade/amounts/totals.h"
#include "trade/form/document_form.h"
#include "trade/form/header_fields.h"
#include "trade/form/line_cells.h"
#include "trade/kinds/kinds.h"
#include "trade/lines/line_defaults.h"

namespace qnvex::salesdocs {
namespace {

RecordEditor placementEditor() {
    return {"寄售上櫃處理系統", views::cabinet_v, cabinet::cabino, "cabifmt", "lookcabibrs", "pcabinet"};
}

// The goods lines are the base form's `items`; the accessories are a second set of lines in the
// same document. Only the goods lines count towards the quantity and amount totals, and users for
// whom seesPrices() is false get neither the prices nor the amount total on screen.
class PlacementForm : public trade::DocumentForm {
public:
    explicit PlacementForm(FormContext context)
        : DocumentForm(context, trade::kinds::placement(), placementEditor(), views::cabitem_v),
          accessories_(addLines(views::cabitembl_v)) {
        arrange(stack({
            headerFields(),
            tabs({{"寄售貨品", goodsLines()}, {"配件領退", accessoryLines()}}),
            beside({gap(), field(cabinet::totqty, "數量合計").quantity().readOnly(),
                    field(cabinet::tamount, "金額合計").amount().readOnly().shownIf(seesPrices())}),
        }));
    }

private:
    // Leaving the customer cell runs takeCustomer(), which fills two of the skipped cells here, so
    // a clerk usually need not enter them.
    Item headerFields() {
        return rows({
            {trade::numberField(*this, "上櫃單號", "seekcabi"),
             beside({trade::dateField(*this, "上櫃日期", "上櫃日期未輸入"), trade::calendarButton(*this)}),
             trade::warehouseField(*this, "出貨庫別")},
            {key(cabinet::ctmno, "寄售客戶", refer::customer).onLeave([this] { takeCustomer(); }),
             lookedUp(ctm::ctmname, "客戶名稱", cabinet::ctmno).width(24),
             combo(cabinet::salesno, "業務代號", refer::salespeople).skipped()},
            {field(cabinet::addresss, "送貨地址").width(40).phrases().skipped(),
             field(cabinet::rem, "備        註").width(30).phrases().skipped()},
        });
    }

    /// The customer's delivery address, where none is typed.
    void takeCustomer() {
        // Without a customer there is nothing to look up, and an address already in the header is
        // kept rather than overwritten.
        const QString code = get(cabinet::ctmno);
        if (code.isEmpty() || !get(cabinet::addresss).isEmpty())
            return;
        set(cabinet::addresss, getfldname(store, ctm::addresss, ctm::ctmno, code));
        // A salesperson already chosen stays; otherwise the customer's own is taken.
        if (get(cabinet::salesno).isEmpty())
            set(cabinet::salesno, getfldname(store, ctm::salesno, ctm::ctmno, code));
    }

    /// A placement made by a distribution's 轉單 changes with the distribution alone.
    void beforeEdit() override {
        // The base form's check runs first. An empty `dsno` means that no distribution stands
        // behind the placement, and the edit goes on.
        DocumentForm::beforeEdit();
        if (const QString distribution = get(cabinet::dsno); !distribution.isEmpty())
            trade::kinds::refuseDistributedChange(distribution);
    }

    /// Goods leave the placement's warehouse from a lot that it holds.
    trade::LineLot goodsLot() {
        // The warehouse is read from the header whenever it is asked for, and the line passed in
        // is ignored, so a change of warehouse in the header holds for the lots of all goods
        // lines.
        return {
            .lotno = cabitem::lotno, .warehouse = [this](const Row&) { return get(cabinet::stno); }, .onFile = true};
    }

    Item goodsLines() {
        const auto name = [](Entry& at) { return trade::goodsText(at.session, at.row[cabitem::goodno]); };
        // The discount fills only a price that is still zero: a standard price of 200 at 85
        // percent gives 200 * 85 * 0.01 = 170. Once the price stands, typed or worked out, another
        // discount leaves it alone. The totals are taken again in either case.
        const auto priceFromDiscount = [this](Entry& at) {
            if (at.row[cabitem::saleprice].isZero() && !at.row[cabitem::discrate].isZero())
                at.row.set(cabitem::saleprice, at.row[cabitem::saleprice2] * at.row[cabitem::discrate] * 0.01_d);
            subtotal();
        };
        // This only hides the price columns. takeListPrice() sets the prices of a line whether or
        // not the user sees them.
        const bool priced = seesPrices();
        return trade::lineGridOf(
            *this, {.columns = {
                        lineNumber(cabitem::line_no, "項 次").width(5),
                        trade::goodsCell(*this, "貨品代號").onLeave([this](Entry& at) { takeListPrice(at.row); }),
                        computed(goods::goodname, "貨品名稱", name).width(16),
                        field(cabitem::tradeqty, "數量").quantity().onLeave([this] { subtotal(); }),
                        trade::unitCell(),
                        trade::lotCell(*this, goodsLot()),
                        field(cabitem::saleprice2, "標準售價").price().shownIf(priced),
                        field(cabitem::discrate, "折 數%").width(6).shownIf(priced).onLeave(priceFromDiscount),
                        field(cabitem::saleprice, "單      價").price().shownIf(priced).onLeave([this] { subtotal(); }),
                        trade::amountCell(*this, "總        價"),
                    }});
    }

    // A standard price other than zero marks a line that has been priced, so passing through the
    // goods cell again does not overwrite what was agreed on it.
    void takeListPrice(Row& line) {
        if (!trade::hasGoods(line) || !line[cabitem::saleprice2].isZero())
            return;
        const Row item = store.firstOrBlank(from(goods::table).where(goods::goodno == line[cabitem::goodno]));
        line.set(cabitem::saleprice2, item[goods::listprice]);
        // A selling price typed before the goods code is kept; only the standard price is then
        // taken from the goods record.
        if (line[cabitem::saleprice].isZero())
            line.set(cabitem::saleprice, item[goods::listprice]);
        // Both prices are set before the discount step receives the line, and the totals come last
        // so that they include whatever it changes.
        trade::defaultDiscount(settings, line);
        subtotal();
    }

    // The sign in `ttype` is seen from the warehouse: "-" for accessories issued to the counter,
    // "+" for those returned. Each line names its own warehouse, unlike the goods lines, which
    // share the header's.
    Item accessoryLines() {
        const auto name = [](Entry& at) { return trade::goodsText(at.session, at.row[cabitembl::goodno]); };
        return grid(accessories_,
                    {.columns =
                         {
                             lineNumber(cabitembl::line_no, "項 次").width(5),
                             key(cabitembl::goodno, "配件代號", refer::goodsItem).width(20),
                             computed(goods::goodname, "配件名稱", name).width(20),
                             dropDown(cabitembl::ttype, "領/退", {{"-", "領出上櫃"}, {"+", "退回入庫"}}).width(10),
                             field(cabitembl::tradeqty, "數量").quantity(),
                             key(cabitembl::stno, "庫別", refer::warehouse),
                             field(cabitembl::lotno, "批號").width(14),
                         },
                     .required = cabitembl::goodno,
                     .name = "xbrowse2",
                     // Issued from the placement's warehouse, unless the clerk says otherwise.
                     .onNewLine = [this](Entry& at) {
                         at.row.set(cabitembl::ttype, "-");
                         // The header's warehouse is copied when the line is made, so changing the
                         // header afterwards does not move accessory lines that already exist.
                         if (at.row[cabitembl::stno].isEmpty())
                             at.row.set(cabitembl::stno, get(cabinet::stno));
                     }});
    }

    // The accessories are not among `items`, so they are added to the base form's draft here.
    // Without this step the document would be handed on without its second page.
    trade::Document draft() override {
        trade::Document placement = DocumentForm::draft();
        placement.extraLines = {accessories_.begin(), accessories_.end()};
        return placement;
    }

    // Sums all goods lines anew instead of adding differences, so it can run after any cell and
    // any number of times. Lines of 3 and 5 give a quantity of 8, and no lines give zero.
    void subtotal() override {
        Decimal quantity;
        for (const Row& line : items)
            quantity += line[cabitem::tradeqty];
        set(cabinet::totqty, quantity);
        set(cabinet::tamount, trade::amountOf({items.begin(), items.end()}, amountDecimals()));
    }

    // Set in the initialiser list, before the constructor's body calls accessoryLines(), which
    // builds its grid on it.
    Cursor& accessories_;
};

} // namespace

void registerPlacementForm(FormRegistry& forms) {
    forms.add<PlacementForm>("cabinet");
}

} // namespace qnvex::salesdocs
