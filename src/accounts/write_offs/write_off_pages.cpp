// The three pages of the write-off: the slips that it settles, the cheques that came with it, the returns that it
// offsets.

#include "accounts/write_offs/write_off_form.h"

#include "core/lookup/lookup.h"
#include "schema/tables/account.h"
#include "schema/tables/cashin.h"
#include "schema/tables/cashtra.h"
#include "schema/tables/cashtrb.h"
#include "schema/tables/checkin.h"
#include "schema/tables/ctm.h"
#include "schema/tables/inp.h"
#include "schema/tables/inpback.h"
#include "schema/tables/outback.h"
#include "schema/tables/outp.h"
#include "schema/tables/tbank.h"
#include "trade/settlement/settlement.h"

namespace qnvex::accounts {
namespace {

// These columns belong to figures worked out for display. slipPage ties them to computed boxes,
// and no row is given a value under their names.
constexpr auto unpaidNow = numberColumn("unpaid", 14, 4);
constexpr auto customerUnpaid = numberColumn("ctmunpay", 14, 4);
constexpr auto supplierUnpaid = numberColumn("supunpay", 14, 4);
constexpr auto listedTotal = numberColumn("tamounts", 14, 4);
constexpr auto listedUnpaid = numberColumn("unpays", 14, 4);

} // namespace

// The cheques have to stay directly after the slips, because the hint beside the cheque amount box
// promises them at Ctrl+PgDn.
Item WriteOffForm::pages() {
    return tabs({{words_.slipPage, slipPage()}, {"票據明細", chequePage()}, {words_.returnPage, returnPage()}});
}

Item WriteOffForm::slipPage() {
    const TableDef& slips = ledger_.slips;
    const Column<QString> number = ledger_.of(slips, outp::tradeno);
    // The slip is read afresh from the ledger's table for the line's number, and a number that is
    // not found shows zero. The column is captured by value because the function is called long
    // after slipPage has returned.
    const auto unpaid = [this, number](Entry& at) -> Value {
        const auto slip = store.first(from(ledger_.slips).where(number == at.row[cashtra::tradeno]));
        return slip ? trade::unpaidOf(*slip) : Decimal();
    };
    // The name takes two lookups: the line's slip number finds the customer code in outp, and that
    // code finds the name in ctm. The purchase side shows the invoice number in this place
    // instead.
    const auto customerName = [this](Entry& at) -> Value {
        const QString customer = getfldname(store, outp::ctmno, outp::tradeno, at.row[cashtra::tradeno]);
        return getfldname(store, ctm::ctmname, ctm::ctmno, customer);
    };
    std::vector<Field> columns{
        key(cashtra::tradeno, words_.slip, {number, words_.slipPicker, nullptr, ledger_.of(slips, outp::tradedate)})
            .onEnter([this] { bringInOnEntry(items, true); })
            .onLeave([this] { sumListed(); }),
        lookedUp(ledger_.of(slips, outp::tradedate), words_.slipDate, cashtra::tradeno, number),
        lookedUp(ledger_.of(slips, outp::tamount), words_.slipAmount, cashtra::tradeno, number).amount(),
        computed(unpaidNow, words_.unpaid, unpaid).amount(),
        field(cashtra::tdis, "本筆折讓金額").amount().onChange([this] { totalLines(); }),
        field(cashtra::tpay, "沖帳總額(含折讓)").amount().tip("按F4 自動代該筆未沖").onChange([this] { totalLines(); }),
        profile_.payable ? lookedUp(inp::recpno, "發票號碼", cashtra::tradeno, inp::tradeno)
                         : computed(ctm::ctmname, "客戶名稱", customerName).wide(),
    };
    // The constructor's F6 key looks for the name xbrowse1, so the two have to be renamed
    // together.
    GridSpec spec{.columns = columns, .required = cashtra::tradeno, .name = "xbrowse1", .shownLines = 8};
    // A typed discount or amount changes only the line totals, and a new slip number only the
    // listed sums. A deleted line touches both, so both are worked out again.
    spec.afterDelete = [this] {
        totalLines();
        sumListed();
    };
    // F4 acts only while the cursor stands in the tpay column of this grid during entry. The
    // condition is tested when the key is pressed, and the line to fill is also fetched at that
    // moment.
    onKey(
        Qt::Key_F4, [this] { fillLine(slipGrid().line()); },
        [this] {
            return isEditing() && current() == &slipGrid() &&
                   slipGrid().currentColumn().field.column.name == cashtra::tpay.name;
        });
    // This is a function and not a plain bool because both the mode and showsSums_ change during
    // the form's life.
    const auto shown = [this] { return isEditing() && showsSums_; };
    // The boxes made with this ignore the row they are given and read the form's members when
    // asked for a value, so they show the latest sums without anything being written to the
    // header.
    const auto figure = [](const ColumnDef& column, const QString& caption, std::function<Value(Entry&)> value) {
        return computed(column, caption, std::move(value)).amount().width(12);
    };
    return stack({
        grid(items, std::move(spec)),
        beside({keyHint("F6"), label("合計:"), field(cashin::tottdis).amount().readOnly().width(12),
                field(cashin::tottpay).amount().readOnly().width(12), gap(),
                figure(profile_.payable ? supplierUnpaid : customerUnpaid, words_.owed,
                       [this](Entry&) -> Value { return partnerUnpaid_; })
                    .tip(words_.owedTip)
                    .shownIf(shown),
                figure(listedTotal, "", [this](Entry&) -> Value { return listedTotal_; })
                    .tip(words_.amountsTip)
                    .shownIf(shown),
                figure(listedUnpaid, "", [this](Entry&) -> Value { return listedUnpaid_; })
                    .tip(words_.unpaidTip)
                    .shownIf(shown)}),
    });
}

Item WriteOffForm::chequePage() {
    // A cheque dated 10 March with 5 days expected is due on 15 March. The test for editing keeps
    // a mere walk through the boxes of a stored write-off from altering its rows.
    const auto expected = [this](Entry& at) {
        if (isEditing())
            at.row.set(checkin::pcashdate, at.row[checkin::cashdate].addDays(at.row[checkin::cashday]));
    };
    Field note = field(checkin::paybank, words_.paymentNote).width(16);
    // On the sales side this column holds the paying bank, so a right click offers the bank query;
    // for payments it is a free description and has no query.
    if (!profile_.payable)
        note = std::move(note).onRightClick([this](Entry& at) { pickBank(at.row); });
    std::vector<Field> columns{
        field(checkin::checkno, "票據號碼").onChange([this] { followCheques(); }),
        field(checkin::amount, "票面金額").amount().onChange([this] { followCheques(); }),
        field(checkin::cashdate, "兌現日期"),
        std::move(note),
        field(checkin::outplace, "外地"),
        combo(checkin::accno, words_.account,
              listOf(from(account::table).select({account::accno, account::accname, account::bkaccno}))),
        lookedUp(account::accname, "銀行名稱", checkin::accno).width(14),
    };
    // The expected dates matter only for cheques received. They are appended last, so the shared
    // columns keep the same positions on both sides.
    if (!profile_.payable) {
        columns.push_back(field(checkin::cashday, "預估兌現天數").onLeave(expected));
        columns.push_back(field(checkin::pcashdate, "預估兌現日").readOnly());
    }
    return grid(
        cheques_,
        {.columns = columns, .required = checkin::checkno, .name = "xbrowse2", .shownLines = 8, .afterDelete = [this] {
             followCheques();
         }});
}

/// 付款銀行 takes the name of the bank that the bank query chooses, or nothing.
void WriteOffForm::pickBank(Row& cheque) {
    if (!isEditing())
        return;
    const auto chosen = ask("tbanksfmt");
    // A cancelled query and an empty choice are treated alike, and both wipe a bank name that was
    // entered before.
    const QString bank = chosen ? chosen->key : QString();
    cheque.set(checkin::paybank, bank.isEmpty() ? QString() : getfldname(store, tbank::bankname, tbank::bankno, bank));
}

Item WriteOffForm::returnPage() {
    const TableDef& returns = ledger_.returns;
    const Column<QString> number = ledger_.of(returns, outback::tradeno);
    // The outback constants are rebound to the returns table of the ledger in use, so one set of
    // columns serves both sides. The order number is the exception, since it has a different
    // column in inpback and outback.
    const auto ofReturn = [&](const auto& column, const QString& caption) {
        return lookedUp(in(returns.name, column), caption, cashtrb::tradeno, number);
    };
    std::vector<Field> columns{
        key(cashtrb::tradeno, "退貨單號",
            {number, words_.returnPicker, nullptr, ledger_.of(returns, outback::tradedate)})
            .onEnter([this] { bringInOnEntry(returns_, false); }),
        ofReturn(outback::tradedate, "退貨日期"),
        ofReturn(outback::otradeno, words_.returnedSlip),
        ofReturn(profile_.payable ? inpback::pono : outback::salcno, words_.returnOrder),
        ofReturn(outback::tamount, "退貨金額").amount(),
        check(cashtrb::cashmark, "是否沖帳").onChange([this] { followReturns(); }),
    };
    // Removing a return has to run followReturns just as a change of its mark does, or the figures
    // that follow the returns would still count the removed line.
    return grid(
        returns_,
        {.columns = columns, .required = cashtrb::tradeno, .name = "xbrowse3", .shownLines = 8, .afterDelete = [this] {
             followReturns();
         }});
}

} // namespace qnvex::accounts
