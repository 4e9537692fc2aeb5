/*
 * Turns a stored document into the rows and variables of a report, and holds the steps that
 * reshape it afterwards. slipReport comes first, since it adds the `money` and `sizes` columns
 * that foldSizes and hidePrices work on. The other steps change the rows or the report in place.
 * The first letter of a variable's name carries meaning between them: withholdMoney relies on the
 * `n` that variableOf gives to figures.
 */
#include "trade/print/slip_report.h"

#include "core/lookup/lookup.h"
#include "core/settings/printing.h"
#include "core/text/numbers.h"
#include "schema/tables/company.h"
#include "schema/tables/goods.h"
#include "schema/tables/sig.h"
#include "trade/amounts/totals.h"

namespace qnvex::trade {
namespace {

constexpr auto sizes = memoColumn("sizes");

// A text column `tradeno` becomes `cTradeno` and a date `tradedate` becomes `dTradedate`. Every
// kind other than text, memo and date gets `n`.
QString variableOf(const ColumnDef& column) {
    const QString name = column.name.toString();
    const bool isText = column.kind == Kind::text || column.kind == Kind::memo;
    return (isText ? "c" : column.kind == Kind::date ? "d" : "n") + name.left(1).toUpper() + name.mid(1);
}

// Where the header has no title column, or its title is blank or not on file, the variables stay
// unset.
void takeCompanyTitle(Store& store, const Row& header, Report& report) {
    if (!header.has(company::titleno.name) || header[company::titleno].isEmpty())
        return;
    if (const auto title = store.first(rowsWith({{company::titleno, header[company::titleno]}})))
        report.variables.insert({{"_xtitle", (*title)[company::titlename]},
                                 {"_xaddress", (*title)[company::addresss]},
                                 {"_xtel", (*title)[company::tel1]},
                                 {"_xfax", (*title)[company::fax1]}});
}

// Columns that the rows lack are skipped, so one list can serve the tables of different documents.
void zero(WorkTable& lines, std::initializer_list<Name> columns) {
    for (Row& line : lines)
        for (const Name& column : columns)
            if (line.has(column))
                line.setValue(column, 0);
}

} // namespace

Report slipReport(Session& session, const DocumentKind& kind, const Document& slip) {
    const int decimals = amountDecimals(session, kind.decimals, slip.header);
    // A document of one row has no lines of its own: its print arranges what it lists.
    Report report{
        .rows = WorkTable(Shape::of(kind.lines.table ? *kind.lines.table : *kind.table)).widened({lineMoney, sizes})};
    // Lines without a price column get an amount of 0, so later steps can read `money` on each of
    // them without asking.
    for (const Row& line : slip.lines)
        report.rows.append(line).set(lineMoney, line.has(common::saleprice.name) ? lineAmount(line, decimals) : 0);
    // Done before the report is returned, so that a print's own `complete` step does not see the
    // costs either.
    if (!session.seesCosts())
        zero(report.rows, {"cost", "gcost"});

    for (const ColumnDef& column : slip.header.shape()->columns())
        report.variables[variableOf(column)] = slip.header.value(column.name);
    // The `c` in these two names keeps them out of withholdMoney, which zeroes by the letter `n`;
    // hidePrices resets `cCapprice` itself.
    report.variables["cAmodec"] = decimals;
    if (slip.header.has(common::tax.name))
        report.variables["cCapprice"] = capprice(slip.header[common::amount] + slip.header[common::tax]);
    takeCompanyTitle(session.store, slip.header, report);
    return report;
}

QString footerText(Session& session, const QString& code) {
    const auto footer = session.store.first(rowsWith({{sig::signo, code}}));
    if (!footer || !session.settings[setting::footerChosenPerDocument])
        return {};
    QStringList lines;
    for (int line = 1; line <= (session.settings[setting::eightFooterLines] ? 8 : 3); ++line)
        lines << footer->value(QString("line_%1").arg(line)).toText();
    // Empty lines are dropped rather than printed: with the second of three empty, the first and
    // third follow each other directly.
    lines.removeAll(QString());
    return lines.join(u'\n');
}

void foldSizes(Store& store, WorkTable& lines) {
    WorkTable folded(lines.shape());
    // Maps group, colour and price to a row's position in `folded`. The price is part of the key,
    // so the same goods at two prices stay on two rows.
    std::map<std::tuple<QString, QString, Decimal>, int> places;
    for (const Row& line : lines) {
        const auto item = store.first(rowsWith({{goods::goodno, line[common::goodno]}}));
        // Goods that are not on file or belong to no group are copied unchanged, with `sizes` left
        // unset.
        if (!item || (*item)[goods::gitemno].isEmpty()) {
            folded.append(line);
            continue;
        }
        const Decimal price = line.has(common::saleprice.name) ? line[common::saleprice] : 0;
        const QString size = (*item)[goods::size] + "×" + line[common::tradeqty].toString();
        // folded.size() is the position that the next appended row will take, so a first line must
        // be appended right away for the stored position to be right.
        const auto [place, isFirst] =
            places.try_emplace({(*item)[goods::gitemno], (*item)[goods::color], price}, folded.size());
        if (isFirst) {
            folded.append(line).set(sizes, size);
            continue;
        }
        Row& first = folded[place->second];
        // Size S with 2 and size M with 3 become "S×2  M×3" with a quantity of 5 and the sum of
        // both amounts. The remaining columns keep the first line's values.
        first.set(sizes, first[sizes] + "  " + size);
        first.add(common::tradeqty, line[common::tradeqty]).add(lineMoney, line[lineMoney]);
    }
    lines = std::move(folded);
}

void renumber(WorkTable& lines) {
    for (int number = 0; Row & line : lines)
        line.set(common::line_no, ++number);
}

// With 7 rows on pages of 10, the mark becomes row 8 and two blank rows follow. A full page or an
// empty table gets nothing. `linesPerPage` must not be 0, as it is a divisor; the callers see to
// that.
void fillLastPage(WorkTable& lines, int linesPerPage) {
    if (lines.size() % linesPerPage != 0)
        lines.append().set(common::goodno, "***以下空白***");
    while (lines.size() % linesPerPage != 0)
        lines.append();
}

int fillBlocks(const Settings& settings, WorkTable& lines) {
    // A setting of 2 gives pages of 10 lines, so 23 rows are filled up to 30.
    const int linesPerPage = 5 * settings[setting::printFillBlocks];
    if (linesPerPage > 0 && !lines.empty())
        fillLastPage(lines, linesPerPage);
    return linesPerPage;
}

void hidePrices(Report& report) {
    report.showPrices = false;
    zero(report.rows, {common::saleprice.name, lineMoney.name});
    // Assigning by name also creates the variables where the header had no such column, so the
    // layout finds a 0 in either case.
    report.variables["nAmount"] = report.variables["nTax"] = 0;
    report.variables["cCapprice"] = capprice(0);
}

void withholdMoney(Report& report) {
    zero(report.rows, {"saleprice2", "orgsaleprice", "osaleprice", "wsaleprice", "wkprice", "gamount", "discrate",
                       "stax", "cost", "gcost"});
    // Every variable beginning with `n` is zeroed unless it is listed here. A new figure that
    // users without the price right are to see must be added to the list.
    const QStringList notMoney{"nTaxmark", "nExrate", "nTotqty"};
    for (auto& [name, value] : report.variables)
        if (name.startsWith(u'n') && !notMoney.contains(name))
            value = 0;
}

} // namespace qnvex::trade
