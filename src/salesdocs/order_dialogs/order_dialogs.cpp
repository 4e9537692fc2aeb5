/*
 * Registers under their names the small windows that the order and quotation forms open, most of
 * them shared dialogs given their own captions. Only the recent-price lists are built up here:
 * each pairs a picker with a function that fetches the customer's stored lines, and runs that
 * fetch as the window is made. Orders and quotations have separate functions because their lines
 * lie in different tables, so a change to one list usually belongs in the other too.
 */
#include "salesdocs/order_dialogs/order_dialogs.h"

#include "framework/forms.h"
#include "schema/tables/ctm.h"
#include "schema/tables/qitem.h"
#include "schema/tables/sig.h"
#include "schema/tables/sitem.h"
#include "trade/dialogs/dialogs.h"

namespace qnvex::salesdocs {
namespace {

/// A customer's stored lines of one goods item, to take a price from. The key is the customer, the record the line.
struct PriceHistory {
    using Gather = WorkTable (*)(Session&, const QString& customer, const QString& goodno);

    Picker list;
    // Its columns must cover those that the picker shows and the price that it returns.
    Gather gather;

    std::unique_ptr<Form> make(FormContext context) const {
        // A caller may pass no line; the goods number is then empty and the fetch looks for lines
        // with an empty one. The quotation list reads its goods number through this order-line
        // column name too.
        const Row* line = context.arguments.record;
        context.arguments.rows =
            gather(context.session, context.arguments.key, line ? line->value(sitem::goodno.name).toText() : QString());
        // The rows have to be in the arguments by now, since the whole context is moved into the
        // picker.
        return list.make(std::move(context));
    }
};

WorkTable storedOrderLines(Session& session, const QString& customer, const QString& goods) {
    using namespace sitem;
    // The sort is by date and then by row id, and the whole order is turned round: of two lines
    // dated the same day, the one with the higher row id comes first. Lines outside the user's
    // data groups are left out.
    return session.store.fetch(from(table)
                                   .select({datadate, salcno, ctmno, saleprice, tradeqty})
                                   .where(ctmno == customer && goodno == goods && session.user.groups.admitting(dtgno))
                                   .orderBy({datadate, rowId(table)})
                                   .reversed());
}

WorkTable storedQuotationLines(Session& session, const QString& customer, const QString& goods) {
    using namespace qitem;
    return session.store.fetch(from(table)
                                   .select({datadate, quotno, ctmno, saleprice, tradeqty})
                                   .where(ctmno == customer && goodno == goods && session.user.groups.admitting(dtgno))
                                   .orderBy({datadate, rowId(table)})
                                   .reversed());
}

PriceHistory orderPrices() {
    using namespace sitem;
    return {{.caption = "客戶最近訂單單價",
             .columns = {field(datadate, "訂單日期"), field(salcno, "訂單單號"), field(ctmno, "客戶代號"),
                         lookedUp(ctm::ctmname, "客戶名稱", ctmno).width(24), field(saleprice, "訂單單價").price(),
                         field(tradeqty, "數    量").quantity()},
             .returns = saleprice},
            storedOrderLines};
}

PriceHistory quotationPrices() {
    using namespace qitem;
    return {{.caption = "客戶最近報價單價",
             .columns = {field(datadate, "報價日期"), field(quotno, "報價單號"), field(ctmno, "客戶代號"),
                         lookedUp(ctm::ctmname, "客戶名稱", ctmno).width(24), field(saleprice, "報價單價").price(),
                         field(tradeqty, "數   量").quantity()},
             .returns = saleprice},
            storedQuotationLines};
}

Prompt footerPicker() {
    // The list shows each footer's code with its first line, and a code that is not in it cannot
    // be entered.
    return {"參考資料選擇視窗",
            combo(sig::signo, "單        尾", listOf(sig::signo, sig::line_1)).listedOnly().width(30)};
}

} // namespace

void registerOrderDialogs(FormRegistry& forms) {
    using trade::QuantityCalculator;
    forms.add("getscqty", [] { return QuantityCalculator{"訂貨數量計算"}; });
    forms.add("getqtqty", [] { return QuantityCalculator{"報價數量計算"}; });
    // Sites have always adjusted it by the receiving calculator's script.
    forms.add("getiqty1", [] {
        return QuantityCalculator{"進貨數量計算", QuantityCalculator::Method::pieces, "getiqty"};
    });
    // Orders and quotations use the same discount dialog and differ only in the caption.
    forms.add("getscpri", [] { return trade::discountDialog("輸入訂單貨品折數", "單位價格"); });
    forms.add("getcqpri", [] { return trade::discountDialog("輸入折數", "單位價格"); });
    forms.add("lookscpri", orderPrices);
    forms.add("lookcqpri", quotationPrices);
    forms.add("getsctax", trade::taxRateDialog);
    forms.add("getqtax", trade::taxRateDialog);
    forms.add("getsigno", footerPicker);
}

} // namespace qnvex::salesdocs
