// The register of issued invoices. The program's own invoices are on their slips; this keeps those that were written
// elsewhere, by hand or by another program, so that the invoice run passes over their numbers.

#include "framework/forms.h"
#include "invoices/register/forms.h"
#include "masterdata/references.h"
#include "masterdata/shared/small_forms.h"
#include "schema/tables/company.h"
#include "schema/tables/ctm.h"
#include "schema/tables/goods.h"
#include "schema/tables/outrecp.h"
#include "schema/tables/outritem.h"
#include "schema/views.h"
#include "trade/amounts/totals.h"
#include "trade/holds/holds.h"
#include "trade/invoices/allowance.h"
#include "trade/invoices/invoices.h"

#include <QRegularExpression>

namespace qnvex::invoices {
namespace {

using namespace outrecp;

// The shape is tested first, so the store is asked only about a well-formed number. AB12345678
// passes on to the second test; ab12345678 and AB1234567 are refused before it. Either refusal is
// thrown, which stops the save that called this.
void checkNumber(Store& store, const QString& number) {
    static const QRegularExpression shape("^[A-Z]{2}[0-9]{8}$");
    if (!shape.match(number).hasMatch())
        throw Refusal("發票號碼應為2碼字軌及8碼數字", BoxKind::stop);
    if (trade::invoices::isInUse(store, number))
        throw Refusal("此發票號碼已開立", BoxKind::stop);
}

// One registered invoice with its lines. The amount and the total follow from the lines and the
// typed tax: they are computed while the form is open and set once more before a save. Customer
// and goods codes only fill in text that can still be typed by hand, since the buyer or the goods
// may not be on file.
class IssuedInvoiceForm : public RecordForm {
public:
    explicit IssuedInvoiceForm(FormContext context)
        : RecordForm(std::move(context), {
                                             .caption = "銷貨發票管理系統",
                                             .source = views::outrecp_v,
                                             .key = recpno,
                                             .browseForm = "lookoutrecpbrs",
                                             .adjustable = false,
                                         }) {
        // The grid can take `lines_` here because members are initialised after the base class and
        // before this body runs.
        arrange(stack({
            rows({
                {mainKey(recpno, "發票號碼", "seekoutrecp").asTyped(), field(recpdate, "發票日期").todayIfEmpty(),
                 options(taxmark, "稅別", {"三聯", "二聯", "零稅"})},
                {key(ctmno, "客戶代號", refer::customer).acceptsUnknown().onChange([this] { takeCustomer(); }),
                 field(ctmname, "買  受  人").wide()},
                {field(idno, "統一編號"), key(titleno, "公司代號", {company::titleno, "seekcompany"}),
                 lookedUp(company::titlename, "公司名稱", titleno)},
                {field(addressr, "地      址").wide()},
                {field(brecpmoth, "發票月份"), field(erecpmoth, "~"), field(tradeno, "銷貨單號")},
            }),
            grid(lines_, {.columns = lineColumns(), .required = outritem::goodname}),
            totals(
                {computed(amount, "銷  售  額", [this](Entry&) { return Value(linesTotal()); }).amount(),
                 field(tax, "稅      額").amount(),
                 computed(tamount, "總      計", [this](Entry&) { return Value(linesTotal() + get(tax)); }).amount()}),
        }));
    }

private:
    std::vector<Field> lineColumns() {
        namespace line = outritem;
        // A typed amount stands until the quantity or the price of its line changes; then it is
        // worked out afresh from the two.
        const auto reprice = [this](Entry& at) {
            at.row.set(line::amount, trade::lineAmount(at.row, decimals.amount, line::saleprice));
        };
        // A code that is not on file leaves the name and unit as they are, so goods without a
        // record can be described by hand.
        const auto takeGoods = [](Entry& at) {
            const auto goods = at.session.store.first(from(goods::table).where(goods::goodno == at.row[line::goodno]));
            if (goods)
                at.row.set(line::goodname, (*goods)[goods::goodname]).set(line::unit, (*goods)[goods::unit]);
        };
        return {
            masterdata::linePosition(line::line_no),
            key(line::goodno, "貨品代號", refer::goodsItem).acceptsUnknown().onChange(takeGoods),
            field(line::goodname, "品      名").wide(),
            field(line::tradeqty, "數量").quantity().onChange(reprice),
            field(line::unit, "單位"),
            field(line::saleprice, "單價").price().onChange(reprice),
            field(line::amount, "金額").amount(),
        };
    }

    // Added up from the lines at each call, so it cannot lag behind the grid; without lines it is
    // zero.
    Decimal linesTotal() {
        Decimal total;
        for (const Row& line : lines_)
            total += line[outritem::amount];
        return total;
    }

    // Copies the buyer's details into the invoice, where they can be changed without touching the
    // customer. An unknown code leaves what was typed. The business number is cut to the width of
    // the invoice's own column.
    void takeCustomer() {
        if (const auto buyer = trade::invoices::buyerOf(store, get(ctmno))) {
            set(ctmname, buyer->name);
            set(idno, buyer->idno.left(idno.width));
            set(addressr, buyer->address);
        }
    }

    void onNew() override { set(recpdate, session.today()); }

    // The number is checked only on a new invoice, as a stored one already holds its number. The
    // sums are then set from the lines, so that the header written agrees with them: lines of 300
    // and 200 with a tax of 25 give an amount of 500 and a total of 525.
    void beforeSave() override {
        if (mode() == Mode::add)
            checkNumber(store, get(recpno));
        set(amount, linesTotal());
        set(tamount, get(amount) + get(tax));
    }

    /// An invoice that an allowance lowers stays as the allowance found it, as stored now.
    void beforeWrite() override {
        // An id of 0 means that the invoice is not stored yet, so there is no earlier state to
        // hold it to.
        if (header().id() == 0)
            return;
        // Read again from the store because an allowance may have been entered since the form
        // loaded the invoice.
        if (const auto stored = store.first(from(table).where(rowId(table) == header().id())))
            trade::refuseHeldEdit(store, table, header(), *stored);
    }

    Cursor& lines_ = addLines(views::outritem_v, outritem::goodname, {recpdate, tradeno});
};

Picker invoicePicker() {
    return {"銷貨發票選擇視窗",
            views::outrecp_sv,
            {field(recpno, "發票號碼"), field(recpdate, "發票日期"), field(ctmname, "買受人"),
             field(tamount, "總計").amount()}};
}

BrowseWindow allInvoices() {
    return {"銷貨發票資料瀏覽",
            views::outrecp_v,
            {field(recpno, "發票號碼"), field(recpdate, "發票日期"), field(ctmno, "客戶代號"), field(ctmname, "買受人"),
             field(idno, "統一編號"), field(amount, "銷售額").amount(), field(tax, "稅額").amount(),
             field(tamount, "總計").amount(), field(tradeno, "銷貨單號")},
            {{"發票號碼", recpno}, {"發票日期", recpdate}, {"客戶代號", ctmno}, {"統一編號", idno}}};
}

} // namespace

// The names given here are the ones that `IssuedInvoiceForm` uses: "seekoutrecp" for the picker on
// its number and "lookoutrecpbrs" as its browse form. They must change together.
void registerIssuedInvoices(FormRegistry& forms) {
    forms.add<IssuedInvoiceForm>("outrecp");
    // Erasing is guarded on the table, while edits are guarded in the form's `beforeWrite`; a
    // change to the rule for held invoices concerns both.
    forms.refusesErase(table, [](Store& store, const Row& stored) { trade::refuseHeldErase(store, table, stored); });
    forms.add("seekoutrecp", invoicePicker);
    forms.add("lookoutrecpbrs", allInvoices);
}

} // namespace qnvex::invoices
