// INVOICE: the commercial invoice of an export shipment, made from a customer order or a sales slip, in the currency
// of the sale. It moves no stock; the sales slip that names it ships the goods.

#include "core/lookup/lookup.h"
#include "masterdata/references.h"
#include "salesdocs/export/export.h"
#include "salesdocs/export/shipment_fields.h"
#include "salesdocs/refusals.h"
#include "schema/tables/ctm.h"
#include "schema/tables/currency.h"
#include "schema/tables/goods.h"
#include "schema/tables/iitem.h"
#include "schema/tables/invoice.h"
#include "schema/tables/opitem.h"
#include "schema/tables/outp.h"
#include "schema/tables/salc.h"
#include "schema/tables/sitem.h"
#include "schema/tables/smark.h"
#include "schema/views.h"
#include "trade/amounts/totals.h"
#include "trade/form/fills.h"
#include "trade/form/header_fields.h"
#include "trade/form/line_cells.h"
#include "trade/kinds/exports.h"
#include "trade/lines/line_defaults.h"

namespace qnvex::salesdocs {
namespace {

// Asked by both copyOrder and copySlip, through confirmReplacing, before their lines take the
// place of those already entered.
constexpr char replaceQuestion[] = "此INVOICE已有明細,是否刪除重新抓入";

// Ties the form to its view and key column, and by registered name to its picker, browse window
// and print; those names must match the ones under which they are registered.
RecordEditor invoiceEditor() {
    return {"INVOICE 管理系統", views::invoice_v, invoice::invono, "seekinvo", "lookinvobrs", "pinvoice"};
}

// Data comes in by typing or by one of the two copy buttons, which fill the header and then the
// lines. takeCustomer and takeGoods add what the customer and the goods master know, and subtotal
// brings the header's amounts up to date whenever a quantity, a price, a charge, a deduction or
// the rate has changed.
class InvoiceForm : public trade::DocumentForm {
public:
    explicit InvoiceForm(FormContext context)
        : DocumentForm(context, trade::kinds::exportInvoice(), invoiceEditor(), views::iitem_v) {
        arrange(stack({
            headerFields(),
            tabs({{"出貨明細", goodsLines()},
                  {"出貨資料", shipmentFields(*this)},
                  {"嘜頭備註", marksAndRemarks()},
                  {"加減項目", chargesAndDeductions()}}),
            totalsRow(),
        }));
    }

private:
    // The order number is kept in salcno2 and the slip number in tradeno. Each copy button reads
    // the field beside it, so the number has to be entered before the button is pressed. Leaving
    // the customer's code runs takeCustomer.
    Item headerFields() {
        return rows({
            {trade::numberField(*this, "INVOICE No", "seekinvo"),
             beside({trade::dateField(*this, "日　　期", refusals::dateMissing), trade::calendarButton(*this)}),
             currencyAndRate(*this)},
            {key(invoice::ctmno, "客戶代號", refer::customer).onLeave([this] { takeCustomer(); }),
             lookedUp(ctm::ctmname, "客戶名稱", invoice::ctmno).width(24),
             combo(invoice::salesno, "業務代號", refer::salespeople).skipped(), trade::companyField(*this)},
            {beside({key(invoice::salcno2, "訂單單號", {salc::salcno, "seeksalc"}).skipped(),
                     button("代訂單", [this] { copyOrder(); }).hotKey('Q').whileEditing()}),
             beside({key(invoice::tradeno, "銷貨單號", {outp::tradeno, "seekoutp"}).skipped(),
                     button("代銷貨", [this] { copySlip(); }).hotKey('J').whileEditing()}),
             field(invoice::contacter, "Attn").skipped()},
        });
    }

    // Fills in the salesperson only where none is entered, so that one chosen by hand outlasts a
    // change of customer. An empty code changes nothing.
    void takeCustomer() {
        const QString code = get(invoice::ctmno);
        if (code.isEmpty())
            return;
        // An unknown code gives a blank row, whose empty currency leaves the invoice's currency
        // and rate as they are.
        const Row customer = store.firstOrBlank(from(ctm::table).where(ctm::ctmno == code));
        if (get(invoice::salesno).isEmpty())
            set(invoice::salesno, customer[ctm::salesno]);
        // An export customer is billed in its own currency.
        if (!customer[ctm::curtype].isEmpty() && customer[ctm::curtype] != get(invoice::curtype)) {
            set(invoice::curtype, customer[ctm::curtype]);
            set(invoice::exrate, getfldname(store, currency::exrate, currency::curtype, customer[ctm::curtype]));
            // The home-currency amount depends on the rate just set. The rate is fetched only when
            // the currency differs: a USD invoice for a USD customer keeps a rate typed by hand,
            // while one for a EUR customer turns to EUR at the currency table's rate.
            subtotal();
        }
    }

    // The name and the amount are worked out from the row for display. Leaving the quantity or the
    // price works out the header's totals again, and leaving the goods number fills the line from
    // the goods master. Price and amount are shown only to those who may see prices.
    Item goodsLines() {
        const auto name = [](Entry& at) { return trade::goodsText(at.session, at.row[iitem::goodno]); };
        const auto amount = [this](Entry& at) { return trade::lineAmount(at.row, amountDecimals()); };
        const bool priced = seesPrices();
        return trade::lineGridOf(
            *this, {.columns = {
                        lineNumber(iitem::line_no, "項 次").width(5),
                        trade::goodsCell(*this, "貨品代號").onLeave([this](Entry& at) { takeGoods(at.row); }),
                        computed(goods::goodname, "貨品名稱", name).width(16),
                        field(iitem::salcno, "訂單單號").skipped(),
                        field(iitem::tradeqty, "數　量").quantity().onLeave([this] { subtotal(); }),
                        field(iitem::saleprice, "單　價").price().shownIf(priced).onLeave([this] { subtotal(); }),
                        computed(numberColumn("lineamount"), "金　額", amount).shownIf(priced),
                        field(iitem::pquan, "每箱數量").width(7).skipped(),
                        field(iitem::ctnno, "箱號").width(10).skipped(),
                        field(iitem::pkgs, "箱數").width(6).skipped(),
                        field(iitem::nw, "N.W.").width(8).skipped(),
                        field(iitem::gw, "G.W.").width(8).skipped(),
                        field(iitem::meas, "CBM").width(8).skipped(),
                    }});
    }

    /// The goods' weights, measurement and packing, as the goods master keeps them, where the line has none.
    void takeGoods(Row& line) {
        // Without goods there is no master record to take anything from.
        if (!trade::hasGoods(line))
            return;
        const Row item = trade::storedGoods(store, line[iitem::goodno]);
        // Net weight, gross weight and measurement count as one set and are taken only when all
        // three are zero. A line with a gross weight of 12 and no net weight keeps both as they
        // are, so that entered figures are not mixed with the master's.
        if (line[iitem::nw].isZero() && line[iitem::gw].isZero() && line[iitem::meas].isZero())
            line.set(iitem::nw, item[goods::nw]).set(iitem::gw, item[goods::gw]).set(iitem::meas, item[goods::meas]);
        if (line[iitem::packing].isEmpty())
            line.set(iitem::packing, item[goods::packing]);
        // The packing quantity is cut to a whole number, not rounded: 12.5 in the goods master
        // becomes 12 on the line.
        if (line[iitem::pquan].isZero())
            line.set(iitem::pquan, item[goods::pquan].truncated(0));
        if (line[iitem::desc2].isEmpty())
            line.set(iitem::desc2, item[goods::desc2]);
        // The list price goes to saleprice2, beside the sale price. The sale price itself is not
        // touched, so the totals need no new reckoning here.
        if (line[iitem::saleprice2].isZero())
            line.set(iitem::saleprice2, item[goods::listprice]);
    }

    Item marksAndRemarks() {
        return rows({
            {pickedText(*this, invoice::shipmark, "嘜　　頭", "seeksmark", smark::context).lines(4).wide()},
            {field(invoice::remark, "備　　註").phrases().lines(3).wide().skipped()},
            {field(invoice::issbank, "開狀銀行").width(40).skipped(), field(invoice::lcdate, "開狀日期").skipped()},
        });
    }

    Item chargesAndDeductions() {
        // Builds one row of the tab, a description and its amount. Only the amount has a handler,
        // since the description does not bear on the totals.
        const auto pair = [this](const ColumnDef& item, const QString& caption, const ColumnDef& amount) {
            return Items{field(item, caption).skipped(),
                         field(amount, "金額").amount().skipped().onLeave([this] { subtotal(); })};
        };
        return rows({
            pair(invoice::aitem1, "加項 1", invoice::amt1),
            pair(invoice::aitem2, "加項 2", invoice::amt2),
            pair(invoice::aitem3, "加項 3", invoice::amt3),
            pair(invoice::pitem1, "減項 1", invoice::pamt1),
            pair(invoice::pitem2, "減項 2", invoice::pamt2),
            pair(invoice::pitem3, "減項 3", invoice::pamt3),
        });
    }

    // The row has two sources. The weights and the volume are worked out from the lines when
    // shown, while the three amounts are header fields that subtotal has to keep current.
    Item totalsRow() {
        // Makes the function behind one total: the pointer to member picks which part of
        // PackedTotals it returns. Each call adds up the present lines afresh, so no stored total
        // can fall behind them.
        const auto shipped = [this](Decimal trade::kinds::PackedTotals::*part) {
            return [this, part](Entry&) -> Value {
                return trade::kinds::shippedTotals({items.begin(), items.end()}).*part;
            };
        };
        const bool priced = seesPrices();
        return beside({
            computed(numberColumn("totnw", 12, 3), "總淨重", shipped(&trade::kinds::PackedTotals::net)).readOnly(),
            computed(numberColumn("totgw", 12, 3), "總毛重", shipped(&trade::kinds::PackedTotals::gross)).readOnly(),
            computed(numberColumn("totmeas", 12, 3), "總材積", shipped(&trade::kinds::PackedTotals::volume)).readOnly(),
            gap(),
            field(invoice::amount, "貨款小計").amount().readOnly().shownIf(priced),
            field(invoice::chaamt, "總計金額").amount().readOnly().shownIf(priced),
            field(invoice::oamount, "本幣小計").amount().readOnly().shownIf(priced),
        });
    }

    /// An export invoice bears no tax.
    void retax() override {}

    // Works the amounts out on a draft of the document, with the rules of the document's kind, and
    // carries the results back to the header. Every handler that changes something the amounts
    // depend on has to end here.
    void subtotal() override {
        trade::Document shown = draft();
        const int decimals = amountDecimals();
        // Lines without goods, such as one just begun, are taken out of the draft so that they do
        // not count. The remove_if only moves the kept lines to the front; the erase cuts off the
        // rest.
        shown.lines.erase(std::remove_if(shown.lines.begin(), shown.lines.end(),
                                         [](const Row& line) { return !trade::hasGoods(line); }),
                          shown.lines.end());
        kind.totals(session, shown, decimals);
        // Only these three columns go back, so anything else the reckoning sets in the draft does
        // not reach the header.
        for (const ColumnDef& column : {invoice::amount, invoice::chaamt, invoice::oamount})
            header().setValue(column.name, shown.header.value(column.name));
    }

    /// The order's customer, currency and rate, and what is still to ship of its lines.
    void copyOrder() {
        const QString number = get(invoice::salcno2);
        const auto order = store.first(from(salc::table).where(salc::salcno == number));
        // An empty number is refused whatever the store returned for it, so the order is used only
        // when a number was given and found.
        if (number.isEmpty() || !order)
            throw Refusal(refusals::noData);
        WorkTable lines = store.fetch(from(sitem::table).where(sitem::salcno == number).orderBy({sitem::line_no}));
        // Lines shipped in full or beyond are dropped: with 100 ordered, 40 shipped stays and 100
        // or 105 shipped goes. An order with nothing left is then refused like one without lines.
        lines.removeIf([](const Row& line) { return line[sitem::tradeqty] <= line[sitem::shipqty]; });
        if (lines.empty())
            throw Refusal(refusals::orderWithoutLines);
        // The question comes after the checks and before the first change, so a refused order
        // leaves the header and lines as they were.
        trade::confirmReplacing(*this, replaceQuestion);
        // Currency and rate are those agreed in the order, not the customer's or the currency
        // table's present ones.
        header().copyFrom(*order, {invoice::ctmno, invoice::curtype, invoice::exrate, invoice::salesno,
                                   invoice::payment, invoice::titleno});
        // Each line keeps only its open quantity: 100 ordered less 40 shipped brings in 60.
        for (Row& line : lines)
            line.set(sitem::tradeqty, line[sitem::tradeqty] - line[sitem::shipqty]);
        // The shipped quantity has done its work in the subtraction and belongs to the order, so
        // it is named as left out.
        bringInLines(lines, {sitem::shipqty});
    }

    // Brings in the slip's customer, currency, rate and salesperson and its lines in their full
    // quantities. Unlike copyOrder it subtracts nothing and does not take the terms of payment.
    void copySlip() {
        const QString number = get(invoice::tradeno);
        const auto slip = store.first(from(outp::table).where(outp::tradeno == number));
        if (number.isEmpty() || !slip)
            throw Refusal(refusals::noData);
        const WorkTable lines =
            store.fetch(from(opitem::table).where(opitem::tradeno == number).orderBy({opitem::line_no}));
        // A slip without lines gets the same refusal as one that does not exist, before anything
        // is replaced.
        if (lines.empty())
            throw Refusal(refusals::noData);
        trade::confirmReplacing(*this, replaceQuestion);
        header().copyFrom(*slip,
                          {invoice::ctmno, invoice::curtype, invoice::exrate, invoice::salesno, invoice::titleno});
        bringInLines(lines, {});
    }

    // The shared end of both copies: the new lines replace the old, and takeGoods completes each
    // where the source left a value blank. The list is taken by value because pkno is added to it
    // for either source.
    void bringInLines(const WorkTable& lines, std::vector<ColumnDef> leftOut) {
        leftOut.push_back(iitem::pkno);
        trade::bringIn(*this, lines,
                       {.lines = trade::Fill::Lines::replace,
                        .complete = [this](Row& line) { takeGoods(line); },
                        .leftOut = std::move(leftOut)});
        // Has to come last, since the amounts rest on the new lines and on the rate that the
        // caller has just copied into the header.
        subtotal();
    }
};

} // namespace

void registerInvoiceForm(FormRegistry& forms) {
    forms.add<InvoiceForm>("invoice");
}

} // namespace qnvex::salesdocs
