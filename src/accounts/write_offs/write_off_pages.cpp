// The three pages of the write-off: the sales slips that it settles, the cheques that came with it, the returns that it
// offsets.

#include "accounts/write_offs/write_off_form.h"

#include "core/lookup/lookup.h"
#include "schema/tables/account.h"
#include "schema/tables/cashin.h"
#include "schema/tables/cashtra.h"
#include "schema/tables/cashtrb.h"
#include "schema/tables/checkin.h"
#include "schema/tables/ctm.h"
#include "schema/tables/outback.h"
#include "schema/tables/outp.h"
#include "schema/tables/tbank.h"
#include "trade/settlement/settlement.h"

namespace qnvex::accounts {
namespace {

constexpr auto unpaidNow = numberColumn("unpaid", 14, 4);
constexpr auto customerUnpaid = numberColumn("ctmunpay", 14, 4);
constexpr auto listedTotal = numberColumn("tamounts", 14, 4);
constexpr auto listedUnpaid = numberColumn("unpays", 14, 4);

} // namespace

Item WriteOffForm::pages() {
    return tabs({{"銷貨沖帳", slipPage()}, {"票據明細", chequePage()}, {"退貨沖帳", returnPage()}});
}

Item WriteOffForm::slipPage() {
    const auto unpaid = [this](Entry& at) -> Value {
        const auto slip = store.first(from(outp::table).where(outp::tradeno == at.row[cashtra::tradeno]));
        return slip ? trade::unpaidOf(*slip) : Decimal();
    };
    const auto customerName = [this](Entry& at) -> Value {
        const QString customer = getfldname(store, outp::ctmno, outp::tradeno, at.row[cashtra::tradeno]);
        return getfldname(store, ctm::ctmname, ctm::ctmno, customer);
    };
    std::vector<Field> columns{
        key(cashtra::tradeno, "銷貨單號", {outp::tradeno, "seekoutp"})
            .onEnter([this] { bringInOnEntry(items, true); })
            .onLeave([this] { sumListed(); }),
        lookedUp(outp::tradedate, "銷貨日期", cashtra::tradeno, outp::tradeno),
        lookedUp(outp::tamount, "銷貨金額", cashtra::tradeno, outp::tradeno).amount(),
        computed(unpaidNow, "目前未收額", unpaid).amount(),
        field(cashtra::tdis, "本筆折讓金額").amount().onChange([this] { totalLines(); }),
        field(cashtra::tpay, "沖帳總額(含折讓)").amount().tip("按F4 自動代該筆未沖").onChange([this] { totalLines(); }),
        computed(ctm::ctmname, "客戶名稱", customerName).wide(),
    };
    GridSpec spec{.columns = columns, .required = cashtra::tradeno, .name = "xbrowse1", .shownLines = 8};
    spec.afterDelete = [this] {
        totalLines();
        sumListed();
    };
    onKey(
        Qt::Key_F4, [this] { fillLine(slipGrid().line()); },
        [this] {
            return isEditing() && current() == &slipGrid() &&
                   slipGrid().currentColumn().field.column.name == cashtra::tpay.name;
        });
    const auto shown = [this] { return isEditing() && showsSums_; };
    const auto figure = [](const ColumnDef& column, const QString& caption, std::function<Value(Entry&)> value) {
        return computed(column, caption, std::move(value)).amount().width(12);
    };
    return stack({
        grid(items, std::move(spec)),
        beside({keyHint("F6"), label("合計:"), field(cashin::tottdis).amount().readOnly().width(12),
                field(cashin::tottpay).amount().readOnly().width(12), gap(),
                figure(customerUnpaid, "應收", [this](Entry&) -> Value { return customerUnpaid_; })
                    .tip("本客戶目前未收總計金額(所有金額經匯率轉換合計)")
                    .shownIf(shown),
                figure(listedTotal, "", [this](Entry&) -> Value { return listedTotal_; })
                    .tip("銷貨金額合計")
                    .shownIf(shown),
                figure(listedUnpaid, "", [this](Entry&) -> Value { return listedUnpaid_; })
                    .tip("目前未收額合計")
                    .shownIf(shown)}),
    });
}

Item WriteOffForm::chequePage() {
    const auto expected = [this](Entry& at) {
        if (isEditing())
            at.row.set(checkin::pcashdate, at.row[checkin::cashdate].addDays(at.row[checkin::cashday]));
    };
    std::vector<Field> columns{
        field(checkin::checkno, "票據號碼"),
        field(checkin::amount, "票面金額").amount(),
        field(checkin::cashdate, "兌現日期"),
        field(checkin::paybank, "付   款  銀  行").width(16).onRightClick([this](Entry& at) { pickBank(at.row); }),
        field(checkin::outplace, "外地"),
        combo(checkin::accno, "託收銀行",
              listOf(from(account::table).select({account::accno, account::accname, account::bkaccno}))),
        lookedUp(account::accname, "銀行名稱", checkin::accno).width(14),
        field(checkin::cashday, "預估兌現天數").onLeave(expected),
        field(checkin::pcashdate, "預估兌現日").readOnly(),
    };
    return grid(cheques_, {.columns = columns, .required = checkin::checkno, .name = "xbrowse2", .shownLines = 8});
}

/// 付款銀行 takes the name of the bank that the bank query chooses, or nothing.
void WriteOffForm::pickBank(Row& cheque) {
    if (!isEditing())
        return;
    const auto chosen = ask("tbanksfmt");
    const QString bank = chosen ? chosen->key : QString();
    cheque.set(checkin::paybank, bank.isEmpty() ? QString() : getfldname(store, tbank::bankname, tbank::bankno, bank));
}

Item WriteOffForm::returnPage() {
    const auto ofReturn = [](const ColumnDef& column, const QString& caption) {
        return lookedUp(column, caption, cashtrb::tradeno, outback::tradeno);
    };
    std::vector<Field> columns{
        key(cashtrb::tradeno, "退貨單號", {outback::tradeno, "seekoutpback"}).onEnter([this] {
            bringInOnEntry(returns_, false);
        }),
        ofReturn(outback::tradedate, "退貨日期"),
        ofReturn(outback::otradeno, "出貨單號"),
        ofReturn(outback::salcno, "訂單單號"),
        ofReturn(outback::tamount, "退貨金額").amount(),
        check(cashtrb::cashmark, "是否沖帳"),
    };
    return grid(returns_, {.columns = columns, .required = cashtrb::tradeno, .name = "xbrowse3", .shownLines = 8});
}

} // namespace qnvex::accounts
