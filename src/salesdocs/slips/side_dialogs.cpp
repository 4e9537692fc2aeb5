// The windows that belong to a slip as a whole. Each is given the slip's header as its record.

#include "core/lookup/lookup.h"
#include "core/output/criteria.h"
#include "core/settings/accessories.h"
#include "masterdata/references.h"
#include "salesdocs/front_desk/till_sale.h"
#include "salesdocs/slips/slip_form.h"
#include "schema/tables/cashin.h"
#include "schema/tables/cprepay.h"
#include "schema/tables/ctm.h"
#include "schema/tables/ctmaddri.h"
#include "schema/tables/goods.h"
#include "schema/tables/opitem.h"
#include "schema/tables/opitembl.h"
#include "schema/tables/outp.h"
#include "schema/tables/stock.h"
#include "trade/amounts/totals.h"
#include "trade/dialogs/dialogs.h"
#include "trade/settlement/settlement.h"

namespace qnvex::salesdocs {
namespace {

// Gives a copy, so changes to it don't reach the caller's slip. Without a record it is a blank
// header, and the windows then work with blank fields.
Row slipOf(const Form& form) {
    return form.arguments.record ? *form.arguments.record : Row(outp::table);
}

/// Edits a copy of the caller's lines, as far as the caller is editing, and hands it back.
class LinesDialog : public Dialog {
protected:
    // Without rows from the caller, the dialog starts with an empty table of the given shape. The
    // lines belong to this base class, so they exist before a derived constructor binds its grid
    // to them.
    LinesDialog(FormContext context, const QString& caption, const TableDef& table)
        : Dialog(std::move(context), caption), lines(arguments.rows.value_or(WorkTable(Shape::of(table)))) {
        // Follows the caller's mode, so a slip that is only being viewed doesn't become editable
        // through this window. Opened without a caller, it allows editing.
        setMode(caller ? caller->mode() : Mode::edit);
    }

    // Rows without goods, such as a blank last line, are dropped from what is handed back.
    void accept() override { finish({.rows = lines.filtered(trade::hasGoods)}); }

    WorkTable lines;
};

// The clerk enters deductions as positive quantities in btradeqty, and accepting turns them into
// negative trade quantities on the slip's lines.
class Deductions : public LinesDialog {
public:
    explicit Deductions(FormContext context) : LinesDialog(std::move(context), "銷貨扣項明細", opitem::table) {
        // Reckoned from btradeqty, because tradeqty isn't brought up to date until the window is
        // accepted. The amount therefore shows as positive.
        const auto amount = [](Entry& at) {
            return trade::lineAmount(at.row[opitem::btradeqty], at.row[opitem::saleprice], at.form.decimals.amount);
        };
        // btype marks the line as a deduction from the start, and the quantity of 1 suits a
        // deduction given as a single amount.
        const auto startLine = [](Entry& at) { at.row.set(opitem::btype, 1).set(opitem::btradeqty, 1); };
        arrange(grid(lines, {.columns = {key(opitem::goodno, "扣項代號", refer::goodsItem).width(14),
                                         lookedUp(goods::goodname, "扣項名稱", opitem::goodno).width(24),
                                         field(opitem::btradeqty, "數量").quantity(),
                                         field(opitem::saleprice, "單價").price().shownIf(seesPrices()),
                                         computed(opitem::gamount, "金額", amount).amount().shownIf(seesPrices()),
                                         field(opitem::rem, "備註").width(20).skipped()},
                             .required = opitem::goodno,
                             .shownLines = 6,
                             .onNewLine = startLine}));
    }

private:
    void accept() override {
        // A typed 2 becomes a tradeqty of -2. It is derived from btradeqty instead of flipping its
        // own sign, so accepting the same lines again gives the same result. It must precede the
        // base class's accept, which copies the lines out.
        for (Row& line : lines)
            line.set(opitem::tradeqty, -line[opitem::btradeqty]);
        LinesDialog::accept();
    }
};

// Lines come in by hand or from the parts list, and both ways go through complete, so they get the
// same defaults and cost.
class Accessories : public LinesDialog {
public:
    explicit Accessories(FormContext context) : LinesDialog(std::move(context), "銷貨配件明細", opitembl::table) {
        using namespace opitembl;
        const auto addComponents = [this] {
            // A cancelled choice gives no rows, so nothing is added. Each part is copied into a
            // blank line before being completed, so direction and warehouse are filled in only
            // where the part brings none.
            for (const Row& part : ask("bompart").value_or(Choice()).rows)
                complete(Grid::of(*this).blankLine().copyFrom(part));
        };
        const auto completeLine = [this](Entry& at) { complete(at.row); };
        // The lot window can be opened while just viewing, so the editing test comes after it and
        // keeps the choice from changing the line. Only the lot, its warehouse and its two dates
        // are taken over, not the quantity or the cost.
        const auto pickLot = [this](Entry& at) {
            if (const auto lot = ask("seeklot", {.key = at.row[goodno]}); lot && !lot->rows.empty() && isEditing())
                at.row.copyFrom(lot->rows[0], {lotno, stno, makedate, limitdate});
        };
        extraButtons = {button("依組件表代入", addComponents).hotKey('B').whileEditing()};
        // Unit cost needs both rights, to see prices and to see costs.
        arrange(grid(
            lines,
            {.columns = {lineNumber(line_no),
                         key(goodno, "配件代號", refer::goodsItem).width(14).onChange(completeLine),
                         lookedUp(goods::goodname, "配件名稱", goodno).width(22), field(tradeqty, "數量").quantity(),
                         dropDown(ttype, "出入", {{"-", "出庫"}, {"+", "入庫"}}).width(5).skipped(),
                         key(stno, "庫別", refer::warehouse).skipped(),
                         field(lotno, "批號").width(14).skipped().onDoubleClick(pickLot),
                         field(cost, "單位成本").price().skipped().shownIf(seesPrices() && session.seesCosts()),
                         field(makedate, "製造日期").skipped(), field(limitdate, "有效日期").skipped()},
             .required = goodno,
             .shownLines = 8}));
    }

private:
    /// An accessory leaves the slip's warehouse unless the clerk says otherwise.
    void complete(Row& line) {
        // Filled only when blank, so a later change of goods keeps the direction that the clerk
        // chose.
        if (line[opitembl::ttype].isEmpty())
            line.set(opitembl::ttype, "-");
        // Copied by column from the header, whose stno has the same name as the line's.
        if (line[opitembl::stno].isEmpty())
            line.copyFrom(slipOf(*this), {outp::stno});
        // Unlike the two fields above, the cost is taken afresh each time, because it belongs to
        // the goods: changing the code replaces a cost typed before.
        line.set(opitembl::cost, getfldname(store, goods::cost, goods::goodno, line[opitembl::goodno]));
    }
};

Decimal unpaidIn(const Form& form) {
    return trade::unpaidOf(slipOf(form));
}

// Shared by both checkout windows. The two figures are computed from the slip's header and can't
// be edited.
Items amountsDue() {
    return {computed(numberColumn("due"), "應收", [](Entry& at) { return slipOf(at.form)[outp::tamount]; }).amount(),
            computed(numberColumn("unpaid"), "未收", [](Entry& at) { return unpaidIn(at.form); }).amount()};
}

/// Hands back the receipt's amounts, with the change and the card number.
Prompt cashCheckout() {
    // What the customer hands over exists only in this window; the receipt gets the cash kept and
    // the change.
    static constexpr auto handed = numberColumn("handed", 14, 4);
    // With 850 unpaid and 1000 handed over, the change is 150. Handing over less than is owed
    // gives no change, not a negative one.
    const auto change = [](Entry& at) { return std::max(at.row[handed] - unpaidIn(at.form), Decimal()); };
    const auto take = [change](Entry& at) {
        WorkTable payment({cashin::totpay, cashin::cashpay, cashin::dispay, outp::retcash, outp::crdno});
        // The cash that stays in the till: 850 of the 1000 above, or the full 500 when only 500 is
        // handed over, which leaves the slip partly paid.
        const Decimal cash = at.row[handed] - change(at);
        // Only the end of a card number is kept, so that neither the slip nor its paper gives the card away.
        payment.append(at.row)
            .set(cashin::totpay, cash)
            .set(cashin::cashpay, cash)
            .set(outp::retcash, change(at))
            .set(outp::crdno, cashier::lastFourDigits(at.row[outp::crdno]));
        at.form.finish({.rows = payment});
    };
    Items fields = amountsDue();
    fields.insert(fields.end(),
                  {field(handed, "收現").amount().between(0, 999'999'999),
                   computed(outp::retcash, "找零金額", change).amount(), field(outp::crdno, "信用卡號").skipped()});
    return {"結帳收款視窗", flow(1, fields), take};
}

// Settles a slip by several means at once and hands back one payment row. It checks the total
// against what is unpaid and the advance used against the customer's balance.
class Checkout : public Dialog {
public:
    explicit Checkout(FormContext context) : Dialog(std::move(context), "結帳收款視窗") {
        Items fields = amountsDue();
        // The fields are made from the same table that total() adds up, so a means added there is
        // both shown and counted.
        for (const auto& [column, caption] : means)
            fields.push_back(field(column, caption).amount().between(0, 999'999'999));
        fields.push_back(computed(numberColumn("advance"), "預收餘額", [this](Entry&) { return advance(); }).amount());
        fields.push_back(computed(cashin::totpay, "沖帳總計", [this](Entry&) { return total(); }).amount());
        arrange(flow(2, fields));
    }

private:
    // Ordered as shown on the window. Every entry counts toward the total, allowances and returns
    // included.
    static constexpr std::pair<Column<Decimal>, const char*> means[] = {
        {cashin::cashpay, "現金"}, {cashin::ttpay, "匯款"},   {cashin::checkpay, "期票"}, {cashin::dispay, "折讓"},
        {cashin::prepay, "預收"},  {cashin::backpay, "退貨"}, {cashin::oth1pay, "其它1"}, {cashin::oth2pay, "其它2"}};

    Decimal total() {
        Decimal sum;
        for (const auto& [column, caption] : means)
            sum += get(column);
        return sum;
    }

    // Advances are kept by customer and currency, so only the balance in the slip's own currency
    // is offered.
    Decimal advance() {
        const Row slip = slipOf(*this);
        return getfldname(store, cprepay::prepay,
                          {{cprepay::ctmno, slip[outp::ctmno]}, {cprepay::curtype, slip[outp::curtype]}});
    }

    void accept() override {
        // Paying less than is owed is allowed, paying more is not: with 1000 unpaid, 700 in cash
        // and 300 from the advance pass, while 700 and 400 are refused.
        if (total() > unpaidIn(*this))
            throw Refusal("沖帳總計不可大於未收金額");
        // A negative balance counts as zero, so a payment that uses no advance isn't questioned.
        // Going over the balance needs a confirmation, and declining returns to the window with
        // the entries intact.
        if (get(cashin::prepay) > std::max(advance(), Decimal()) &&
            !prompter.confirm("使用的預收大於預收餘額,是否繼續"))
            return;
        WorkTable payment(Shape::of(cashin::table));
        // The total is a computed field, so it is set explicitly, and otradeno ties the payment to
        // its slip.
        payment.append(entries()).set(cashin::totpay, total()).set(cashin::otradeno, slipOf(*this)[outp::tradeno]);
        finish({.rows = payment});
    }
};

// These fields are columns of the slip's header, whereas the checkout windows fill a separate
// payment row.
SubWindow meansOfPayment() {
    return {"付款調整", flow(1, {field(outp::cashpay, "現金").amount(), field(outp::crdpay, "信用卡").amount(),
                                 field(outp::crdno, "信用卡號"), field(outp::billpay, "禮券").amount(),
                                 field(outp::ckpay, "其它").amount()})};
}

// The rate is the percentage that remains to be paid: 90 turns 200 into 180. It starts at 100,
// which changes nothing.
Prompt ratePrompt(const QString& caption) {
    return {caption,
            beside({field(numberColumn("rate", 8, 2), "折數").decimals(2).initially(100), label("％ (90 為九折)")})};
}

// The address goes by the header's own column, while the recipient, contact and telephone come
// from the customer's address table.
Picker deliveryAddresses() {
    return {.caption = "送貨地址選擇",
            .columns = {field(outp::addresss, "送貨地址").width(44), field(ctmaddri::rctmname, "收貨人").width(22),
                        field(ctmaddri::attention, "聯絡人").width(10), field(ctmaddri::tel1, "電話").width(14)}};
}

Picker contacts() {
    return {.caption = "聯絡人選擇", .columns = {field(outp::attention, "聯絡人"), field(ctm::tel1, "聯絡電話")}};
}

// Reads the carried-forward headers and lines instead of the current ones; recentSales takes its
// older sales from the same line table.
trade::HistoryViewer historyViewer() {
    return {"銷貨結轉資料查詢系統", filedIn(outp::table, Filed::carriedForward),
            filedIn(opitem::table, Filed::carriedForward), field(outp::ctmno, "客戶代號"),
            lookedUp(ctm::ctmname, "客戶名稱", outp::ctmno)};
}

} // namespace

// The keys must match what callers ask for. getmoney takes cash alone and getmoney2 takes mixed
// means, and the two hand back rows with different columns, so one can't simply replace the other.
void registerSideDialogs(FormRegistry& forms) {
    forms.add<Deductions>("outpb");
    forms.add<Accessories>("gbomadd");
    forms.add("getmoney", cashCheckout);
    forms.add<Checkout>("getmoney2");
    forms.add("getoutpay", meansOfPayment);
    forms.add("getotax", trade::taxRateDialog);
    // This window and the next differ only in caption; whether the rate applies to the total or to
    // the unit prices is up to the caller.
    forms.add("getdiscount", [] { return ratePrompt("總計折扣"); });
    forms.add("getdiscrate", [] { return ratePrompt("整批單價折數"); });
    forms.add("getoctmaddr", deliveryAddresses);
    forms.add("Gattention", contacts);
    forms.add("houtput", historyViewer);
}

} // namespace qnvex::salesdocs
