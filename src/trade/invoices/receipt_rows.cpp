// The rows of the two receipts: the invoice of a stored slip and the cashier's sale. They share the pages, the head
// rows, the continuation and the two rows of each line, and differ in what those rows say and in the foot.

#include "core/lookup/lookup.h"
#include "core/settings/operation.h"
#include "core/settings/system.h"
#include "platform/values/big5.h"
#include "schema/tables/company.h"
#include "schema/tables/goods.h"
#include "schema/tables/opitem.h"
#include "schema/tables/outp.h"
#include "trade/amounts/totals.h"
#include "trade/invoices/receipt.h"

namespace qnvex::trade::invoices {
namespace {

using HeadRows = std::function<std::array<QString, 3>(int page, int pages)>;
/// The name row and the price row of a line.
using LineRows = std::function<std::pair<QString, QString>(int index)>;

/// `left`, blanks, and `right` ending in the last column.
QString flushRight(const QString& left, const QString& right) {
    // The right part keeps its full width and the left gets what remains: with "1234T" on the
    // right, the left is cut or filled to 24 - 5 = 19 columns. max keeps that width from going
    // negative when the right part alone is wider than the row.
    return big5::padRight(left, std::max(0, rowWidth - big5::width(right))) + right;
}

ReceiptRow total(const QString& label, const Decimal& amount) {
    // "$" and eight digits take at most nine columns, which leaves fifteen for the label.
    return {RowKind::foot, flushRight(label, "$" + numberField(amount.rounded(0), 8))};
}

QString pageOf(int page, int pages) {
    return QString("頁:%1/%2").arg(page).arg(pages);
}

ReceiptRows compose(int lineCount, const HeadRows& head, const LineRows& line, const std::vector<ReceiptRow>& foot) {
    // The page count is fixed before any row is made, since every head shows it.
    ReceiptRows receipt{.rows = {}, .pages = pagesOf(lineCount)};
    auto& rows = receipt.rows;
    const auto addHead = [&](int page) {
        for (const QString& text : head(page, receipt.pages))
            rows.emplace_back(RowKind::head, text);
    };
    int page = 1;
    addHead(page);
    for (int index = 0; index < lineCount; ++index) {
        const auto [name, price] = line(index);
        rows.emplace_back(RowKind::name, name);
        rows.emplace_back(RowKind::price, price);
        // By position: line numbers may have gaps, and a name may say anything.
        if ((index + 1) % linesPerPage == 0 && page < receipt.pages) {
            rows.emplace_back(RowKind::continuation, QString(16, u' ') + "*續下頁*");
            // Three head rows, fourteen line rows, the continuation and these seven make 25, the
            // count on which pageEnd bases its feed; a change to one of them needs a change to the
            // others.
            rows.insert(rows.end(), 7, ReceiptRow::blank());
            addHead(++page);
        }
    }
    rows.insert(rows.end(), foot.begin(), foot.end());
    return receipt;
}

/// A print variable of the invoice, by its name in any case.
Value variable(const Report& invoice, const QString& name) {
    // The exact name is looked up first; the walk through the variables is only for a name written
    // in another case.
    if (const auto found = invoice.variables.find(name); found != invoice.variables.end())
        return found->second;
    for (const auto& [key, value] : invoice.variables)
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    return {};
}

Decimal amountOf(const Report& invoice, const QString& name) {
    return variable(invoice, name).toDecimal();
}

QString textOf(const Report& invoice, const QString& name) {
    return variable(invoice, name).toText().trimmed();
}

int decimalsOf(const Report& invoice, const QString& name, int otherwise) {
    const Value value = variable(invoice, name);
    // Only a missing value falls back: a 0 in the report is kept and prints whole numbers.
    return value.isNull() ? otherwise : int(value.toDecimal().toInt());
}

Value columnOf(const Row& row, const Name& name) {
    return row.has(name) ? row.value(name) : Value();
}

/// What ends a line's price row: its tax kind, by the goods' marks.
QString endCodeOf(Session& session, const QString& goodno) {
    // A number not found in goods gives a blank row, with neither mark set, and so ends as
    // taxable.
    const Row item = session.store.firstOrBlank(from(goods::table).where(goods::goodno == goodno));
    const auto& settings = session.settings;
    const bool custom = settings[setting::customInvoiceEndCodes];
    // Checked before zmark, so goods with both marks count as tax-free.
    if (item[goods::notaxmk] == 1)
        return custom ? settings[setting::taxFreeEndCode] : "*";
    if (item[goods::zmark] == 1)
        return custom ? settings[setting::zeroRatedEndCode] : "T";
    return custom ? settings[setting::taxableEndCode] : "T";
}

} // namespace

// Only the number of rows is wanted, so the company row and the layout are left empty.
int invoicePages(Session& session, const QString& slip, const PrintChoices& choices) {
    // The lines as the invoice gathers them, before its number is known.
    const Report invoice =
        invoiceOf(session, slip, Row(company::table), {.code = 9, .layout = {}, .rowsPerForm = 1}, choices);
    return pagesOf(invoice.rows.size());
}

ReceiptRows invoiceRows(Session& session, const Report& invoice) {
    std::vector<Row> lines;
    for (const Row& row : invoice.rows)
        if (columnOf(row, "rowtype").toDecimal().isZero())
            lines.push_back(row);
    // Counts the goods rows alone; it sets the pages, the loop and the fill below the foot.
    const int n = int(lines.size());

    const Date date = variable(invoice, "dTradedate").toDate();
    const QString warehouse = textOf(invoice, "cStno").left(2);
    // The second head row can be full: "統編:" 5, this number 8, " 人員:" 6 and the salesperson 5 make
    // 24 columns.
    const QString buyer = big5::padRight(textOf(invoice, "cIdno"), 8);
    const QString salesperson = textOf(invoice, "cSalesno").left(5);
    // With "序:" and a blank this takes 14 columns, leaving ten for the page, just enough for
    // "頁:100/120".
    const QString slip = big5::padRight(textOf(invoice, "cTradeno"), 10);
    const auto head = [&](int page, int pages) -> std::array<QString, 3> {
        // A continuation page shows the date as the clerk reads it.
        const QString day = page == 1 ? date.toDigits() : session.format(date);
        return {day + "  機:" + warehouse, "統編:" + buyer + " 人員:" + salesperson,
                "序:" + slip + " " + pageOf(page, pages)};
    };

    const int priceDecimals = decimalsOf(invoice, "cPridec", session.settings[setting::priceDecimals]);
    const int quantityDecimals = decimalsOf(invoice, "cQtydec", session.settings[setting::quantityDecimals]);
    // Grows with each call of line, so line must run exactly once for each index before the foot
    // is made.
    Decimal lineTotal;
    const auto line = [&](int index) -> std::pair<QString, QString> {
        const Row& row = lines[index];
        const QString goodno = columnOf(row, "goodno").toText();
        const QString name = row.has("goodname") ? row.value("goodname").toText()
                                                 : getfldname(session.store, goods::goodname, goods::goodno, goodno);
        // The price is shown without the line's tax: 105 with an stax of 5 prints as 100, and a
        // quantity of 3 then gives 300.
        const Decimal price = columnOf(row, "saleprice").toDecimal() - columnOf(row, "stax").toDecimal();
        const Decimal quantity = columnOf(row, "tradeqty").toDecimal();
        const Decimal amount = lineAmount(quantity, price, 0);
        lineTotal += amount;
        return {
            name.trimmed() + columnOf(row, "rem").toText().trimmed(),
            flushRight("$" + numberField(price, 6, priceDecimals) + "*" + numberField(quantity, 3, quantityDecimals),
                       numberField(amount, 7) + endCodeOf(session, goodno))};
    };
    // The line rows are made before the foot, which needs their total.
    std::vector<std::pair<QString, QString>> lineRows;
    for (int index = 0; index < n; ++index)
        lineRows.push_back(line(index));

    const Decimal amount = amountOf(invoice, "nAmount");
    const Decimal tax = amountOf(invoice, "nTax");
    const auto taxType = TaxType(int(amountOf(invoice, "nTaxmark").toInt()));
    std::vector<ReceiptRow> foot;
    if (taxType == TaxType::added) {
        foot.push_back(total("小計:", amount));
        foot.push_back(total("稅金:", tax));
    }
    foot.push_back(total("合計:", amountOf(invoice, "nTamount")));
    if (const Decimal levy = amountOf(invoice, "lnStaxamo"); levy > 0) {
        foot.push_back(total("健康捐:", levy));
        foot.push_back(total("總計:", levy + lineTotal));
    }
    if (session.settings[setting::taxByGoods]) {
        const Decimal invoiced = amountOf(invoice, "lnTaxamount");
        foot.push_back(total("發票金額:", invoiced));
        if (session.settings[setting::receiptInvoiceShowsTaxFree]) {
            const Decimal taxable = (invoiced - amountOf(invoice, "lnTaxamount0")).rounded(0);
            // Taken from the rounded amount, so that it belongs to the figure printed beside it.
            // The two labels and fields fill the row: 6 + 7 + 6 + 5 = 24 columns.
            const Decimal taxPart = containedTax(taxable, 0);
            // Seven and five columns, where eight and six would push the tax past the end of the row.
            foot.emplace_back(RowKind::foot, "應稅:$" + big5::padLeft(numberField(taxable, 7), 7) + "稅額:$" +
                                                 big5::padLeft(numberField(taxPart, 5), 5));
            // What the slip totals beyond the invoiced amount: 1500 less 1050 leaves 450. Rounding
            // waits until after the subtraction.
            const Decimal free = (amountOf(invoice, "lnTamount") - invoiced).rounded(0);
            foot.emplace_back(RowKind::foot, "免稅:$" + big5::padLeft(numberField(free, 8), 8));
        }
    }
    // These stand in for the "小計:" and "稅金:" rows that added tax has, so both foots are equally
    // long.
    if (taxType == TaxType::included)
        foot.insert(foot.end(), 2, ReceiptRow::blank());
    foot.insert(foot.end(), 5, ReceiptRow::blank());
    // Two rows for each goods line that the last page lacks: three lines get 2 * (7 - 3) = 8. With
    // 3 head rows, 6 line rows, a foot of 3 and the 5 blanks above, that page has 25 rows as well.
    if (n % linesPerPage != 0)
        foot.insert(foot.end(), 2 * (linesPerPage - n % linesPerPage), ReceiptRow::blank());

    return compose(
        n, head, [&](int index) { return lineRows[index]; }, foot);
}

ReceiptRows cashierRows(Session& session, const Row& header, const std::vector<Row>& lines,
                        const CashierTender& tender) {
    const QString date = header[outp::tradedate].toDigits();
    const QString time = big5::padRight(header[outp::tradetime], 5);
    const QString warehouse = big5::left(header[outp::stno], 2);
    const QString buyer = big5::padRight(header[outp::idno].trimmed(), 8);
    const QString cashier = big5::left(header[outp::salesno], 5);
    // Without the slip number, 14 blanks take the same width, 3 + 10 + 1, so the page stays in its
    // column.
    const QString slip =
        tender.showsSlipNumber ? "序:" + big5::padRight(header[outp::tradeno], 10) + " " : QString(14, u' ');
    const auto head = [&](int page, int pages) -> std::array<QString, 3> {
        return {date + " " + time + " 機:" + warehouse, "統編:" + buyer + " 人員:" + cashier,
                slip + pageOf(page, pages)};
    };

    const int priceDecimals = session.settings[setting::priceDecimals];
    const int quantityDecimals = session.settings[setting::quantityDecimals];
    const auto line = [&](int index) -> std::pair<QString, QString> {
        const Row& row = lines[index];
        const QString name = getfldname(session.store, goods::goodname, goods::goodno, row[opitem::goodno]);
        // A kind takes the first two columns and leaves 22 for the name; without one the name has
        // all 24.
        const QString kind = row[opitem::okind];
        const Decimal price = row[opitem::saleprice];
        const Decimal quantity = row[opitem::tradeqty];
        return {
            kind.isEmpty() ? big5::left(name, rowWidth) : big5::left(kind, 2) + big5::left(name, rowWidth - 2),
            flushRight("$" + numberField(price, 6, priceDecimals) + "*" + numberField(quantity, 3, quantityDecimals),
                       numberField(lineAmount(row, 0), 7) + "T")};
    };

    // The slip's total, tax included: cash less this is the change.
    const std::vector<ReceiptRow> foot{total("合計:", header[outp::amount] + header[outp::tax]),
                                       total(tender.card.trimmed().isEmpty() ? "現金:" : "刷卡:", tender.cash),
                                       total("找零:", tender.change)};
    // No blank rows fill the foot, so the last position follows the sale: one line gives 3 + 2 + 3
    // = 8 rows, and a set that feeds the form then sends 25 - 8 + 7 = 24.
    return compose(int(lines.size()), head, line, foot);
}

} // namespace qnvex::trade::invoices
