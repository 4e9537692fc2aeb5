/*
 * Lays out one form class in four variants, receipts and returns in a full and a package layout,
 * and fills the header from the supplier. The `SlipProfile` given at registration picks the
 * document rules, the views, the wording and the fields shown. Leaving the supplier field runs
 * `takeSupplierDefaults`, which looks up the supplier and brings its address, account month and
 * tax type, and on full receipts also the discount and payment date. The copy commands reach the
 * address and month step through `takeSupplierOfCopy`.
 */
#include "purchasing/slips/slip_form.h"

#include "core/calendar/accounts_month.h"
#include "core/settings/import_cost.h"
#include "core/settings/operation.h"
#include "core/settings/sizes_and_colours.h"
#include "core/settings/variables.h"
#include "masterdata/references.h"
#include "schema/tables/inp.h"
#include "schema/tables/inpback.h"
#include "schema/tables/sup.h"
#include "schema/views.h"
#include "trade/form/header_fields.h"
#include "trade/kinds/kinds.h"
#include "trade/settlement/terms.h"

namespace qnvex::purchasing {
namespace {

// Filled by position, so the entries must keep the order of the members of `SlipWords`. From
// `seekinp` on, all but the last are names of forms and must be spelt as they are registered.
constexpr SlipWords receiptWords{
    "進貨單號",
    "進貨日期",
    "進貨庫別",
    "送貨方式",
    "進貨數量",
    "進貨小計",
    "seekinp",
    "getiqty",
    "getitax",
    "ipitemrem2",
    "lookprice2",
    "chkinin",
    "此進貨單已有資料,是否刪除重新抓入",
};
// Holds the same positions as `receiptWords`. The price list and the terminal import lead to the
// same dialogs as there, under names of their own.
constexpr SlipWords returnWords{
    "退貨單號",
    "退貨日期",
    "退貨庫別",
    "退貨方式",
    "退貨數量",
    "退貨小計",
    "seekibp",
    "getibqty",
    "getibtax",
    "ibitemrem2",
    "lookiprice",
    "chkinbin",
    "此退貨單已有資料,是否刪除重新抓入",
};

// Takes the profile as an argument because the base class needs the result before the member
// `profile_` is set.
trade::DocumentKind kindOf(SlipProfile profile) {
    if (profile.isReturn)
        return profile.inPackages ? trade::kinds::simplePurchaseReturn() : trade::kinds::purchaseReturn();
    // Receipts use the kinds defined in this module, which add their cost rules, and for the full
    // layout the lots; returns take the shared kinds as they are.
    return profile.inPackages ? packageReceiving() : receiving();
}

// In the last entry the package layout is tested first, so the print-by-size setting matters only
// to the full one: a package receipt has `pinput2` whatever the setting says.
RecordEditor editorOf(SlipProfile profile, const Settings& settings) {
    if (profile.isReturn)
        return {"廠商進貨退出資料管理系統",
                views::inpback_v,
                inpback::tradeno,
                "ibpsfmt",
                "lookinpbbrs",
                profile.inPackages                             ? "pinpback2"
                : settings[setting::purchaseReturnPrintBySize] ? "pinpbcolor"
                                                               : "pinpback"};
    return {"廠商進貨資料管理系統",
            views::inp_v,
            inp::tradeno,
            "inpsfmt",
            "lookinpbrs",
            profile.inPackages                        ? "pinput2"
            : settings[setting::receivingPrintBySize] ? "pinpcolor"
                                                      : "pinput"};
}

// The value follows the supplier code in the slip, so a new code brings other contact details
// without any being copied.
Field ofSupplier(const ColumnDef& column, const QString& caption) {
    return lookedUp(column, caption, inp::supno).width(12);
}

// The gap takes the hint's place, so the caller can put the item in a fixed list either way.
Item hintIf(bool applies, const QString& key) {
    return applies ? keyHint(key) : gap();
}

} // namespace

SlipForm::SlipForm(FormContext context, SlipProfile chosen)
    : DocumentForm(context, kindOf(chosen), editorOf(chosen, context.session.settings),
                   chosen.isReturn ? views::ibitem_v : views::ipitem_v,
                   chosen.inPackages ? nullptr
                   : chosen.isReturn ? "hinpback"
                                     : "hinput"),
      profile_(chosen), words_(chosen.isReturn ? returnWords : receiptWords) {
    // Stands in the body because the builders called here read `profile_` and `words_`, which are
    // set just before it.
    arrange(stack({
        headerFields(),
        commands(),
        profile_.isFullReceipt() ? beside({lineColumns(), trade::goodsPhoto(*this)}) : lineColumns(),
        beside({profile_.isFull() ? stack({furtherFields(), barcodeEntry()}) : gap(),
                trade::TotalsBlock{
                    words_.subtotal, profile_.inPackages && !profile_.isReturn ? "加  值  稅" : "營  業  稅",
                    words_.rateDialog, profile_.inPackages && !profile_.isReturn ? std::optional(0) : std::nullopt}}),
    }));
    setFocusKey(Qt::Key_F5, "supno");
    // These targets have to agree with the key hints in `headerFields`. On a return F7 and F9 both
    // lead to the date, and the hint beside it shows F7.
    setFocusKey(Qt::Key_F7, profile_.isReturn ? "tradedate" : "stno");
    setFocusKey(Qt::Key_F8, profile_.isReturn ? "curtype" : "monthsec");
    setFocusKey(Qt::Key_F9, "tradedate");
}

Item SlipForm::headerFields() {
    // Sets the code and then puts the cursor in the supplier field, so that leaving it runs
    // `takeSupplierDefaults` for the new supplier. A closed picker leaves the code alone but moves
    // the cursor all the same.
    const auto querySupplier = [this] {
        trade::requireEditing(*this);
        if (const auto chosen = ask("supssfmt"))
            set(inp::supno, chosen->key);
        moveTo(inp::supno);
    };
    const Item supplierCode = beside({
        key(own(inp::supno), "廠商代號", refer::supplier).onLeave([this] { takeSupplierDefaults(); }),
        button(Icon::more, "綜合查詢廠商資料", querySupplier).whileEditing(),
        keyHint("F5"),
    });
    const Field address = field(own(inp::addresss), profile_.isReturn && profile_.inPackages ? "進貨地址" : "交貨地址")
                              .phrases()
                              .skipped();
    // Only the action of the sub-window button is used, behind an icon button that fits beside the
    // address.
    const Item receiver =
        button(Icon::more, "收貨人資料", subWindowButton({}, "getictmaddr").action).shownIf(profile_.isFullReceipt());
    // The package layout of receipts gives the contact's room to the currency.
    const bool showsContact = !profile_.isReturn && (profile_.isFull() || !settings[setting::documentsHaveCurrency]);
    // One grid serves the four variants: captions change, and items that do not apply are hidden
    // or become gaps. Where stock may be skipped, the box is open only while a slip is being
    // added, so a stored slip keeps the choice it was saved with.
    return rows({
        {trade::numberField(*this, words_.number, words_.picker),
         beside({trade::dateField(*this, words_.date, "進貨日期未輸入"), keyHint(profile_.isReturn ? "F7" : "F9")}),
         trade::taxTypeField(*this, "稅別"),
         beside({trade::currencyFields(*this),
                 hintIf(profile_.isReturn && settings[setting::documentsHaveCurrency], "F8")})},
        {supplierCode, lookedUp(sup::supname, "廠商名稱", inp::supno).width(28),
         beside({ofSupplier(sup::tel1, "電        話").shownIf(!profile_.isReturn || profile_.isFull()),
                 ofSupplier(sup::tel2, profile_.inPackages ? "/" : "").shownIf(!profile_.isReturn)}),
         beside({ofSupplier(sup::attention, "聯  絡  人").shownIf(showsContact),
                 ofSupplier(sup::mobtel, profile_.inPackages ? "行動" : "行動電話").shownIf(!profile_.isReturn)})},
        {field(own(inp::recpno), "發票號碼"), beside({Field(address).width(24), receiver}),
         beside({ofSupplier(sup::fax1, "傳        真").shownIf(profile_.isFull()),
                 ofSupplier(sup::fax2, "").shownIf(profile_.isFullReceipt())}),
         beside({field(own(inp::sendtype), words_.delivery).phrases().skipped(),
                 field(own(inp::monthsec), "帳款月份").width(12).skipped(), hintIf(!profile_.isReturn, "F8")})},
        {beside({trade::warehouseField(*this, words_.warehouse), hintIf(!profile_.isReturn, "F7")}),
         field(own(inp::remark), "備        註").width(28).phrases().skipped(), trade::documentKindField(*this),
         profile_.isReturn ? Item(options(inpback::paymark, "沖帳", {"未沖帳", "已沖帳"}).skipped())
                           : check(inp::stmark, "不計存貨")
                                 .skipped()
                                 .shownIf(profile_.isFull() && settings[setting::receivingMaySkipStock])
                                 .enabledIf([this] { return mode() == Mode::add; })},
    });
}

/// Beside the totals: what the slip is charged to, and the papers that came with it.
Item SlipForm::furtherFields() {
    Items fields{trade::projectFields(*this), trade::departmentFields(*this), trade::companyField(*this)};
    // The lading number is closed to typing while `ladingNumberFollowsReceiving` is on, because
    // `receiving` then overwrites it with the slip number when the slip is completed.
    if (profile_.isFullReceipt()) {
        fields.insert(
            fields.end(),
            {
                field(inp::orderno, "廠商訂單").skipped(),
                field(inp::sgateno, "提單單號").phrases().enabledIf(!settings[setting::ladingNumberFollowsReceiving]),
                field(inp::pcashdate, "付款兌現").skipped(),
                beside({field(inp::ictnno, "包裝箱號").width(14).skipped(),
                        button(Icon::more, "包裝資料", subWindowButton({}, "getpack").action)}),
            });
        // For a site's script to show.
        for (const auto& [column, caption] : {std::pair<ColumnDef, const char*>{inp::udfkey1, "自訂欄位"},
                                              {inp::udfkey2, "自訂欄位"},
                                              {inp::udfkey3, "自訂欄位(三)"},
                                              {inp::udfkey4, "自訂欄位(四)"},
                                              {inp::udfkey5, "自訂欄位"},
                                              {inp::invdate, "INV. Date"},
                                              {inp::invono, "INV.  No"}})
            fields.push_back(field(column, caption).width(12).skipped().shownIf(false));
    }
    return flow(3, fields);
}

void SlipForm::onNew() {
    // The base goes first, so the values below are set over its defaults.
    DocumentForm::onNew();
    if (profile_.isReturn)
        set(inpback::paymark, 1);
    // With the setting off, a full receipt starts with the company's address.
    // `takeSupplierDefaults` tests the same setting and then leaves the supplier's address out.
    if (profile_.isFullReceipt() && !settings[setting::deliverToSupplierAddress])
        set(inp::addresss, settings[setting::companyAddress]);
}

void SlipForm::onShown() {
    DocumentForm::onShown();
    // The line number's cell borrows the key, and an undo leaves that cell without its rule.
    setFocusKey(Qt::Key_F5, "supno");
}

std::optional<Row> SlipForm::supplier() {
    const QString code = get(inp::supno);
    // An empty code is not looked up, so callers get the same empty result for no supplier entered
    // and for one not on file.
    return code.isEmpty() ? std::nullopt : store.first(from(sup::table).where(sup::supno == code));
}

// Runs whenever the supplier field is left, so it may run several times on one slip. A code that
// is empty or not on file changes nothing.
void SlipForm::takeSupplierDefaults() {
    const auto found = supplier();
    if (!found)
        return;
    const Row& terms = *found;
    // A full receipt takes the supplier's address only if the setting says so; the other variants
    // take it whenever theirs is blank.
    takeAddressAndMonth(terms, !profile_.isFullReceipt() || settings[setting::deliverToSupplierAddress]);
    takeTaxType(terms[sup::taxmark], profile_.isFullReceipt());
    // The discount and payment date below are for full receipts, so the other variants are done
    // here.
    if (!profile_.isFullReceipt())
        return;
    constexpr int monthly = 2;
    // A slip without a date counts as delivered today, so that a payment date can still be worked
    // out.
    const Date delivered = get(inp::tradedate).isEmpty() ? session.today() : get(inp::tradedate);
    set(inp::discrate, terms[sup::discrate]);
    set(inp::pcashdate,
        trade::getprepay(terms[sup::debtday], delivered, terms[sup::payday], terms[sup::paytype] == monthly));
}

// Fills gaps only: an address or month that was typed, or copied from an order or receipt, stays
// when the supplier field is left again.
void SlipForm::takeAddressAndMonth(const Row& terms, bool withAddress) {
    if (withAddress && get(inp::addresss).isEmpty())
        set(inp::addresss, terms[sup::addresss]);
    // Depends on the supplier's `debtday` and the slip's date at this moment. Once filled, the
    // month is not worked out again here, even if the date changes.
    if (get(inp::monthsec).isEmpty())
        set(inp::monthsec, getdebtm(session, terms[sup::debtday], get(inp::tradedate)));
}

// One class under four names, told apart by the two flags alone.
void registerSlipForms(FormRegistry& forms) {
    forms.add<SlipForm>("input", SlipProfile{.isReturn = false, .inPackages = false});
    forms.add<SlipForm>("input2", SlipProfile{.isReturn = false, .inPackages = true});
    forms.add<SlipForm>("inpback", SlipProfile{.isReturn = true, .inPackages = false});
    forms.add<SlipForm>("inpback2", SlipProfile{.isReturn = true, .inPackages = true});
}

} // namespace qnvex::purchasing
