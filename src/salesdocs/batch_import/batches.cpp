/*
 * Turns a file of orders into a stored batch, and the batch's open orders into sales slips. Files
 * of any accepted layout are first brought to one form, rows of cells under a row of headings, and
 * then fill the batch's lines. A date, quantity or price that cannot be read is marked on its line
 * instead of stopping the import. One check of a line serves the screen, the totals and the making
 * of slips. Each order is saved by itself, and a line is done once it carries a slip number. The
 * batch's totals are added up anew from the stored lines after each of these steps.
 */
#include "salesdocs/batch_import/batches.h"

#include "core/calendar/accounts_month.h"
#include "core/lookup/lookup.h"
#include "core/settings/import.h"
#include "core/settings/operation.h"
#include "masterdata/partners/records.h"
#include "platform/dbf/csv.h"
#include "platform/sheets/sheet.h"
#include "platform/values/big5.h"
#include "platform/values/text.h"
#include "salesdocs/refusals.h"
#include "salesdocs/slip_rules/rules.h"
#include "salesdocs/slips/text_import.h"
#include "schema/tables/bgoods.h"
#include "schema/tables/ctm.h"
#include "schema/tables/goods.h"
#include "schema/tables/opitem.h"
#include "schema/tables/optitem.h"
#include "schema/tables/outp.h"
#include "schema/tables/outpt.h"
#include "schema/tables/stock.h"
#include "trade/amounts/cost.h"
#include "trade/lines/line_defaults.h"
#include "trade/lines/line_file.h"
#include "trade/prices/price_options.h"
#include "trade/saving/save.h"
#include "trade/settlement/terms.h"

#include <QFileInfo>
#include <QTime>

namespace qnvex::salesdocs::batches {
namespace {

/// The columns that a file may fill, with the captions that the form shows them under.
const std::pair<ColumnDef, const char*> headed[] = {
    {optitem::godono, "訂單編號"},     {optitem::tradedate, "銷貨日期"}, {optitem::ctmno, "客戶代號"},
    {optitem::ctmname, "購買人"},      {optitem::tel1, "電話"},          {optitem::motel, "手機"},
    {optitem::email, "E-Mail"},        {optitem::ctmnamer, "發票抬頭"},  {optitem::ctmidno, "統一編號"},
    {optitem::rctmname, "收件人"},     {optitem::rtel1, "收件人電話"},   {optitem::rmobtel, "收件人手機"},
    {optitem::remail, "收件人E-Mail"}, {optitem::addresss, "送貨地址"},  {optitem::goodno, "貨品代號"},
    {optitem::sgoodno, "原廠貨號"},    {optitem::spec, "規格"},          {optitem::tradeqty, "數量"},
    {optitem::saleprice, "單價"},      {optitem::stno, "庫別"},          {optitem::salesno, "業務"},
    {optitem::taxmark, "稅別"},        {optitem::payment, "付款方式"},   {optitem::sendtype, "送貨方式"},
    {optitem::remark, "備註"},         {optitem::rem, "說明"},           {optitem::spay, "已付金額"},
};

/// Codes as every import takes them, without the blanks around them.
const Name codes[] = {optitem::ctmno.name, optitem::goodno.name,  optitem::sgoodno.name,
                      optitem::stno.name,  optitem::salesno.name, optitem::godono.name};

/// The choices of setting 3:147.
enum class GoodsCheck { code, anyCode, lot };

// The text is there for every kind of file. Only a workbook gives a typed value too, which then
// spares reading a date or number back from text.
struct Cell {
    QString text;
    Value value; // where a workbook typed it
};

/// A number or a date that a cell does not hold is kept as a mark, the column left at 0 or blank.
void fill(Session& session, Row& line, const ColumnDef& column, const Cell& cell, qsizetype index) {
    // The column's blank value tells its type, and so which of the three ways below the cell is
    // taken: date, number or text.
    const Value blank = column.blank();
    // Marks are added to those already there, so one line can carry several.
    const auto mark = [&](int unread) { line.set(optitem::chkmk, int(line[optitem::chkmk]) | unread); };
    if (blank.is<Date>()) {
        // A typed date is taken as it is; a text is read by the date style of the settings. An
        // empty cell is no fault and leaves the date blank.
        if (cell.value.is<Date>())
            line.set(column, cell.value);
        else if (const auto day = Date::parse(cell.text, DateStyle(session.settings[setting::importDateStyle])))
            line.set(column, *day);
        else if (!cell.text.isEmpty())
            mark(dateUnread);
        return;
    }
    if (blank.is<Decimal>()) {
        // Commas are dropped as thousands separators, so "1,250" is read as 1250.
        const auto number = cell.value.is<Decimal>() ? std::optional(cell.value.to<Decimal>())
                                                     : Decimal::parse(QString(cell.text).remove(u','));
        // Numbers must stay below this on either side of 0: 99,999,999 is taken, while 100,000,000
        // is treated like a text that is no number.
        constexpr int limit = 100'000'000;
        // Only the quantity and the price have a mark to be corrected by. A bad number in another
        // column, such as the amount paid, refuses the whole file; no line has been stored by
        // then.
        if (number && number->abs() < limit)
            line.set(column, *number);
        else if (cell.text.isEmpty())
            return;
        else if (column.name == optitem::tradeqty.name)
            mark(quantityUnread);
        else if (column.name == optitem::saleprice.name)
            mark(priceUnread);
        else
            throw trade::badLine(index, QString(refusals::lineNumberWrong).arg(cell.text));
        return;
    }
    if (const QString fault = big5::faultIn(cell.text); !fault.isEmpty())
        throw trade::badLine(index, QString("的%1%2").arg(column.name.toString(), fault));
    // Widths count as in Big5, where a Chinese character takes two places: a column of width 10
    // holds five of them. A longer text is refused, not cut.
    if (big5::width(cell.text) > column.width)
        throw trade::badLine(index, QString("的%1太長: %2").arg(column.name.toString(), cell.text));
    // Codes go through the same cleaning as in other imports so that they match the keys on file;
    // other texts are kept as they came.
    line.set(column, std::ranges::find(codes, column.name) != std::end(codes) ? importedKey(cell.text) : cell.text);
}

/// The goods that a written code names by setting 3:147; with lots, the code is the lot and the goods are its.
void takeGoods(Session& session, Row& line) {
    // Goods already set are left alone, so the caller must empty the column first if the written
    // code is to decide.
    const QString written = line[optitem::sgoodno];
    if (!line[optitem::goodno].isEmpty() || written.isEmpty())
        return;
    const auto check = GoodsCheck(session.settings[setting::importGoodsCheck]);
    // The order of the keys is the order of preference: with any code allowed, a goods number wins
    // over a barcode, and a barcode over the goods' `sgoodno`.
    const std::vector<ColumnDef> keys = check == GoodsCheck::lot ? std::vector<ColumnDef>{bgoods::lotno}
                                        : check == GoodsCheck::anyCode
                                            ? std::vector<ColumnDef>{goods::goodno, goods::gbarcode, goods::sgoodno}
                                            : std::vector<ColumnDef>{goods::goodno};
    // When nothing matches, the goods stay empty. The line is still imported, and its check then
    // names the written code as not on file.
    for (const ColumnDef& key : keys)
        if (const auto found = session.store.first(rowsWith({{key, written}}))) {
            line.set(optitem::goodno, (*found)[goods::goodno]);
            return;
        }
}

/// Where the batch keeps a field of the slips' fixed-column layout; nothing where it has no column for it.
std::optional<ColumnDef> batchColumnOf(const ColumnDef& field) {
    // The goods field goes to `sgoodno`, as the code written in the file; which goods it names is
    // looked up later, as for other layouts.
    const std::pair<ColumnDef, ColumnDef> kept[] = {
        {outp::tradeno, optitem::godono},
        {outp::tradedate, optitem::tradedate},
        {outp::ctmno, optitem::ctmno},
        {outp::addresss, optitem::addresss},
        {outp::rctmname, optitem::rctmname},
        {outp::remark, optitem::remark},
        {outp::rem, optitem::rem},
        {outp::salesno, optitem::salesno},
        {outp::taxmark, optitem::taxmark},
        {outp::stno, optitem::stno},
        {opitem::goodno, optitem::sgoodno},
        {opitem::tradeqty, optitem::tradeqty},
        {opitem::saleprice, optitem::saleprice},
    };
    // The table is compared as well as the name, because the slip's header and its lines share
    // some column names, `tradedate` among them.
    for (const auto& [slip, batch] : kept)
        if (slip.table == field.table && slip.name == field.name)
            return batch;
    return std::nullopt;
}

/// A text of fixed columns, as the settings lay out the sales slips' text import: a row of headings first, then a row
/// for each line of the file, each with the fields that the batch keeps.
std::vector<std::vector<Cell>> fixedRows(const Settings& settings, const QString& text) {
    // Fields and headings grow together, so that cell i of each row belongs to heading i. The
    // headings are the columns' own names, which `columnHeaded` knows, and the import need not
    // tell this layout from others.
    std::vector<ImportField> fields;
    std::vector<Cell> headings;
    for (const ImportField& field : chosenFields(settings))
        if (const auto column = batchColumnOf(field.column)) {
            fields.push_back(field);
            headings.push_back({column->name.toString(), {}});
        }
    // Without one field that the batch can hold, there would be nothing to cut the lines by.
    if (fields.empty())
        throw Refusal(refusals::noImportFormat);
    std::vector<std::vector<Cell>> rows{headings};
    // Character 0x1A is the end-of-file mark that DOS programs leave in text files. Taken for
    // data, it would make a last line of its own.
    for (const QString& line : QString(text).remove(QChar(0x1a)).split(u'\n')) {
        if (line.trimmed().isEmpty())
            continue;
        auto& row = rows.emplace_back();
        // Start and length count in Big5 places, not in characters, so a Chinese name earlier in
        // the line does not shift the fields after it.
        for (const ImportField& field : fields)
            row.push_back({big5::mid(line, field.start, field.length).trimmed(), {}});
    }
    return rows;
}

/// A first line that names columns makes the text comma- or tab-separated; any other is laid out in fixed columns.
bool namesColumns(const QString& text) {
    // Every cell must be empty or a known heading; one other text is enough to call the layout
    // fixed. In a text without a line break, `left` gets -1 and gives the whole text.
    try {
        const auto first = readCsv(text.left(text.indexOf(u'\n')), u",\t");
        return !first.empty() && std::ranges::all_of(first.front().cells, [](const QString& cell) {
            return cell.isEmpty() || columnHeaded(cell);
        });
    } catch (const Error&) {
        // A first line that cannot even be read as separated cells, as data in fixed columns may
        // be, names no columns.
        return false;
    }
}

// Gives the headings as the first row and the data after it, whichever layout the file has. The
// file's suffix chooses the reader.
std::vector<std::vector<Cell>> readRows(const Settings& settings, const QString& path) {
    std::vector<std::vector<Cell>> rows;
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == "xlsx" || suffix == "xls") {
        for (const sheets::SheetRow& read : sheets::readWorkbook(path)) {
            auto& row = rows.emplace_back();
            // The typed value is kept beside its text: a date cell then does not depend on the
            // date style of the settings.
            for (const Value& value : read.cells)
                row.push_back({value.isNull() ? QString() : value.toText().trimmed(), value});
        }
        return rows;
    }
    const QString text = trade::readTextFile(path);
    // Only a .txt file can be of fixed columns. A .csv is read as separated even when its headings
    // are unknown, and the import then reports the heading.
    if (suffix == "txt" && !namesColumns(text))
        return fixedRows(settings, text);
    for (const CsvRecord& record : readCsv(text, u",\t")) {
        auto& row = rows.emplace_back();
        for (const QString& cell : record.cells)
            row.push_back({cell, {}});
    }
    return rows;
}

} // namespace

// The number is the day's eight digits and a count of at least two: after 2024031501 and
// 2024031503 comes 2024031504. It goes by the highest in use, so a gap is not filled. Nothing is
// reserved, so the number must be stored in the same transaction to hold.
QString nextBatchNumber(Store& store, const Date& day) {
    const QString prefix = day.toDigits();
    int last = 0;
    store.forEach(from(outpt::table).select({outpt::tradeno}).where(startsWith(outpt::tradeno, prefix)),
                  [&](const Row& row) { last = std::max(last, QString(row[outpt::tradeno]).mid(8).toInt()); });
    return prefix + QString::number(last + 1).rightJustified(2, u'0');
}

namespace {

// The slip number is the one sign that a line is done. The check, the grouping into orders and the
// totals all go by it.
bool isMade(const Row& line) {
    return !line[optitem::otradeno].isEmpty();
}

/// The slip's header from the order's first line, with what the customer gives where the file gives nothing, as the
/// slip form takes it when its customer is entered.
Row slipHeader(Session& session, const Row& first, const Row& customer, const Date& batchDay) {
    // Only the order's first line is asked for the header's fields. A recipient or remark that
    // differs on a later line does not reach the header.
    const Settings& settings = session.settings;
    // A line without a sale date is sold on the day of its batch, and the accounting month and
    // payment date below follow from that day.
    const Date day = first[optitem::tradedate].isEmpty() ? batchDay : Date(first[optitem::tradedate]);
    // What the file gives comes first, and the customer's own value fills in only for an empty
    // one.
    const auto either = [](const QString& given, const QString& otherwise) {
        return given.isEmpty() ? otherwise : given;
    };
    Row header(outp::table);
    header.set(outp::tradedate, day)
        .set(outp::ctmno, first[optitem::ctmno])
        .set(outp::stno, first[optitem::stno])
        .set(outp::salesno, either(first[optitem::salesno], customer[ctm::salesno]))
        .set(outp::deptno, customer[ctm::deptno])
        .set(outp::addresss, either(first[optitem::addresss], customer[ctm::addresss]))
        .set(outp::rctmname, first[optitem::rctmname])
        .set(outp::rtel1, first[optitem::rtel1])
        .set(outp::rmobtel, first[optitem::rmobtel])
        .set(outp::remail, first[optitem::remail])
        .set(outp::remark, first[optitem::remark])
        .set(outp::rem, first[optitem::rem])
        .set(outp::sendtype, first[optitem::sendtype])
        .set(outp::payment, either(first[optitem::payment], masterdata::customerTerms(customer)))
        .set(outp::monthsec, getdebtm(session, customer[ctm::debtday], day))
        .set(outp::curtype, settings[setting::homeCurrency])
        .set(outp::exrate, 1)
        .set(outp::erpuser, session.user.code)
        .set(outp::dtgno, session.user.group)
        .set(outp::tradetime, QTime::currentTime().toString("hh:mm"));
    const bool monthly = customer[ctm::paytype] != 1;
    header.set(outp::paymdate,
               trade::getprepay(customer[ctm::debtday], day, int(customer[ctm::paymday].toInt()), monthly));
    // The file's tax type, else the default of setting 1:279, whose last choice is the customer's own.
    constexpr int taxTypeFromPartner = 3;
    // The setting counts from 0 and the tax types from 1, so a setting of 1 gives type 2. A
    // setting of 3 asks the customer, whose missing type becomes 1. A type given in the file
    // passes all of this by.
    const int defaultTax = settings[setting::defaultTaxType];
    const int tax = first[optitem::taxmark] != 0      ? int(first[optitem::taxmark])
                    : defaultTax < taxTypeFromPartner ? defaultTax + 1
                    : customer[ctm::taxmark] != 0     ? int(customer[ctm::taxmark])
                                                      : 1;
    return header.set(outp::taxmark, tax);
}

/// Priced as the slip's folder import prices the lines of a file; then it takes its units and its cost.
Row slipLine(Session& session, const Row& header, const Row& batchLine) {
    const Settings& settings = session.settings;
    const int priceDecimals = session.decimals().price;
    Row line(opitem::table);
    // Goods, quantity and price are set before the pricing step, which works on this line. The
    // file's price is rounded to the price decimals first.
    line.set(opitem::goodno, batchLine[optitem::goodno])
        .set(opitem::tradeqty, batchLine[optitem::tradeqty])
        .set(opitem::saleprice, Decimal(batchLine[optitem::saleprice]).rounded(priceDecimals));
    // Under this choice the written code was looked up as a lot in `takeGoods`, so it is the lot
    // to sell from. Otherwise the line names none and the save picks one.
    if (GoodsCheck(settings[setting::importGoodsCheck]) == GoodsCheck::lot)
        line.set(opitem::lotno, batchLine[optitem::sgoodno]);
    priceFileLine(session, {header[outp::ctmno], line[opitem::goodno], header[outp::discrate]}, line,
                  trade::pricing::textTransfer, priceDecimals);
    trade::defaultDiscount(settings, line);
    const Row item = trade::storedGoods(session.store, line[opitem::goodno]);
    line.set(opitem::cobmk, item[goods::cobmk]);
    trade::takeUnits(line, item);
    trade::fillCost(session, header, line);
    return line;
}

/// The sales slip as the slip form saves it. The batch has no lot cell, so a line that names no lot takes its lot as
/// such a layout's do; inside the save's transaction the batch's lines are read again, and marked with the slip.
trade::DocumentKind batchSlip(const std::vector<RowId>& lines) {
    // Starts from the ordinary sales slip and changes two things only, so a slip made from a batch
    // keeps the other rules of one entered by hand.
    trade::DocumentKind kind = salesSlip();
    kind.lines.posting->choosesLot = true;
    // The slip's own step is copied into the new one before it is replaced; otherwise its work
    // would be lost.
    kind.complete = [lines, slipsOwn = kind.complete](Session& session, trade::Document& slip,
                                                      const trade::Document* stored) {
        if (slipsOwn)
            slipsOwn(session, slip, stored);
        // Batch line i belongs to slip line i by position alone. The ids must therefore be in the
        // order of the draft's lines, and the lines must keep that order up to here.
        for (size_t i = 0; i < lines.size(); ++i) {
            // The lines were read before the save began, and another workstation may have deleted
            // or converted them since. Throwing here undoes the slip together with the marks set
            // on earlier lines, so an order does not get two slips.
            const auto now = session.store.first(from(optitem::table).where(rowId(optitem::table) == lines[i]));
            if (!now)
                throw Refusal("批次明細已被其他使用者刪除", BoxKind::stop);
            if (isMade(*now))
                throw Refusal(QString("此訂單已轉銷貨單 %1").arg((*now)[optitem::otradeno]), BoxKind::stop);
            // Both the slip number and the slip line's key are kept, so the batch line leads back
            // to the very line made from it.
            session.store.update(
                optitem::table,
                {{optitem::otradeno, slip.header[outp::tradeno]}, {optitem::tpkno, slip.lines[i][opitem::pkno]}},
                rowId(optitem::table) == lines[i]);
        }
    };
    return kind;
}

// Makes one slip of one order, or throws with the reason. All checks come before the save, and one
// faulty line holds back the whole order, since a slip of part of it would not be what was
// ordered.
QString makeSlip(Session& session, const std::vector<Row>& order, const Date& batchDay) {
    for (const Row& line : order)
        if (const QStringList problems = problemsOf(session, line); !problems.isEmpty())
            throw Refusal(QString(refusals::onLine).arg(line[optitem::line_no].toString(), problems.join("、")));
    const Row& first = order.front();
    // The slip's header has a single warehouse, taken from the first line, so lines from two
    // warehouses cannot share it.
    for (const Row& line : order)
        if (line[optitem::stno] != first[optitem::stno])
            throw Refusal("同一訂單的庫別不一致");
    const Row customer = session.store.firstOrBlank(rowsWith({{ctm::ctmno, first[optitem::ctmno]}}));
    // A customer without a data group is open to every user; any other must be in a group that the
    // user may see.
    if (!customer[ctm::dtgno].isEmpty() && !session.user.groups.admits(customer[ctm::dtgno], GroupTest::wholeItem))
        throw Refusal(refusals::outsideGroup);
    trade::Document draft{.header = slipHeader(session, first, customer, batchDay)};
    std::vector<RowId> ids;
    // Line and id are added in the same pass, which keeps the two lists in step for the marking in
    // `batchSlip`.
    for (const Row& line : order) {
        draft.lines.push_back(slipLine(session, draft.header, line));
        ids.push_back(line.id());
    }
    // The number is read from the saved document, as the draft has none.
    return trade::save(session, batchSlip(ids), draft).header[outp::tradeno];
}

/// The batch's lines without a slip, order by order, each order in the order of its first line.
std::vector<std::vector<Row>> openOrders(Store& store, const QString& batch) {
    // Lines of one order need not stand together. Lines A, B, A give two orders: A with the first
    // and third line, then B with the second. Lines that have their slip are passed over, so an
    // order that gained a line later comes back with that line alone.
    std::vector<std::vector<Row>> orders;
    std::map<QString, size_t> places;
    for (const Row& line :
         store.fetch(from(optitem::table).where(optitem::tradeno == batch).orderBy({optitem::line_no})))
        if (!isMade(line)) {
            // The place offered is the index that a new order will get, so it must be taken before
            // the list grows.
            const auto [place, added] = places.try_emplace(orderOf(line), orders.size());
            if (added)
                orders.emplace_back();
            orders[place->second].push_back(line);
        }
    return orders;
}

} // namespace

// A column's name is matched in any letter case, its caption exactly. Sniffing a text's layout and
// reading the headings both ask here, and so agree on what a heading is.
std::optional<ColumnDef> columnHeaded(QStringView heading) {
    for (const auto& [column, caption] : headed)
        if (heading.compare(column.name.toString(), Qt::CaseInsensitive) == 0 || heading == QString(caption))
            return column;
    return std::nullopt;
}

// Works in two stages. The file is read and all its lines are filled in memory first, so a refusal
// there leaves the store untouched; then lines, header and totals are written in one transaction.
// Returns the new batch's number.
QString importBatch(Session& session, const QString& path) {
    const auto rows = readRows(session.settings, path);
    // A heading row alone brings no order.
    if (rows.size() < 2)
        throw Refusal(refusals::nothingToImport);
    std::vector<std::optional<ColumnDef>> columns;
    for (const Cell& heading : rows.front()) {
        // A column without a heading still takes its place in the list, which keeps the later
        // columns in line with their cells; what it holds is ignored.
        if (heading.text.isEmpty()) {
            columns.emplace_back();
            continue;
        }
        const auto column = columnHeaded(heading.text);
        // An unknown heading is refused rather than skipped, or a misspelt one would silently lose
        // its whole column.
        if (!column)
            throw trade::badLine(0, "的欄位名稱不明: " + heading.text);
        columns.push_back(column);
    }
    WorkTable lines(Shape::of(optitem::table));
    for (size_t index = 1; index < rows.size(); ++index) {
        Row& line = lines.append();
        // Rows may be shorter or longer than the headings: missing cells leave their columns
        // blank, and cells beyond the last heading are dropped.
        for (size_t i = 0; i < rows[index].size() && i < columns.size(); ++i)
            if (columns[i])
                fill(session, line, *columns[i], rows[index][i], qsizetype(index));
        // The written code stays beside the goods that it names.
        if (line[optitem::sgoodno].isEmpty())
            line.set(optitem::sgoodno, line[optitem::goodno]);
        // The goods column is emptied so that the lookup runs for every line. A file with only
        // "A1" as its goods number keeps "A1" as the written code and gets the goods back if they
        // are found. Where a file fills both columns, `sgoodno` decides.
        line.set(optitem::goodno, QString());
        takeGoods(session, line);
    }
    const Date today = session.today();
    Transaction transaction(session.store);
    // Taken inside the transaction that also stores it, not when the file was chosen.
    const QString number = nextBatchNumber(session.store, today);
    // Keys and line numbers run together from 1, and the last one is stored as the header's
    // `imaxno`.
    int key = 0;
    for (Row& line : lines) {
        ++key;
        line.set(optitem::tradeno, number).set(optitem::pkno, key).set(optitem::line_no, key);
        session.store.insert(optitem::table, line);
    }
    // The bare file name stands in when the full path is wider than its column.
    const QString name = QFileInfo(path).fileName();
    session.store.insert(outpt::table,
                         Row(outpt::table)
                             .set(outpt::tradeno, number)
                             .set(outpt::ipathname, big5::width(path) <= outpt::ipathname.width ? path : name)
                             .set(outpt::itype, QFileInfo(path).suffix().startsWith("xl", Qt::CaseInsensitive)      ? 3
                                                : QFileInfo(path).suffix().compare("csv", Qt::CaseInsensitive) == 0 ? 2
                                                                                                                    : 1)
                             .set(outpt::datadate, today)
                             .set(outpt::dtime, QTime::currentTime().toString("hh:mm"))
                             .set(outpt::imaxno, key));
    // This updates the header's row, so it has to come after that row is inserted.
    retotal(session, number);
    transaction.commit();
    return number;
}

// Lists what keeps a line from a slip, in words for the clerk; an empty list means it may go. The
// master tables are asked each time, so a customer or goods item added after the import clears the
// problem without touching the line.
QStringList problemsOf(Session& session, const Row& line) {
    if (isMade(line))
        return {};
    Store& store = session.store;
    QStringList problems;
    const int unread = line[optitem::chkmk];
    // A blank date is no problem, as the batch's day stands in for it. Only a date that was
    // written but could not be read is.
    if (unread & dateUnread)
        problems << "日期不正確";
    const QString customer = line[optitem::ctmno];
    if (customer.isEmpty())
        problems << "未輸入客戶代號";
    else if (!store.any(rowsWith({{ctm::ctmno, customer}})))
        problems << "客戶不存在: " + customer;
    const QString goods = line[optitem::goodno];
    // Nothing written and something written but not found are told apart. In the second case the
    // message names the file's code when no goods were found for it.
    if (goods.isEmpty() && QString(line[optitem::sgoodno]).isEmpty())
        problems << "未輸入貨品代號";
    else if (goods.isEmpty() || !store.any(rowsWith({{goods::goodno, goods}})))
        problems << "貨品不存在: " + (goods.isEmpty() ? QString(line[optitem::sgoodno]) : goods);
    // The mark is asked first: an unread quantity is stored as 0 and would otherwise be reported
    // as not entered.
    if (unread & quantityUnread)
        problems << "數量不正確";
    else if (line[optitem::tradeqty] == 0)
        problems << "未輸入數量";
    // A price of 0 is let through.
    if (unread & priceUnread)
        problems << "單價不正確";
    const QString warehouse = line[optitem::stno];
    if (warehouse.isEmpty())
        problems << "未輸入庫別";
    else if (!store.any(rowsWith({{stock::stno, warehouse}})))
        problems << "庫別不存在: " + warehouse;
    return problems;
}

// Lines without an order number are one order when customer and sale date agree. The tab keeps the
// two parts of the key from running into each other.
QString orderOf(const Row& line) {
    const QString order = line[optitem::godono];
    return order.isEmpty() ? QString("%1\t%2").arg(line[optitem::ctmno], line[optitem::tradedate].toIso()) : order;
}

// Orders with problems are counted as well, since whether they can be made is found out only on
// trying.
int ordersToMake(Store& store, const QString& batch) {
    return int(openOrders(store, batch).size());
}

std::vector<OrderOutcome> makeSlips(Session& session, const QString& batch) {
    // Read for the batch's day, which stands in for lines without a sale date.
    const Row header = session.store.firstOrBlank(from(outpt::table).where(outpt::tradeno == batch));
    std::vector<OrderOutcome> made;
    const auto orders = openOrders(session.store, batch);
    for (const std::vector<Row>& order : orders) {
        // The name shown to the clerk for an order without a number is its customer and date, in
        // the user's date format; the grouping key with its tab is not for showing.
        const QString name =
            order.front()[optitem::godono].isEmpty()
                ? QString("%1 %2").arg(order.front()[optitem::ctmno], session.format(order.front()[optitem::tradedate]))
                : QString(order.front()[optitem::godono]);
        session.prompter.progress("正在轉銷貨單:訂單 " + name, int(made.size()), int(orders.size()));
        // Each order has a save of its own. A refused one is noted with its reason and the loop
        // goes on, while the slips made before it stay.
        try {
            made.push_back({name, makeSlip(session, order, header[outpt::datadate]), {}});
        } catch (const Error& refused) {
            made.push_back({name, {}, refused.message()});
        }
    }
    // The slips are already stored by now. This transaction covers only the new totals, which are
    // needed even if some orders were refused.
    Transaction transaction(session.store);
    retotal(session, batch);
    transaction.commit();
    return made;
}

// Adds everything up anew, so it can be called at any time and does not depend on what the header
// held before. With 10 made, 5 faulty and 20 ready, the header gets 35, 10 and 5; the ready ones
// are what is left over. A quantity that could not be read counts as 0 in all three.
void retotal(Session& session, const QString& batch) {
    Decimal total, made, faulty;
    for (const Row& line : session.store.fetch(from(optitem::table).where(optitem::tradeno == batch))) {
        const Decimal quantity = line[optitem::tradeqty];
        total += quantity;
        if (isMade(line))
            made += quantity;
        else if (!problemsOf(session, line).isEmpty())
            faulty += quantity;
    }
    session.store.update(outpt::table, {{outpt::tqty, total}, {outpt::cqty, made}, {outpt::gqty, faulty}},
                         outpt::tradeno == batch);
}

} // namespace qnvex::salesdocs::batches
