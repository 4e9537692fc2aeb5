// The sales allowance (銷貨折讓管理系統): a customer's issued invoices lowered, a line for each goods allowed, with
// the certificate that the customer signs and files.

#include "invoices/allowances/allowances.h"

#include "core/lookup/lookup.h"
#include "core/text/numbers.h"
#include "framework/forms.h"
#include "masterdata/references.h"
#include "schema/tables/company.h"
#include "schema/tables/ctm.h"
#include "schema/tables/goods.h"
#include "schema/tables/obrecp.h"
#include "schema/tables/obritem.h"
#include "schema/views.h"
#include "trade/form/document_form.h"
#include "trade/form/fills.h"
#include "trade/form/header_fields.h"
#include "trade/form/line_cells.h"
#include "trade/invoices/allowance.h"
#include "trade/print/slip_print.h"
#include "trade/print/slip_report.h"

namespace qnvex::invoices {
namespace {

namespace line = obritem;
using trade::invoices::AllowanceType;

// The last two names are those under which registerAllowances enters the browse window and the
// certificate, so a name changed here has to change there too.
RecordEditor allowanceEditor() {
    return {"銷貨折讓管理系統", views::obrecp_v, obrecp::billno, nullptr, "lookobrecpbrs", "pobrecpcert"};
}

// One allowance with its header, its lines and its totals. A customer, an invoice or a return that
// is chosen fills in the fields that follow from it, and the handlers that alter amounts or tax
// types end in subtotal, which keeps the header's figures in step with the lines.
class AllowanceForm : public trade::DocumentForm {
public:
    explicit AllowanceForm(FormContext context)
        : DocumentForm(context, trade::invoices::allowanceKind(), allowanceEditor(), views::obritem_v) {
        arrange(stack({headerFields(), lineGrid(), totalsBlock()}));
        setFocusKey(Qt::Key_F5, "ctmno");
        setFocusKey(Qt::Key_F6, "xbrowse1");
        setFocusKey(Qt::Key_F7, "datadate");
    }

private:
    // The company field is read only here; takeTitle fills it from an invoice. Name, business
    // number and address come from takeCustomer.
    Item headerFields() {
        return rows({
            {trade::numberField(*this, "折讓單號", "seekobrecp"),
             beside({trade::dateField(*this, "折讓日期", "折讓日期未輸入"), trade::calendarButton(*this)}),
             field(obrecp::monthno, "申報年月").width(6).skipped()},
            {beside(
                 {key(obrecp::ctmno, "客戶代號", refer::customer).onChange([this] { takeCustomer(); }), keyHint("F5")}),
             field(obrecp::ctmname, "買  受  人").width(30), field(obrecp::idno, "統一編號")},
            {field(obrecp::addressr, "地      址").width(36), trade::companyField(*this).readOnly(),
             lookedUp(company::titlename, "公司名稱", obrecp::titleno).width(24)},
            {options(obrecp::datatype, "折讓類別", {"退回", "折讓"}),
             button("代入銷退", [this] { bringReturn(); })
                 .named("getoutback")
                 .hotKey('R')
                 .tip("代入發票已開立之銷貨單的退貨資料(Alt+R)")
                 .whileEditing()},
        });
    }

    Item lineGrid() {
        // A new quantity or price overwrites the line's amount. An amount typed by hand goes only
        // into the totals, and stands until the quantity or the price changes again.
        const auto reprice = [this](Entry& at) {
            at.row.set(line::amount, trade::lineAmount(at.row, amountDecimals()));
            subtotal();
        };
        // Worked out from the line's tax type and amount whenever it is asked for, so no handler
        // has to set the tax of a line.
        const auto tax = [](Entry& at) {
            return Value(trade::invoices::allowanceTax(at.row[line::taxmark], at.row[line::amount]));
        };
        const std::vector<Field> columns{
            field(line::recpno, "發票號碼").width(10).onChange([this](Entry& at) { return takeInvoice(at); }),
            field(line::recpdate, "發票日期").readOnly(),
            field(line::tradeno, "銷貨單號").readOnly(),
            field(line::otradeno, "退貨單號").readOnly(),
            key(line::goodno, "貨品代號", refer::goodsItem).width(12).acceptsUnknown().onChange([this](Entry& at) {
                takeGoods(at);
            }),
            // Free text where no goods give the name, as a price allowed; Enter passes the name that the goods gave.
            field(line::goodname, "品      名").width(14).skippedWhere([this](Entry& at) {
                return namedByGoods(at.row);
            }),
            field(line::tradeqty, "數量").quantity().width(8).onChange(reprice),
            field(line::unit, "單位").skipped(),
            field(line::saleprice, "單價").price().width(9).onChange(reprice),
            field(line::amount, "金額").amount().width(10).onChange([this](Entry&) { subtotal(); }),
            options(line::taxmark, "稅別", {"三聯", "二聯", "零稅"}).readOnly(),
            computed(line::tax, "稅額", tax).amount().width(7),
        };
        return trade::lineGridOf(*this, {.columns = columns, .required = line::recpno});
    }

    Item totalsBlock() {
        return totals({field(obrecp::amount, "折讓金額").amount().readOnly(),
                       field(obrecp::tax, "營業稅額").amount().readOnly(),
                       field(obrecp::tamount, "合計金額").amount().readOnly()});
    }

    /// The figures as the save will work them out.
    void subtotal() override {
        // The totals are worked out on a draft held in a local variable, and just the three
        // figures below are copied back to the form.
        trade::Document allowance = draft();
        kind.totals(session, allowance, amountDecimals());
        set(obrecp::amount, allowance.header[obrecp::amount]);
        set(obrecp::tax, allowance.header[obrecp::tax]);
        set(obrecp::tamount, allowance.header[obrecp::tamount]);
    }
    // The tax of a line follows from its own fields, which leaves only the totals to be worked out
    // again.
    void retax() override { subtotal(); }

    // A customer that is not found leaves the three fields as they were. The business number is
    // cut to the width of its column. Setting the customer number from code is followed by a call
    // of this, as in takeInvoice and bringReturn.
    void takeCustomer() {
        if (const auto buyer = trade::invoices::buyerOf(store, get(obrecp::ctmno))) {
            set(obrecp::ctmname, buyer->name);
            set(obrecp::idno, buyer->idno.left(obrecp::idno.width));
            set(obrecp::addressr, buyer->address);
        }
    }

    /// A typed invoice brings its date, slip and tax type; the save checks it again.
    bool takeInvoice(Entry& at) {
        const auto invoice = trade::invoices::invoiceNumbered(store, at.row[line::recpno]);
        // An unknown number ends here with a message and false, before anything on the line or in
        // the header has changed.
        if (!invoice) {
            prompter.inform(QString("發票 %1 不在檔內").arg(at.row[line::recpno].trimmed()));
            return false;
        }
        // The invoice gives the customer only where none is chosen yet; one that is already there
        // is left alone.
        if (get(obrecp::ctmno).isEmpty()) {
            set(obrecp::ctmno, invoice->customer);
            takeCustomer();
        }
        takeTitle(*invoice);
        at.row.set(line::recpdate, invoice->date)
            .set(line::tradeno, invoice->slip)
            .set(line::taxmark, invoice->taxmark);
        // The tax type has just changed, and with it the tax of the line, so the totals must
        // follow even though the amount is the same.
        subtotal();
        return true;
    }

    /// The allowance is its invoices' company's, as the save makes it.
    void takeTitle(const trade::invoices::Invoice& invoice) {
        // The first invoice that brings a company decides it. With a company already set, a later
        // invoice of another one changes nothing here.
        if (get(obrecp::titleno).isEmpty())
            set(obrecp::titleno, invoice.title);
    }

    // True only while the name is still the one in the goods file. An empty name never counts, so
    // the cell stays open for text, and so does a name that was altered by hand.
    bool namedByGoods(const Row& row) {
        return !row[line::goodname].isEmpty() &&
               row[line::goodname] == getfldname(store, goods::goodname, goods::goodno, row[line::goodno]);
    }

    // The goods box accepts numbers that are not on file; for those the name and the unit stay as
    // they are.
    void takeGoods(Entry& at) {
        const auto item = store.first(from(goods::table).where(goods::goodno == at.row[line::goodno]));
        if (item)
            at.row.set(line::goodname, (*item)[goods::goodname]).set(line::unit, (*item)[goods::unit]);
    }

    /// 代入銷退: the goods that came back on a return of an invoiced slip become lines against its invoice.
    void bringReturn() {
        trade::requireEditing(*this);
        const auto chosen = ask("seekoutpback");
        // A picker that was closed without a choice, or that gave a blank key, changes nothing.
        if (!chosen || chosen->key.trimmed().isEmpty())
            return;
        // The return is read and its customer compared before any field is set, so a refusal
        // leaves the allowance untouched.
        const auto taken = trade::invoices::returnForAllowance(store, chosen->key);
        // Both numbers are trimmed, so padding makes no difference: "A01" and "A01 " are the same
        // customer. With no customer chosen yet there is nothing to compare, and the return's is
        // taken below.
        if (!get(obrecp::ctmno).isEmpty() && get(obrecp::ctmno).trimmed() != taken.customer.trimmed())
            throw Refusal("此退貨單非本折讓單客戶之退貨單", BoxKind::stop);
        if (get(obrecp::ctmno).isEmpty()) {
            set(obrecp::ctmno, taken.customer);
            takeCustomer();
        }
        set(obrecp::datatype, int(AllowanceType::returned));
        // Only the invoice of the first line is looked up for the company. Without lines, or with
        // an invoice that is not found, the company stays as it was.
        if (!taken.lines.empty())
            if (const auto invoice = trade::invoices::invoiceNumbered(store, taken.lines[0][line::recpno]))
                takeTitle(*invoice);
        trade::bringIn(*this, taken.lines, {.whenEmpty = "此退貨單無退貨明細", .stays = [](const Row& row) {
                                                // Yes for a row that names an invoice; a number of
                                                // nothing but spaces counts as none.
                                                return !row.value(line::recpno.name).toText().trimmed().isEmpty();
                                            }});
        // Comes after the lines are in, so that the totals include them.
        subtotal();
    }

    // The type is set after the base class has started the record, so that its default is the one
    // that holds. Bringing in a return later turns it to the returned type.
    void onNew() override {
        DocumentForm::onNew();
        set(obrecp::datatype, int(AllowanceType::allowed));
    }
};

// Registered as seekobrecp, the name that the form's number field asks for.
Picker allowancePicker() {
    return {"銷貨折讓單選擇視窗",
            views::obrecp_sv,
            {field(obrecp::billno, "折讓單號"), field(obrecp::datadate, "折讓日期"), field(obrecp::ctmname, "買受人"),
             field(obrecp::tamount, "合計").amount()}};
}

// Registered as lookobrecpbrs, the name given in allowanceEditor. It reads the same view as the
// editor, while the picker above has one of its own.
BrowseWindow allAllowances() {
    return {"銷貨折讓資料瀏覽",
            views::obrecp_v,
            {field(obrecp::billno, "折讓單號"), field(obrecp::datadate, "折讓日期"), field(obrecp::ctmno, "客戶代號"),
             field(obrecp::ctmname, "買受人"), field(obrecp::idno, "統一編號"),
             field(obrecp::amount, "折讓金額").amount(), field(obrecp::tax, "營業稅額").amount(),
             field(obrecp::tamount, "合計").amount()},
            {{"折讓單號", obrecp::billno}, {"折讓日期", obrecp::datadate}, {"客戶代號", obrecp::ctmno}}};
}

/// The certificate of the allowance: the seller's title and business number beside the buyer's, the invoices and goods
/// lowered, and the buyer's seal.
trade::SlipPrint certificate() {
    // Uses the same document kind as the form, and adds the variables below to the report for each
    // allowance.
    return {
        .caption = "銷貨折讓證明單列印",
        .numberCaption = "折讓單號",
        .kind = trade::invoices::allowanceKind(),
        .layout = "rpobrecpcert",
        .complete =
            [](Session& session, const Row& allowance, Report& report) {
                // The seller is the company whose number the allowance carries. Where no such
                // company is on file, the three variables are still set, to empty texts.
                const auto seller =
                    session.store.first(from(company::table).where(company::titleno == allowance[obrecp::titleno]));
                report.variables["cSeller"] = seller ? (*seller)[company::titlename] : QString();
                report.variables["cSelleridno"] = seller ? (*seller)[company::idno] : QString();
                report.variables["cSelleraddr"] = seller ? (*seller)[company::addresss] : QString();
                // Made from the total with tax, not from the allowance's net amount.
                report.variables["cCapprice"] = capprice(allowance[obrecp::tamount]);
            },
        .takesCustomLayout = false,
        .options = std::vector<Items>{},
    };
}

} // namespace

// The form, the editor and the number field find these windows by name alone, so each name must
// match the text used above.
void registerAllowances(FormRegistry& forms) {
    forms.add<AllowanceForm>("obrecp");
    forms.add("seekobrecp", allowancePicker);
    forms.add("lookobrecpbrs", allAllowances);
    forms.add("pobrecpcert", [](Session&) { return certificate(); });
    registerAllowanceList(forms);
}

} // namespace qnvex::invoices
