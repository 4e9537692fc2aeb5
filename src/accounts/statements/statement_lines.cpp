/*
 * Builds the lines of a customer's statement and turns them into a report, either line by line or
 * as a matrix of sizes and colours. statementLineTable comes first: it reads the lines of the
 * documents already found and adds invoice numbers. Its table then goes to lineStatement, which
 * adds weights, amounts and summaries, or to sizeColourStatement, which spreads quantities over
 * size columns. Each line repeats its document's figures, so several steps clear the repeats where
 * rows are summed. The steps depend on their order, because later ones read columns that earlier
 * ones fill.
 */
#include "accounts/statements/statement_lines.h"

#include "accounts/refusals.h"
#include "core/lookup/currency.h"
#include "core/settings/prices.h"
#include "core/settings/printing.h"
#include "core/settings/report_formats.h"
#include "core/settings/sizes_and_colours.h"
#include "core/settings/system.h"
#include "platform/values/big5.h"
#include "schema/tables/bitem.h"
#include "schema/tables/goods.h"
#include "schema/tables/opitem.h"
#include "schema/tables/outp.h"
#include "trade/amounts/totals.h"

#include <map>

namespace qnvex::accounts {
namespace {

using namespace trade;

// This column is not in the documents, where the number is `recpno`; statementLineTable copies it
// over.
constexpr auto invoiceNumber = textColumn("recpno1", 10);
constexpr auto lineWeight = numberColumn("tgw", 13, 3);
constexpr auto unitWeight = numberColumn("gw", 12, 3);
constexpr auto homeAmount = numberColumn("tgamo", 15, 4);
constexpr auto category = textColumn("kindno", 25);

constexpr int sizeColumns = 14;

bool isReturn(const Row& line) {
    return line[outp::clsmark] == "a";
}

/// The document's figures that each of its lines repeats.
const std::vector<ColumnDef> documentFigures{outp::tax,      outp::tamount, outp::moneypay, outp::discount,
                                             outp::otamount, outp::otax,    outp::oamount};

// Puts the components of each line's item below the line, one level deep: a component's own
// components are not looked up.
void addComponents(Session& session, WorkTable& lines) {
    const int quantityDecimals = session.decimals().quantity;
    WorkTable with(lines.shape());
    for (const Row& line : lines) {
        with.append(line);
        for (const Row& component : session.store.fetch(
                 from(bitem::table).where(bitem::prodno == line[opitem::goodno]).orderBy({bitem::line_no}))) {
            Row& row = with.append();
            // The copied keys let the component sort with its document and keep its mark as a slip
            // or a return. The price is not copied, as the parent line already has it.
            row.copyFrom(line, {opitem::tradeno, outp::clsmark, opitem::tradedate, outp::taxmark, opitem::ctmno,
                                opitem::exrate});
            // The document's figures are repeated here too, so whichever row of the document is
            // read carries them.
            for (const ColumnDef& figure : documentFigures)
                row.setValue(figure.name, line.value(figure.name));
            // The component's quantity is that of one unit times the quantity sold: 2 per unit on
            // a line of 5 gives 10.
            row.set(opitem::goodno, component[bitem::goodno])
                .set(opitem::tradeqty, (component[bitem::bomqty] * line[opitem::tradeqty]).rounded(quantityDecimals));
        }
    }
    lines = std::move(with);
}

/// A report file or an export sums its rows, so only the last row of each document keeps the document's figures.
void keepFiguresOnce(WorkTable& lines) {
    // Only neighbours are compared, so the rows of a document must stand together. With a tax of
    // 50 on a document of three rows, the rows end up with 0, 0 and 50. An empty table passes the
    // loop untouched.
    for (int index = 0; index + 1 < lines.size(); ++index)
        if (lines[index][opitem::tradeno] == lines[index + 1][opitem::tradeno])
            for (const ColumnDef& figure : documentFigures)
                lines[index].set(figure, Decimal());
}

void weigh(Session& session, WorkTable& lines) {
    // Each item is read once for the table. An item that is not on file is remembered too, as an
    // empty entry, so it is not asked for again.
    std::map<QString, std::optional<Row>> goodsOf;
    const int decimals = session.decimals().amount;
    for (Row& line : lines) {
        const QString code = line[opitem::goodno];
        auto found = goodsOf.find(code);
        if (found == goodsOf.end())
            found =
                goodsOf
                    .emplace(code,
                             session.store.first(
                                 from(goods::table).select({goods::gw, goods::kindno}).where(goods::goodno == code)))
                    .first;
        const std::optional<Row>& item = found->second;
        const int sign = isReturn(line) ? -1 : 1;
        // The unit weight must be set before the line weight, which reads it back from the line.
        // An unknown item weighs nothing and has a blank category.
        line.set(unitWeight, item ? (*item)[goods::gw] : Decimal());
        line.set(category, item ? (*item)[goods::kindno] : QString());
        // The weight is rounded before the sign is applied: a return of 3 at 1.25 gives 3.75 and
        // is stored as -3.75.
        line.set(lineWeight, sign * (line[opitem::tradeqty] * line[unitWeight]).rounded(2));
        // The amount is computed at the line's exchange rate and stays unsigned until it is
        // stored, so slips and returns are rounded alike.
        Decimal amount = lineAmount(line, decimals, opitem::saleprice, rateOf(line));
        // Halves away from zero, so that a return takes back exactly what its sale counted.
        if (TaxType(line[outp::taxmark]) == TaxType::included)
            amount = netOfIncluded(amount, 0);
        line.set(homeAmount, sign * amount);
    }
}

// Sums weight and amount per category, so weigh must have run before. Option 1 groups by the
// item's category on file; a higher option groups by the start of the item number.
QString categorySummary(Session& session, WorkTable& lines, int option) {
    // The prefix is one shorter than the option: with option 4, item ABC123 falls under ABC. It
    // replaces the category in the rows themselves, so the report's lines carry it too.
    if (option > 1)
        for (Row& line : lines)
            line.set(category, big5::left(line[opitem::goodno], option - 1));
    std::map<QString, std::pair<Decimal, Decimal>, big5::Less> groups;
    for (const Row& line : lines) {
        auto& [weight, amount] = groups[line[category]];
        weight += line[lineWeight];
        amount += line[homeAmount];
    }
    const int decimals = session.decimals().amount;
    QString text;
    // Returns are already negative in the sums. Each group ends with a carriage return, which
    // makes the text one line per group.
    for (const auto& [key, sums] : groups)
        text += "類別 " + (option > 1 ? key : big5::padRight(key, category.width)) +
                " 重量總計:" + big5::padLeft(sums.first.toFixed(2), 9) +
                "金額總計:" + big5::padLeft(sums.second.toFixed(decimals), 13) + "\r";
    return text;
}

// Sums the amounts per discount rate, in rising order of rate. The option also sets the decimals
// of the rate, one fewer than its own value.
QString discountSummary(Session& session, const WorkTable& lines, int option) {
    std::map<Decimal, Decimal> groups;
    for (const Row& line : lines)
        groups[line[opitem::discrate]] += line[homeAmount];
    const int decimals = session.decimals().amount;
    QString text;
    for (const auto& [rate, amount] : groups) {
        // With option 2 a rate of 85 is written 85.0%. A rate of zero is left blank, but its
        // amount is still listed.
        const QString written = rate.isZero() ? QString() : big5::left(rate.toFixed(option - 1).trimmed() + "%", 10);
        text += big5::padRight("折數:" + written, 15) + "金額:" + amount.toFixed(decimals).trimmed() + "\r";
    }
    return text;
}

/// The terms of a quantity's expression, written with their own decimals.
void writeExpressions(Session& session, WorkTable& lines) {
    // The two arrays and the setting's decimals go by the same index, so their order must stay in
    // step: nA is `pquan1` and nE is `pqty4`.
    static const Column<Decimal> terms[] = {opitem::pquan1, opitem::pquan2, opitem::pqty1, opitem::pqty2,
                                            opitem::pqty4};
    static const char* names[] = {"nA", "nB", "nC", "nD", "nE"};
    for (Row& line : lines) {
        QString expression = line[opitem::calfun];
        if (expression.trimmed().isEmpty())
            continue;
        // With terms 2 and 3.5, at 0 and 1 decimals, nA*nB becomes 2*3.5. What is put in is a
        // number, so a later name cannot match inside it.
        for (int term = 0; term < 5; ++term)
            expression.replace(
                names[term],
                line[terms[term]].toFixed(session.settings[setting::quantityTermDecimals[term]]).trimmed());
        line.set(opitem::calfun, expression);
    }
}

// Brings the rows of a document together, as keepFiguresOnce needs.
void sortLines(WorkTable& lines) {
    lines.sort({opitem::tradedate, opitem::tradeno, outp::clsmark});
}

/// The size-and-colour matrix: a line's item, colour and size, and its quantity in the column of its size.
namespace matrix {

constexpr auto item = textColumn("itemno", 10);
constexpr auto size = textColumn("msize", 6);
constexpr auto itemColour = textColumn("citemno", 15);
constexpr auto colour = textColumn("mcolor", 10);
constexpr auto sizeText = textColumn("msize2", 6);

Column<Decimal> quantityIn(int column) {
    return numberColumn(Name("sizeq" + QString::number(column)), 13, 3);
}

QString separatorOf(Session& session) {
    const QString separator = session.settings[setting::sizeCodeSeparator];
    // Only the first character counts; a blank setting or one that starts with 0 gives a hyphen.
    return separator.isEmpty() || separator.left(1) == "0" ? "-" : separator.left(1);
}

// Lays out the matrix's rows, with `sizeq1` to `sizeq14` for the quantities. split fills the
// columns that the lines share by copying, so a figure that the layout needs from a line must be
// listed here.
WorkTable empty() {
    std::vector<ColumnDef> columns{
        opitem::goodno, opitem::tradeqty, opitem::saleprice, textColumn("goodname", 60), item, size};
    for (int column = 1; column <= sizeColumns; ++column)
        columns.push_back(quantityIn(column));
    for (int column = 1; column <= sizeColumns; ++column)
        columns.push_back(textColumn(Name("size" + QString::number(column)), 6));
    columns.insert(columns.end(), {itemColour, colour, sizeText, textColumn("citemno2", 15)});
    for (int column = 1; column <= sizeColumns; ++column)
        columns.push_back(textColumn(Name("xsize" + QString::number(column)), 6));
    columns.insert(columns.end(), {outp::clsmark, textColumn("monthsec", 6), outp::tax, outp::taxmark, outp::tamount,
                                   outp::moneypay, outp::discount, outp::amount, integerColumn("paymark"),
                                   invoiceNumber, opitem::tradedate, opitem::tradeno, opitem::exrate, outp::tkindno});
    // The columns come from different tables; without their table they are plain columns of this
    // one.
    for (ColumnDef& column : columns)
        column.table = {};
    return WorkTable(columns);
}

/// Item, colour and size of each line; a code without both separators is all size.
WorkTable split(const WorkTable& lines, const QString& separator) {
    WorkTable rows = empty();
    for (const Row& line : lines) {
        Row& row = rows.append();
        row.copyFrom(line);
        const QString code = line[opitem::goodno].trimmed();
        const QStringList parts = code.split(separator);
        const QString itemPart = parts.size() > 1 ? parts[0].trimmed() : QString();
        const QString colourPart = parts.size() > 2 ? parts[1].trimmed() : QString();
        // With a hyphen, A100-RED-XL gives item A100, colour RED and size XL, and A100-RED-X-L
        // keeps X-L as the size. A100-RED has one separator: its item is A100, its colour is blank
        // and its size is the whole code.
        const QString sizePart = (parts.size() > 2 ? parts.mid(2).join(separator) : code).trimmed();
        row.set(item, itemPart).set(colour, colourPart).set(size, sizePart);
        row.set(itemColour, itemPart + separator + colourPart).set(sizeText, sizePart);
    }
    return rows;
}

/// The columns are the sizes in order; the fourteenth also takes every size after it, and then says so.
void spreadOverSizes(WorkTable& rows, std::map<QString, Value>& variables) {
    // The sizes sort as text and not by how large they are: L, M, S, XL.
    std::set<QString, big5::Less> sizes;
    for (const Row& row : rows)
        sizes.insert(row[sizeText]);
    QStringList headings(sizes.begin(), sizes.end());
    const bool crowded = headings.size() > sizeColumns;
    headings = headings.mid(0, sizeColumns);
    // All fourteen headings are set, blank where there is no size. With 16 sizes, `lcSize14` still
    // names the fourteenth, while `lcFs14` reads 其他.
    for (int column = 1; column <= sizeColumns; ++column) {
        const QString heading = column <= headings.size() ? headings[column - 1] : QString();
        variables["lcSize" + QString::number(column)] = heading;
        variables["lcFs" + QString::number(column)] = crowded && column == sizeColumns ? "其他" : heading;
    }
    for (Row& row : rows) {
        const int at =
            int(headings.indexOf(row[size]) >= 0 ? headings.indexOf(row[size]) : headings.indexOf(row[sizeText]));
        // A size beyond the headings is not found and goes to the last column. Each row fills just
        // one quantity column, which lets grouped add rows up column by column.
        row.set(quantityIn(at >= 0 ? at + 1 : sizeColumns), row[opitem::tradeqty]);
    }
}

/// A row per document and item-and-colour, in that order; the first row of each document keeps its figures.
WorkTable grouped(const WorkTable& rows) {
    // Row numbers are sorted instead of rows, and the table passed in stays as it is.
    std::vector<int> order(rows.size());
    std::iota(order.begin(), order.end(), 0);
    const auto keyOf = [&](int index) {
        const Row& row = rows[index];
        // The document number is padded to ten characters, so that numbers of different lengths
        // cannot run into the item and colour behind them.
        return row[outp::clsmark] + row[opitem::tradeno].leftJustified(10) + row[itemColour];
    };
    // The sort is stable, so the first line entered leads its group, and its price and other
    // columns stand for the whole group.
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return big5::compare(keyOf(a), keyOf(b)) < 0; });
    WorkTable result(rows.shape());
    QString lastKey;
    for (int index : order) {
        const QString key = keyOf(index);
        if (result.empty() || key != lastKey) {
            result.append(rows[index]);
            lastKey = key;
            continue;
        }
        Row& row = result[result.size() - 1];
        // Only the size columns are added up; the rest stays as the leading line has it.
        for (int column = 1; column <= sizeColumns; ++column)
            row.add(quantityIn(column), rows[index][quantityIn(column)]);
    }
    // The rows of a document stand together after the sort. Its figures stay on the first of them,
    // unlike in keepFiguresOnce, which leaves them on the last.
    for (int index = result.size() - 1; index > 0; --index)
        if (result[index][opitem::tradeno] == result[index - 1][opitem::tradeno])
            for (const ColumnDef& figure : {outp::tax, outp::tamount, outp::moneypay, outp::discount})
                result[index].set(figure, Decimal());
    return result;
}

} // namespace matrix

} // namespace

namespace {

/// The columns that each line repeats of its document, or works out for itself.
std::vector<ColumnDef> lineHeader(const Session& session) {
    std::vector<ColumnDef> header{outp::clsmark,  outp::monthsec, outp::tax,     outp::taxmark,
                                  outp::tamount,  outp::tkindno,  outp::deptno,  outp::moneypay,
                                  outp::discount, outp::amount,   invoiceNumber, lineWeight,
                                  unitWeight,     homeAmount,     category,      outp::otamount};
    // The order in which the statement of settled slips has always had them.
    if (session.settings[setting::statementShowsSettled])
        header.insert(header.end(), {outp::otax, outp::oamount});
    else
        header.insert(header.end(), {outp::oamount, outp::otax});
    return header;
}

} // namespace

std::set<QString> documentsReadByLines(const Session& session) {
    std::set<QString> reads = namesOf(lineHeader(session));
    // The header has the invoice number only under the lines' own name, so the document's column
    // is added; statementLineTable reads it from there.
    reads.insert(outp::recpno.name.toString().toLower());
    return reads;
}

WorkTable statementLineTable(Session& session, const StatementOf& of, const StatementRules& rules,
                             const Statement& statement) {
    WorkTable lines = statementLines(session, customerStatements(), rules, of, statement, lineHeader(session));

    // Slips and returns are numbered apart in the key, so a slip and a return with the same number
    // each keep their own invoice.
    std::map<std::pair<bool, QString>, QString> invoices;
    for (const WorkTable* documents : {&statement.slips, &statement.returns})
        for (const Row& document : *documents)
            invoices[{isReturn(document), document[outp::tradeno]}] = document[outp::recpno];
    for (Row& line : lines) {
        line.set(invoiceNumber, invoices[{isReturn(line), line[opitem::tradeno]}]);
        // A return's amount is worked out again here, to the decimals of the line's currency; a
        // slip's amount stays as read.
        if (isReturn(line))
            line.set(opitem::gamount, lineAmount(line, getcurdec(session, line[opitem::curtype])));
    }
    sortLines(lines);
    return lines;
}

std::optional<Report> lineStatement(Session& session, WorkTable lines, const LineOptions& options) {
    const Settings& settings = session.settings;
    // The components come before the next two steps, because their rows repeat the document's
    // figures and need weights of their own.
    if (options.components)
        addComponents(session, lines);
    if (options.mode == OutputMode::file || options.mode == OutputMode::exportData)
        keepFiguresOnce(lines);
    // Both summaries below read the category, weight and amount that this step fills.
    weigh(session, lines);
    Report report;
    report.variables["cTgwrem"] =
        options.categorySummary ? categorySummary(session, lines, options.categorySummary) : "";
    report.variables["cTdiscrem"] =
        options.discountSummary ? discountSummary(session, lines, options.discountSummary) : "";
    if (settings[setting::priceByMultiplication] || settings[setting::quantityEntryWindow] == 1)
        writeExpressions(session, lines);
    // These lines leave only after the summaries were made, which therefore still count them.
    if (settings[setting::processingFees])
        lines.removeIf([](const Row& line) { return line[opitem::wkmark] == 1; });
    sortLines(lines);
    // This is asked after the removal above, so a customer whose lines were all taken out gets no
    // statement either. The message is left to the caller's choice, so that a range of customers
    // does not bring one up for each.
    if (lines.empty()) {
        if (options.saysWhenEmpty)
            session.prompter.inform(refusals::nothingFound);
        return {};
    }
    // The user's own layout goes before the settings, and the layout without subtotals before the
    // second format.
    if (!options.ownLayout.trimmed().isEmpty())
        report.layout = options.ownLayout.trimmed();
    else if (settings[setting::statementWithoutSubtotals])
        report.layout = "rpctmde1";
    else
        report.layout = settings[setting::statementSecondFormat] ? "rpctmdeb" : "rpctmde";
    report.rows = std::move(lines);
    return report;
}

Report sizeColourStatement(Session& session, const WorkTable& lines) {
    const QString separator = matrix::separatorOf(session);
    WorkTable rows = matrix::split(lines, separator);
    Report report;
    // The quantities must be in their size columns before the rows are grouped, since grouping
    // adds up those columns alone.
    matrix::spreadOverSizes(rows, report.variables);
    report.variables["lcDepart"] = separator;
    report.layout = "rpctmdecolor";
    report.rows = matrix::grouped(rows);
    return report;
}

} // namespace qnvex::accounts
