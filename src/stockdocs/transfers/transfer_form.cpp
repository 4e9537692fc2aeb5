/*
 * Sets up the transfer form and its header, and reacts to what is entered there. The constructor
 * stacks the header, the buttons, the line grid and the entry and totals row, and setting
 * `transferHasCustomer` decides there whether the fields for customer, address, discount and tax
 * appear. Leaving the destination may bring in a customer, and leaving the customer brings an
 * address and a tax type. What is already on the slip is respected: a customer or address that has
 * been entered is not replaced by these defaults.
 */
#include "stockdocs/transfers/transfer_form.h"

#include "core/lookup/lookup.h"
#include "core/settings/operation.h"
#include "core/settings/sizes_and_colours.h"
#include "masterdata/references.h"
#include "schema/tables/ctm.h"
#include "schema/tables/stock.h"
#include "schema/tables/tran.h"
#include "schema/views.h"
#include "trade/form/header_fields.h"
#include "trade/kinds/kinds.h"

namespace qnvex::stockdocs {
namespace {

/// What "#1" to "#3" stand for in the delivery address.
constexpr Column<QString> addresses[] = {ctm::addresss, ctm::addresss2, ctm::addresss3};

// Takes the settings as an argument because it runs while the base class is still being
// constructed, before the form's own `settings` can be used. The dialogs it names must be
// registered under exactly these names.
RecordEditor editorOf(const Settings& settings) {
    return {"貨品調撥管理系統", views::tran_v, tran::tradeno,
            "transfmt",         "looktranbrs", settings[setting::transferPrintBySize] ? "ptrancolor" : "ptran"};
}

/// The warehouses with the customer at whose premises each one is.
Options warehousesWithCustomers(Session& session) {
    // `listOf` gives a function that is called at once with the session, so the options are read
    // when the list is asked for. The customer is a third column beside code and name.
    return listOf(from(stock::table).select({stock::stno, stock::stname, stock::ctmno2}).orderBy({stock::stno}))(
        session);
}

} // namespace

TransferForm::TransferForm(FormContext context)
    : DocumentForm(context, trade::kinds::transfer(), editorOf(context.session.settings), views::tritem_v, "htran") {
    // The layout is built once, here. The row at the bottom keeps its second place with a gap when
    // there are no totals to show.
    arrange(stack({
        headerFields(),
        commands(),
        lineColumns(),
        beside({barcodeEntry(), isPriced() ? Item(trade::TotalsBlock{.subtotalCaption = "金額小計",
                                                                     .taxCaption = "加  值  稅",
                                                                     .rateDialog = "getotax",
                                                                     .totalCaption = "銷貨總計",
                                                                     .showsHomeCurrency = false})
                                           : gap()}),
    }));
    // The two keys match the F5 and F7 hints that `headerFields` puts beside the source warehouse
    // and the date.
    setFocusKey(Qt::Key_F5, "stno");
    setFocusKey(Qt::Key_F7, "tradedate");
}

// The one test for a priced slip, used by the header, the grid and the buttons. Whether this user
// may see prices is a separate question, asked with `seesPrices`.
bool TransferForm::isPriced() const {
    return settings[setting::transferHasCustomer];
}

// The priced and the plain header share their rows. Without prices, the customer fields, discount
// and tax type give way, and a two-line note `rem` appears instead.
Item TransferForm::headerFields() {
    const bool priced = isPriced();
    return rows({
        {trade::numberField(*this, "調撥單號", "seektran"),
         beside({trade::dateField(*this, "調撥日期", "調撥日期未輸入"), trade::calendarButton(*this), keyHint("F7")}),
         trade::documentKindField(*this)},
        {beside({trade::warehouseField(*this, "調出庫別"), keyHint("F5")}),
         combo(tran::istno, "調入庫別", warehousesWithCustomers).listedOnly().onLeave([this] {
             // Runs on leaving the combo, when the chosen warehouse is already on the slip.
             takeDestinationCustomer();
         }),
         combo(tran::salesno, "人員代號", refer::salespeople).skipped()},
        customerFields(),
        {field(tran::remark, "備        註").width(40).phrases().skipped(),
         priced ? beside({field(tran::discrate, "折數").width(6).skipped(), label("％")}) : gap(),
         trade::taxTypeField(*this, "稅別").shownIf(priced)},
        {field(tran::rem, "備註").width(60).lines(2).phrases().skipped().shownIf(!priced)},
    });
}

// Address expansion needs the customer's code, which is why the customer comes before the address
// in this row.
Items TransferForm::customerFields() {
    const bool priced = isPriced();
    return {key(tran::ctmno, "調入客戶", refer::customer).shownIf(priced).onLeave([this] { takeCustomer(); }),
            lookedUp(ctm::ctmname, "客戶名稱", tran::ctmno).width(24).shownIf(priced),
            field(tran::addresss, "送貨地址").width(40).phrases().skipped().shownIf(priced).onLeave([this] {
                expandAddress();
            })};
}

/// A warehouse at a customer's premises makes that customer the receiver.
void TransferForm::takeDestinationCustomer() {
    const QString destination = get(tran::istno);
    // A customer already on the slip wins over the one tied to the warehouse, so changing the
    // destination later does not change the customer.
    if (destination.isEmpty() || !get(tran::ctmno).isEmpty())
        return;
    if (const auto found = store.first(from(stock::table).where(stock::stno == destination)))
        set(tran::ctmno, (*found)[stock::ctmno2]);
}

// Fills in what the customer's record offers. An empty or unknown code changes nothing.
void TransferForm::takeCustomer() {
    const QString code = get(tran::ctmno);
    if (code.isEmpty())
        return;
    const auto found = store.first(from(ctm::table).where(ctm::ctmno == code));
    if (!found)
        return;
    // An address typed earlier stays, also when the customer is changed afterwards; the tax type
    // below is taken over without such a test.
    if (get(tran::addresss).isEmpty())
        set(tran::addresss, (*found)[ctm::addresss]);
    takeTaxType((*found)[ctm::taxmark], true);
}

// Lets the user type "#1", "#2" or "#3" for one of the customer's stored addresses. Other text is
// left alone.
void TransferForm::expandAddress() {
    const QString typed = get(tran::addresss);
    // The typed number is one more than the index: "#2" matches at `which` 1 and takes
    // `addresss2`. The beginning is what counts, so text after the number is replaced along with
    // it.
    for (int which = 0; which < 3; ++which)
        if (typed.startsWith("#" + QString::number(which + 1))) {
            const QString code = get(tran::ctmno);
            set(tran::addresss, getfldname(store, addresses[which], ctm::ctmno, code));
            // One replacement is enough; the loop compares with the text as typed, not with the
            // address just set.
            return;
        }
}

// Registers the form itself; its queries and prints have registration functions of their own.
void registerTransferForm(FormRegistry& forms) {
    forms.add<TransferForm>("tran");
}

} // namespace qnvex::stockdocs
