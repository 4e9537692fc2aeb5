/*
 * Makes the printable reports of invoices, singly or in batches read ahead. For a batch, read
 * gathers the lines, buyers, orders and salespeople of many slips in a few queries, and readAhead
 * merges them into the maker's maps. The call operator then builds one slip's report from those
 * maps and asks the store for what they lack. Between batches forget empties the maps, but keeps
 * the goods already read. As an invoice may also be printed with nothing read ahead, both ways
 * have to give the same rows and values.
 */
#include "trade/invoices/invoices.h"

#include "core/lookup/lookup.h"
#include "core/settings/report_formats.h"
#include "core/settings/system.h"
#include "core/text/numbers.h"
#include "platform/values/text.h"
#include "schema/tables/company.h"
#include "schema/tables/ctm.h"
#include "schema/tables/goods.h"
#include "schema/tables/opitem.h"
#include "schema/tables/outp.h"
#include "schema/tables/salc.h"
#include "schema/tables/sales.h"
#include "trade/amounts/totals.h"

#include <unordered_map>

// What an invoice layout reads: the slip's lines as rows, and the values of the invoice as named variables.

namespace qnvex::trade::invoices {
namespace {

using namespace Qt::StringLiterals;

constexpr auto goodname = textColumn("goodname", 40);
// The code that lines are summed by on an invoice; several goods may share one.
constexpr auto rgoodno = textColumn("rgoodno", 20);
// Blank on the slip's own lines; fill marks the rows that it adds with it.
constexpr auto rowtype = numberColumn("rowtype", 1, 0);
constexpr auto accname = textColumn("accname", 2);
// This name hides the function of the same name in the enclosing namespace, so calls of that one
// are written trade::lineAmount.
constexpr auto lineAmount = numberColumn("saleprice2", 20, 4);
/// What an invoice's rows hold beside its slip's lines.
const std::vector<ColumnDef> invoiceColumns{rowtype, accname};

const QString noMore = "     ----- 以下空白 -----";

// What the print values take of the slip and of its customer: their rows are wide, and a run reads one of each per
// invoice.
const std::vector<Selected> printedHeader{
    outp::tradeno, outp::recpno,   outp::tradedate, outp::tradetime, outp::ctmno,      outp::idno,     outp::addresss,
    outp::salesno, outp::stno,     outp::amount,    outp::tax,       outp::tamount,    outp::taxmark,  outp::curtype,
    outp::exrate,  outp::moneypay, outp::monthsec,  outp::sender,    outp::payment,    outp::sendtype, outp::remark,
    outp::cashpay, outp::retcash,  outp::staxamo,   outp::taxamount, outp::taxamount0, outp::crdno};
// Both the batch read and the single read of a customer select these, so a value that the
// variables newly take of the buyer has to be added here.
const std::vector<Selected> buyerColumns{ctm::ctmname,  ctm::ctmnamer, ctm::ctmidno,   ctm::idno, ctm::areano,
                                         ctm::addressr, ctm::addressc, ctm::attention, ctm::tel1, ctm::fax1};

/// The lines of any slip, with their goods' names in the same read where `named`, else blank in their place, which the
/// store does not bring; the rows as read are the invoice's.
Query linesOf(const Format& format, bool named) {
    // Both forms must bring the same columns in the same order: read puts the values of the
    // unnamed form under the shape of the named one. That is why the names' places are held by
    // NULL instead of being left out.
    Query lines = named ? from(opitem::table)
                              .leftJoin(goods::table, goods::goodno == opitem::goodno)
                              .alsoSelect({{goodname, goods::goodname}, {rgoodno, goods::rgoodno}})
                        : from(opitem::table).alsoSelect({{goodname, Term(Sql{"NULL"})}, {rgoodno, Term(Sql{"NULL"})}});
    // The lines of a slip come together and in their printed order, and the row id settles lines
    // of equal number. Reading ahead relies on this to know a slip's first line.
    lines = lines.orderBy({opitem::tradeno, opitem::line_no, rowId(opitem::table)});
    if (format.reads) {
        // What the invoice works out of its lines, beside what the layout prints of them.
        static const Name workedOut[] = {opitem::tradeno.name,  opitem::line_no.name,   opitem::goodno.name,
                                         opitem::tradeqty.name, opitem::saleprice.name, opitem::salcno.name,
                                         goodname.name,         rgoodno.name,           lineAmount.name};
        // The layout's names are looked up in lower case. A column that the code below newly reads
        // must join the list above, or it is not brought for a layout that does not print it.
        lines = lines.selectOnly([&](const ColumnDef& column) {
            return format.reads->contains(column.name.toString().toLower()) ||
                   std::ranges::find(workedOut, column.name) != std::end(workedOut);
        });
    }
    // The columns of the invoice's own rows come blank with each line, which is read as the invoice's row at once.
    std::vector<Selected> blanks;
    // These are added after the narrowing above, which would otherwise drop them for a layout that
    // does not name them.
    for (const ColumnDef& column : invoiceColumns)
        blanks.emplace_back(column, Term(Sql{"NULL"}));
    return lines.alsoSelect(std::move(blanks));
}

/// One line per invoice goods code, in code order, priced at the mean of its amounts. Gives what the lines now add
/// up to.
Decimal sumByInvoiceGoods(Session& session, WorkTable& rows, const Decimals& decimals) {
    // Lines whose goods carry no invoice code are summed together under this one from the
    // settings.
    const QString general = session.settings[setting::defaultInvoiceGoods];
    std::map<QString, Row> byCode;
    for (Row& row : rows) {
        const QString code = row[rgoodno].isEmpty() ? general : row[rgoodno];
        const Decimal amount = trade::lineAmount(row, decimals.amount);
        // The first line of a code lends its whole row to the sum, its order number included;
        // later lines add only their quantity and amount.
        auto [place, isFirst] = byCode.try_emplace(code, row);
        Row& summed = place->second;
        if (isFirst) {
            summed.set(opitem::goodno, code)
                .set(goodname, getfldname(session.store, goods::goodname, goods::goodno, code))
                .set(lineAmount, amount);
            continue;
        }
        summed.add(opitem::tradeqty, row[opitem::tradeqty]).add(lineAmount, amount);
    }
    WorkTable summedRows(rows.shape());
    Decimal total;
    for (auto& [code, row] : byCode) {
        const Decimal quantity = row[opitem::tradeqty];
        // Quantities 2 and 1 with amounts 70 and 30 give 100 / 3, so 33.33 at two decimals. A
        // quantity of zero, as when a line and its reversal cancel out, gets a price of zero
        // instead of a division by zero.
        row.set(opitem::saleprice,
                quantity.isZero() ? Decimal() : (row[lineAmount] / quantity).rounded(decimals.price));
        // The amount is taken again from the row with its rounded price, so the total can differ a
        // little from the sum of the lines before.
        total += trade::lineAmount(row, decimals.amount);
        summedRows.append(row);
    }
    rows = std::move(summedRows);
    return total;
}

// Fills the last form up to its full number of rows. With 8 to a form, 10 lines get the closing
// words and 5 blank rows, which makes 16. A form that is just full gets nothing, not even the
// closing words, and neither does an invoice without lines.
void fill(WorkTable& rows, int perForm) {
    if (perForm <= 1 || rows.size() % perForm == 0)
        return;
    rows.append().set(rowtype, int(RowType::filler)).set(goodname, noMore);
    while (rows.size() % perForm != 0)
        rows.append().set(rowtype, int(RowType::filler));
}

// Without leading zeros, so May is "5" here, while the eight-digit trade date has "05".
QString dayText(int value) {
    return QString::number(value);
}

} // namespace

// The shape is taken from the query with names, so that query has to be declared before the shape
// in the class: members are initialized in the order of their declaration.
InvoiceMaker::InvoiceMaker(Session& session, const Row& company, const Format& format, const PrintChoices& choices)
    : session_(session), company_(company), format_(format), choices_(choices),
      header_(from(outp::table).select(printedHeader)), linesQuery_(linesOf(format, true)),
      unnamedLines_(linesOf(format, false)), rowsShape_(linesQuery_.shape()) {}

Report invoiceOf(Session& session, const QString& slip, const Row& company, const Format& format,
                 const PrintChoices& choices) {
    // A maker for this slip alone has nothing read ahead, so the values come straight from the
    // store.
    return InvoiceMaker(session, company, format, choices)(slip);
}

// Makes the next print of a slip read it anew. The goods stay, since read fills them and asks only
// for codes that they lack; a goods name thus remains as first read for as long as the maker
// lives.
void InvoiceMaker::forget() {
    salesNames_.clear();
    headers_.clear();
    lines_.clear();
    buyers_.clear();
    orders_.clear();
}

// A caller that reads the headers itself has to select these, because the report takes its values
// from the headers it was given and does not read them again.
const std::vector<Selected>& InvoiceMaker::headerColumns() {
    return printedHeader;
}

// The headers that are found decide what is read further; a number without a slip leaves no entry
// behind.
void InvoiceMaker::readAhead(const QStringList& slips) {
    QStringList numbers;
    for (const QString& slip : slips)
        numbers << slip.trimmed();
    std::vector<Row> headers;
    session_.store.forEach(header_.where(oneOf(outp::tradeno, numbers)),
                           [&](const Row& header) { headers.push_back(header); });
    readAhead(headers);
}

void InvoiceMaker::readAhead(std::span<const Row> headers) {
    readAhead(headers, read(session_.store, headers));
}

// Asks the store that it is given, not the session's, and leaves its finds in the Reading. Of the
// maker's maps it changes only the goods, and the merging and printing leave those alone; keep it
// so, since a reading may run ahead of the printing.
InvoiceMaker::Reading InvoiceMaker::read(Store& store, std::span<const Row> headers) {
    Reading reading;
    QStringList slips, customers, orders, salespeople;
    for (const Row& header : headers) {
        slips << header[outp::tradeno];
        customers << withoutTrailingBlanks(header[outp::ctmno]);
        // Every batch's, since a run forgets them with each batch that it has printed, and a reading beside runs ahead
        // of that: one row a salesperson.
        salespeople << header[outp::salesno];
    }
    if (slips.isEmpty())
        return reading;
    slips.removeDuplicates();
    salespeople.removeDuplicates();
    // Each line is read as the invoice's row, which each invoice of the slip shares. The goods' names come in a read
    // of their own, where the server had joined every goods item to the lines of each batch.
    QStringList goodsCodes; // that no batch before has named
    // The goods' names are still blank in these rows and are set further down, once the codes of
    // the whole batch are known.
    store.forEach(unnamedLines_.where(oneOf(opitem::tradeno, slips)), [&](const Row& line) {
        std::vector<Row>& own = reading.lines[line[opitem::tradeno]];
        // Only the first line's order is wanted, as the invoice prints one customer order number.
        // The test has to come before the line is added, while the slip's list is still empty.
        if (own.empty() && !line[opitem::salcno].isEmpty())
            orders << line[opitem::salcno];
        // The values are taken over by position, which holds because both line queries select
        // alike.
        own.emplace_back(rowsShape_, line.values(), line.id());
        if (!goods_.contains(line[opitem::goodno]))
            goodsCodes << line[opitem::goodno];
    });
    goodsCodes.removeDuplicates();
    // As the join finds them: by the code as it stands, the first goods item of it in stored order.
    if (!goodsCodes.isEmpty()) {
        // Of several goods items with one code, the first in stored order stays, because
        // try_emplace leaves an entry that is there.
        store.forEach(from(goods::table)
                          .select({goods::goodno, goods::goodname, goods::rgoodno})
                          .where(oneOf(goods::goodno, goodsCodes))
                          .orderBy({rowId(goods::table)}),
                      [&](const Row& item) { goods_.try_emplace(item[goods::goodno], item); });
        // Codes without a goods item are noted as such, so that later batches do not ask for them
        // again.
        for (const QString& code : goodsCodes)
            goods_.try_emplace(code, std::nullopt);
    }
    // A line whose code has no goods item keeps its blanks, as the left join of the single read
    // would leave them.
    for (auto& [slip, rows] : reading.lines)
        for (Row& row : rows)
            if (const auto item = goods_.find(row[opitem::goodno]); item != goods_.end() && item->second)
                row.set(goodname, (*item->second)[goods::goodname]).set(rgoodno, (*item->second)[goods::rgoodno]);
    const RowsWithKeys buyers(store, ctm::ctmno, buyerColumns, customers);
    // A customer who is not on file gets an empty entry, which tells the printing that the search
    // was made and spares it a second one.
    for (const QString& code : customers)
        reading.buyers.try_emplace(code, buyers.contains(code) ? std::optional(buyers[code]) : std::nullopt);
    if (!orders.isEmpty()) {
        const RowsWithKeys ordered(store, salc::salcno, {salc::ctmpo}, orders);
        for (const QString& order : orders)
            reading.orders.try_emplace(order, ordered[order][salc::ctmpo]);
    }
    if (!salespeople.isEmpty()) {
        const RowsWithKeys named(store, sales::salesno, {sales::salesname}, salespeople);
        for (const QString& code : salespeople)
            reading.salesNames.try_emplace(code, named[code][sales::salesname]);
    }
    return reading;
}

// What the maps already hold stays: a slip that comes twice keeps its first header and lines, and
// merge passes over keys that are there. The second time, try_emplace does not move the lines out
// either.
void InvoiceMaker::readAhead(std::span<const Row> headers, Reading reading) {
    for (const Row& header : headers) {
        headers_.try_emplace(header[outp::tradeno], header);
        const QString slip = header[outp::tradeno];
        // A slip without lines gets no entry here; the printing knows it by its header, which has
        // one.
        if (auto lines = reading.lines.find(slip); lines != reading.lines.end())
            lines_.try_emplace(slip, rowsShape_, std::move(lines->second));
    }
    buyers_.merge(reading.buyers);
    orders_.merge(reading.orders);
    salesNames_.merge(reading.salesNames);
}

// May be called for slips read ahead or not, and in any order; each part is looked for in the maps
// first and then in the store.
Report InvoiceMaker::operator()(const QString& slip) {
    Session& session = session_;
    const Row& company = company_;
    const Format& format = format_;
    const PrintChoices& choices = choices_;
    Store& store = session.store;
    const auto readHeader = headers_.find(slip.trimmed());
    const Row header = readHeader != headers_.end()
                           ? readHeader->second
                           : store.firstOrBlank(header_.where(outp::tradeno == slip.trimmed()));
    const QString customerCode = withoutTrailingBlanks(header[outp::ctmno]);
    const auto readBuyer = buyers_.find(customerCode);
    const auto customer = readBuyer != buyers_.end()
                              ? readBuyer->second
                              : store.first(rowsWith({{ctm::ctmno, header[outp::ctmno]}}).select(buyerColumns));
    // Without a customer on file the buyer is a blank row, so the variables below can be filled
    // without a test for each.
    const Row buyer = customer ? *customer : Row(ctm::table);
    Decimals decimals = session.decimals();
    const auto readLines = lines_.find(header[outp::tradeno]);
    // The rows are a copy of those read ahead, so the summing and filling below leave the maker's
    // own as they were. A header read ahead without lines means that the slip has none, and the
    // store is not asked again; only a slip not read ahead is fetched.
    Report report{.layout = format.layout,
                  .rows = readLines != lines_.end() ? readLines->second
                          : readHeader != headers_.end()
                              ? WorkTable(rowsShape_)
                              : store.fetch(linesQuery_.where(opitem::tradeno == header[outp::tradeno]))};

    // The total is worked out here of amount and tax; the slip's own total column goes to the
    // layout separately, as lnTamount.
    const Decimal amount = header[outp::amount], tamount = amount + header[outp::tax];
    Decimal tax = header[outp::tax];
    // The tax takes up what the rounded mean prices shift, so that lines and tax still meet the
    // total: with 1,000 and a tax of 50, lines that now add up to 998 leave a tax of 52.
    if (choices.sumByInvoiceGoods)
        tax = tamount - sumByInvoiceGoods(session, report.rows, decimals);
    // This has to follow the summing, which would take the blank rows for lines without an invoice
    // code and add them to the general one.
    fill(report.rows, format.rowsPerForm);

    // While the slip has no invoice number, its check code is left blank too.
    const QString recpno = header[outp::recpno];
    const Date date = header[outp::tradedate];
    // Only lcYear follows the date style; lcTradedate keeps the calendar year.
    const int year = session.dateStyle() == DateStyle::era ? date.year() - Date::eraOffset : date.year();
    // The choice between name and title reaches cCtmname alone; lcCtmname is the customer's name
    // either way.
    QString buyerName = buyer[ctm::ctmname];
    if (choices.buyerIsTitle && !buyer[ctm::ctmnamer].isEmpty())
        buyerName = buyer[ctm::ctmnamer];
    // The slip's own tax number stands first, also when its customer is not on file.
    QString idno = header[outp::idno];
    // The buyer's number under the title is taken only where it is filled, else the customer's
    // general one. The result goes to cIdno, while lcIdno shows just what the slip itself holds.
    if (idno.isEmpty() && customer)
        idno = choices.buyerIsTitle && !buyer[ctm::ctmidno].isEmpty() ? buyer[ctm::ctmidno] : buyer[ctm::idno];
    const QString salesno = header[outp::salesno];
    // A name looked up here is kept for the slips that follow, until forget.
    auto salesName = salesNames_.find(salesno);
    if (salesName == salesNames_.end())
        salesName =
            salesNames_.emplace(salesno, getfldname(store, sales::salesname, sales::salesno, Value(salesno))).first;
    // After summing, the first row is that of the lowest invoice code, and its order may not be
    // the one read ahead for the slip; the variable below then looks it up in the store.
    const QString firstOrder = report.rows.empty() ? QString() : report.rows[0][opitem::salcno];

    // One numeral for each of the last eight digits of the total rounded to whole units, the ten
    // millions first: 12345 becomes 00012345, so cGtamo1 to cGtamo3 are 零 and cGtamo8 is 伍.
    const std::array<QString, 8> capitals = capitalDigits(tamount);
    // When the company is not to be shown, its values are blank but their names remain, so a
    // layout that reads them still finds them.
    const bool shows = choices.showsCompany;
    // In the order of their names, which the map takes each at its end; the names are the layouts' own.
    report.variables = {
        {u"cAddressc"_s, buyer[ctm::addressc]},
        {u"cAddressr"_s, buyer[ctm::addressr]},
        {u"cAddresss"_s, header[outp::addresss]},
        {u"cAmodec"_s, decimals.amount},
        {u"cAreano"_s, buyer[ctm::areano]},
        {u"cAttention"_s, buyer[ctm::attention]},
        {u"cCapprice"_s, capprice(tamount)},
        {u"cChkrecpno"_s, recpno.isEmpty() ? QString() : checkCode(session, company[company::chkrpno], recpno)},
        {u"cCtmname"_s, buyerName},
        {u"cCtmno"_s, header[outp::ctmno]},
        {u"cCtmpo"_s, firstOrder.isEmpty()           ? QString()
                      : orders_.contains(firstOrder) ? orders_[firstOrder]
                                                     : getfldname(store, salc::ctmpo, salc::salcno, firstOrder)},
        {u"cCurtype"_s, header[outp::curtype]},
        {u"cFax"_s, buyer[ctm::fax1]},
        {u"cGtamo1"_s, capitals[0]},
        {u"cGtamo2"_s, capitals[1]},
        {u"cGtamo3"_s, capitals[2]},
        {u"cGtamo4"_s, capitals[3]},
        {u"cGtamo5"_s, capitals[4]},
        {u"cGtamo6"_s, capitals[5]},
        {u"cGtamo7"_s, capitals[6]},
        {u"cGtamo8"_s, capitals[7]},
        {u"cIdno"_s, idno},
        {u"cMonthsec"_s, header[outp::monthsec]},
        {u"cNowFax1"_s, shows ? company[company::fax1] : QString()},
        {u"cNowaddresss"_s, shows ? company[company::addresss] : QString()},
        {u"cNowidno"_s, shows ? company[company::idno] : QString()},
        {u"cNowtel1"_s, shows ? company[company::tel1] : QString()},
        {u"cNowtitlename"_s, shows ? company[company::titlename] : QString()},
        {u"cPayment"_s, header[outp::payment]},
        {u"cPridec"_s, decimals.price},
        {u"cQtydec"_s, decimals.quantity},
        {u"cRecpno"_s, recpno},
        {u"cRemark"_s, header[outp::remark]},
        {u"cSalesname"_s, salesName->second},
        {u"cSalesno"_s, header[outp::salesno]},
        {u"cSender"_s, header[outp::sender]},
        {u"cSendtype"_s, header[outp::sendtype]},
        {u"cStno"_s, header[outp::stno]},
        {u"cTel"_s, buyer[ctm::tel1]},
        {u"cTradeno"_s, header[outp::tradeno]},
        {u"dTradedate"_s, date},
        {u"lcCrdno"_s, header[outp::crdno].trimmed()},
        {u"lcCtmname"_s, buyer[ctm::ctmname]},
        {u"lcCtmno"_s, header[outp::ctmno]},
        {u"lcDay"_s, date.isEmpty() ? QString() : dayText(date.day())},
        {u"lcIdno"_s, header[outp::idno]},
        {u"lcMno"_s, header[outp::stno]},
        {u"lcMon"_s, date.isEmpty() ? QString() : dayText(date.month())},
        {u"lcSalesno"_s, header[outp::salesno]},
        {u"lcTradedate"_s, date.isEmpty()
                               ? QString()
                               : zeroFilled(date.year(), 4) + zeroFilled(date.month(), 2) + zeroFilled(date.day(), 2)},
        {u"lcTradeno"_s, header[outp::tradeno]},
        {u"lcTradetime"_s, header[outp::tradetime]},
        {u"lcYear"_s, date.isEmpty() ? QString() : dayText(year)},
        {u"lnCashpay"_s, header[outp::cashpay]},
        {u"lnPh"_s, 0},
        {u"lnRetpay"_s, header[outp::retcash]},
        {u"lnStaxamo"_s, header[outp::staxamo]},
        {u"lnTamount"_s, header[outp::tamount]},
        {u"lnTaxamount"_s, header[outp::taxamount]},
        {u"lnTaxamount0"_s, header[outp::taxamount0]},
        {u"lnTaxmark"_s, header[outp::taxmark]},
        {u"lnType"_s, 1},
        {u"nAmount"_s, amount},
        {u"nExrate"_s, header[outp::exrate]},
        {u"nMoneypay"_s, header[outp::moneypay]},
        {u"nRecLineno"_s, format.rowsPerForm},
        {u"nTamount"_s, tamount},
        {u"nTax"_s, tax},
        {u"nTaxmark"_s, header[outp::taxmark]},
        {u"nTotpage"_s, -1}};
    return report;
}

} // namespace qnvex::trade::invoices
