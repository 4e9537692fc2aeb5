/*
 * Fills the slip being edited from other records: orders, quotations, receiving slips, lots,
 * export invoices and text files. The commands gather candidate rows, usually let the user choose
 * among them, and hand the lines to trade::bringIn() with a callback that completes each one.
 * Where header columns are taken as well, they are set before the lines, because the callbacks
 * cost and price against the header. Text files go through getoin() and pricedLines() before
 * takeImport() touches the slip. importedFile_ links a slip to a file of the import folder, and is
 * set only after such an import has gone through.
 */
#include "core/lookup/lookup.h"
#include "core/settings/import.h"
#include "core/settings/links.h"
#include "core/settings/modules.h"
#include "core/settings/operation.h"
#include "platform/dbf/reader.h"
#include "salesdocs/refusals.h"
#include "salesdocs/slips/slip_form.h"
#include "salesdocs/slips/text_import.h"
#include "schema/tables/bgoods.h"
#include "schema/tables/ctm.h"
#include "schema/tables/goods.h"
#include "schema/tables/iitem.h"
#include "schema/tables/inp.h"
#include "schema/tables/invoice.h"
#include "schema/tables/ipitem.h"
#include "schema/tables/opitem.h"
#include "schema/tables/outp.h"
#include "schema/tables/qitem.h"
#include "schema/tables/quot.h"
#include "schema/tables/salc.h"
#include "schema/tables/sitem.h"
#include "trade/amounts/cost.h"
#include "trade/form/fills.h"
#include "trade/form/line_cells.h"
#include "trade/lines/line_defaults.h"
#include "trade/movements/linked_systems.h"

namespace qnvex::salesdocs {
namespace {

using trade::Fill;

constexpr char replaceQuestion[] = "此銷貨單已有資料,是否刪除重新抓入";
// Has the same name and width as the first column of the outpallin list, and has to change
// together with it. importFromFolder() later takes the key of the chosen row as the file's name.
constexpr auto fileName = textColumn("fieldname", 250);

/// A document that a slip is copied from.
struct Original {
    // Still a query, which copyDocument() runs itself, whereas the lines below are already
    // fetched.
    Query header;
    WorkTable lines;
    /// The header columns that the slip takes by name, besides currency and rate.
    std::vector<ColumnDef> taken;
    // The refusal both for a number that finds no header and for a document that yields no lines.
    const char* whenEmpty;
    // False where the lines bring only goods and quantities, so that copyDocument() has to price
    // them by rule and leaves the slip's remark alone.
    bool isPriced = true;
};

/// The full layout copies an order, a quotation or a receiving slip with the most of its header and lines. The plainer
/// ones copy an order alone: its customer and what each open line is, costs and sells for and is due, and keep the
/// salesperson, the tax type and the slip's other fields as they were.
Original originalOf(const Session& session, const Row& numbers, bool whole) {
    // The first number filled in decides, in the order of order, quotation, receiving slip. With
    // an order number and a quotation number both present, the quotation would be ignored.
    if (const QString number = numbers[salc::salcno]; !number.isEmpty()) {
        const WorkTable open = openOrderLines(session, sitem::salcno == number, {sitem::line_no});
        if (!whole)
            return {rowsWith({{salc::salcno, number}}),
                    trade::only({opitem::goodno, opitem::tradeqty, opitem::saleprice, opitem::ctmno, opitem::shipdate,
                                 opitem::salcno},
                                open),
                    {salc::ctmno},
                    refusals::orderWithoutLines};
        return {rowsWith({{salc::salcno, number}}),
                open,
                {salc::ctmno, salc::salesno, salc::addresss, salc::payment, salc::deptno, salc::taxmark, salc::udfkey1,
                 salc::udfkey2, salc::udfkey3},
                refusals::orderWithoutLines};
    }
    if (const QString number = numbers[quot::quotno]; !number.isEmpty()) {
        using namespace qitem;
        // Lines outside the goods groups admitted for the user are left out, so a quotation made
        // up of such lines alone is refused as one without lines.
        return {rowsWith({{quot::quotno, number}}),
                session.store.fetch(from(table)
                                        .select({goodno, tradeqty, saleprice, saleprice2, discrate, rem, rem1, gnote1,
                                                 gnote2, gnote3, gnote4, gnote5, gnote15})
                                        .where(quotno == number && session.user.groups.admitting(dtgno))
                                        .orderBy({line_no})),
                {quot::ctmno, quot::salesno, quot::addresss, quot::payment},
                refusals::quotationWithoutLines};
    }
    // Reached with the other two numbers blank. The caller has already turned back a choice that
    // is blank throughout, so this one is filled in.
    const QString number = numbers[inp::tradeno];
    return {rowsWith({{inp::tradeno, number}}),
            session.store.fetch(rowsWith({{ipitem::tradeno, number}})
                                    .select({ipitem::goodno, ipitem::tradeqty})
                                    .orderBy({ipitem::line_no})),
            {inp::deptno},
            "此進貨無資料",
            false};
}

// Judges the stock as it would be after this line: 10 in stock less 4 on the line leaves 6, which
// is below a safety stock of 8 and brings the message. Exactly 8 left would not. The message shows
// the 10 in stock, not the 6 left over.
void warnBelowSafetyStock(Session& session, const Row& line) {
    const Row item = trade::storedGoods(session.store, line[opitem::goodno]);
    const int places = session.decimals().quantity;
    if (session.settings[setting::warnBelowSafetyStock] &&
        item[goods::quantity] - line[opitem::tradeqty] < item[goods::safeqty])
        session.prompter.inform(QString("%1\n目前庫存:%2\n\n低於安全庫存:%3")
                                    .arg(line[opitem::goodno])
                                    .arg(item[goods::quantity].toFixed(places), 14)
                                    .arg(item[goods::safeqty].toFixed(places), 14));
}

} // namespace

Items SlipForm::sourceButtons() {
    // Read once, when the buttons are built. The whole-order button gets a function instead, so
    // its paddsalc switch is read each time that function is called.
    const bool imports = settings[setting::salesImportModule];
    return {
        button("帶單據", [this] { copyDocument(); })
            .named("salcref")
            .hotKey('F')
            .tip("可選擇單一訂單代入")
            .whileEditing(),
        button("代訂單", [this] { copyOpenOrderLines(); }).hotKey('Q').whileEditing(),
        button("整批訂單", [this] { copyWholeOrders(); }).hotKey('O').whileEditing().shownIf([this] {
            return isOn("paddsalc");
        }),
        button("代批號", [this] { copyLots(); })
            .named("outplotadd")
            .hotKey('L')
            .tip("提供整批批號之資料代入")
            .whileEditing()
            .shownIf(settings[setting::lotsModule]),
        button("Txt匯入", [this] { importFile(); }).hotKey('I').whileEditing().shownIf(imports),
        button("Txt轉入", [this] { importFromFolder(); }).hotKey('R').whileEditing().shownIf(imports),
    };
}

void SlipForm::copyDocument() {
    const auto chosen = ask("salcref", {.options = {{"ordersOnly", !isFull()}}});
    // A cancelled chooser and one confirmed with nothing filled in both leave the slip untouched,
    // without a message.
    if (!chosen || std::ranges::all_of(chosen->rows[0].values(), &Value::isBlank))
        return;
    trade::confirmReplacing(*this, isFull() ? replaceQuestion : "此進貨單已有資料,是否刪除重新抓入");
    Original original = originalOf(session, chosen->rows[0], isFull());
    // Both checks come before the first change to the slip, so a wrong number costs the user
    // nothing of what is already there.
    const auto source = store.first(original.header);
    if (!source || original.lines.empty())
        throw Refusal(original.whenEmpty);
    // The lines arrive in the order of their line numbers; this layout gets them by goods code
    // instead.
    if (layout_ == SlipLayout::inPackages)
        original.lines.sort({opitem::goodno});
    trade::takeOneProject(*this, original.lines);

    // Has to come before the lines are brought in, since fillCost() below works from the header.
    // Currency and rate are taken from each kind of document, whatever its own list of columns
    // holds.
    header().copyFrom(*source, original.taken).copyFrom(*source, {outp::curtype, outp::exrate});
    const QString notes = (*source)[outp::rem].trimmed();
    // The remark is a single line, so line breaks and runs of blanks shrink to one blank each. It
    // is overwritten even when the notes are empty, whereas rem below keeps its line breaks and is
    // filled only while it is still empty.
    if (original.isPriced)
        set(outp::remark, notes.simplified());
    if (isFull() && get(outp::rem).isEmpty())
        set(outp::rem, notes);
    // customer() takes no argument, so the copied customer code must already be in the header.
    takeAddressAndMonth(customer());
    // The plainer layouts show no deduction lines, and keep those of a slip that the full layout made.
    if (isFull())
        deductions_.removeAll();
    // They also leave room for more lines after a copy.
    trade::bringIn(*this, original.lines,
                   {Fill::Lines::replace,
                    [&](Row& line) {
                        // Clears any cost that came with the line, before either branch below
                        // works it out for this slip.
                        line.set(opitem::cost, 0);
                        if (isFull()) {
                            completeLine(line);
                        } else {
                            trade::takeUnits(line, trade::storedGoods(store, line[opitem::goodno]));
                            trade::fillCost(session, header(), line);
                        }
                        // Shows the line's finished cost, so it has to follow the filling above.
                        if (layout_ == SlipLayout::atListPrice)
                            showPurchaseCost(line);
                        // Lines from orders and quotations keep the price agreed there. Those of a
                        // receiving slip come without one and are priced here, after
                        // completeLine() has filled the rest.
                        if (!original.isPriced)
                            priceByRule(line, trade::pricing::copied);
                        if (isFull())
                            warnBelowSafetyStock(session, line);
                    },
                    !isFull()});
}

/// The list-price layout shows what a copied line's purchase cost came from, and waits for each.
void SlipForm::showPurchaseCost(const Row& line) {
    // With any other cost basis this stays empty and no message appears at all.
    const auto bought = trade::costBasis(settings) == trade::CostBasis::purchasePrice
                            ? trade::unitCost(session, trade::CostBasis::purchasePrice, line, 1)
                            : std::nullopt;
    if (!bought)
        return;
    // Four decimals, set to the right in 13 characters: 12.5 appears as 12.5000 after six blanks.
    // The purchase cost comes first, then the cost that the line ended up with.
    prompter.inform(QString("%1").arg(bought->toFixed(4), 13));
    prompter.inform(QString("%1").arg(line[opitem::cost].toFixed(4), 13));
}

void SlipForm::copyOpenOrderLines() {
    const QString code = get(outp::ctmno), project = get(outp::caseno);
    const bool asksCriteria = settings[setting::orderPickerHasCriteria];
    // Without a customer the list would span all customers. That is allowed only where the
    // criteria dialog comes first and can narrow it.
    if (code.isEmpty() && !asksCriteria)
        throw Refusal("客戶代號不可空白,請輸入!");
    trade::confirmReplacing(*this, "檔內已有資料,是否刪除重新代入?");

    // An empty condition admits the lines of every customer; the check for a single customer
    // further down makes up for that.
    Condition wanted = code.isEmpty() ? Condition() : sitem::ctmno == code;
    if (settings[setting::filterOrdersByProject] && !project.isEmpty())
        wanted &= salc::caseno == project;
    const WorkTable open = openOrderLines(session, wanted, {sitem::salcno, sitem::goodno, sitem::shipdate});
    // With no open lines the dialog is skipped, and a cancelled dialog gives an empty table. Both
    // end in the nothing-to-fill refusal below.
    WorkTable chosen =
        open.empty() ? open : ask(asksCriteria ? "salcadd2" : "salcadd", {.rows = open}).value_or(Choice()).rows;
    trade::dropOtherCurrencies(*this, chosen, refusals::saleOtherCurrency);
    // Tested after the currency check, which can itself remove the last of the chosen lines.
    if (chosen.empty())
        throw Refusal(refusals::nothingToFill);
    const QString orderer = chosen[0][sitem::ctmno];
    // A slip has one customer, so ticking lines of C01, C01 and C02 is refused as a whole rather
    // than cut down to C01.
    if (std::ranges::any_of(chosen, [&](const Row& line) { return line[sitem::ctmno] != orderer; }))
        throw Refusal("所選的訂單不是同一客戶,故無法代入");
    trade::takeOneProject(*this, chosen);

    // Lines of several orders may be ticked together; the header then follows the order of the
    // first chosen line, and the others add nothing to it.
    if (const auto order = store.first(rowsWith({{salc::salcno, chosen[0][sitem::salcno]}})))
        header().copyFrom(*order, {salc::ctmno, salc::udfkey1, salc::udfkey2, salc::udfkey3, salc::addresss});
    takeAddressAndMonth(customer());
    trade::bringIn(*this, chosen, {Fill::Lines::replace, [this](Row& line) { completeLine(line); }});
}

// Adds whole orders for the customer already on the slip. Unlike the two copies above it asks for
// no confirmation, does not request replacement of the lines, and takes nothing from the orders'
// headers.
void SlipForm::copyWholeOrders() {
    if (get(outp::ctmno).isEmpty())
        throw Refusal("客戶代號不可為空白");
    WorkTable open = openOrderLines(session, sitem::ctmno == get(outp::ctmno), {sitem::salcno, sitem::line_no});
    // The dialog gets one row per order with its quantities added up: two open lines of 5 and 7
    // are listed as 12.
    const WorkTable orders =
        ask("addsalc", {.rows = open.totals({sitem::salcno}, {sitem::tradeqty})}).value_or(Choice()).rows;
    // Goes back from the ticked orders to their single lines. A cancelled dialog leaves no orders,
    // which removes every line.
    open.removeIf([&](const Row& line) {
        return std::ranges::none_of(orders,
                                    [&](const Row& order) { return order[sitem::salcno] == line[sitem::salcno]; });
    });
    trade::dropOtherCurrencies(*this, open, refusals::saleOtherCurrency);
    trade::bringIn(*this, open, {.complete = [this](Row& line) { completeLine(line); }});
}

/// A line of goods takes its lot, and keeps its quantity and price; on a line without goods, the lots chosen come in
/// as lines of their whole stock.
void SlipForm::copyLots() {
    if (trade::chooseLotOfCurrentLine(
            *this, {.lotno = opitem::lotno, .warehouse = [this](const Row&) { return get(outp::stno); }}))
        return;
    // Only lots with stock in the slip's warehouse, by goods and then by date. The stock is
    // selected a second time under the name tradeqty, which is how the whole quantity of a lot
    // becomes the quantity of its line.
    const WorkTable held = store.fetch(from(bgoods::table)
                                           .alsoSelect({{opitem::tradeqty, bgoods::quantity}})
                                           .where(bgoods::stno == get(outp::stno) && bgoods::quantity > 0)
                                           .orderBy({bgoods::goodno, bgoods::limitdate, bgoods::lotno}));
    const WorkTable chosen = ask("outplotadd", {.rows = held}).value_or(Choice()).rows;
    WorkTable lines({opitem::goodno, opitem::lotno, opitem::tradeqty, opitem::cost});
    // The lot's price is turned into the slip's currency before it serves as the line's cost.
    for (const Row& lot : chosen)
        lines.append(lot).set(opitem::cost, inOwnCurrency(lot[bgoods::inprice]));
    // The lot price rule has the last word, so it runs after completeLine().
    trade::bringIn(*this, lines, {.complete = [this](Row& line) {
        completeLine(line);
        priceByRule(line, trade::pricing::lots);
    }});
}

Item SlipForm::invoiceField() {
    const auto pick = [this] {
        WorkTable invoices = trade::exportTradeRows(session, invoice::table);
        if (invoices.empty())
            throw Refusal(refusals::noData);
        invoices.sort({outp::invono});
        // The list can be opened on a slip that is merely being viewed; the choice is written only
        // while editing.
        if (const auto chosen = ask("lookinvo", {.rows = invoices}); chosen && isEditing())
            set(outp::invono, chosen->key);
    };
    const bool shown = settings[setting::showExportInvoice];
    return beside({field(outp::invono, "INVOICE").skipped().shownIf(shown).onDoubleClick(pick),
                   button(Icon::importData, "按右鍵由客戶訂單抓取資料", [this] { copyInvoice(); })
                       .named("copyinvoice")
                       .whileEditing()
                       .shownIf(shown)});
}

// Takes customer, currency and rate from the export invoice whose number stands on the slip, then
// replaces the lines with the invoice's.
void SlipForm::copyInvoice() {
    const WorkTable shipped = trade::exportTradeRows(session, invoice::table, get(outp::invono));
    if (shipped.empty()) {
        // Puts the cursor on the number that was not found before the refusal appears.
        moveTo(outp::invono);
        throw Refusal(refusals::noData);
    }
    WorkTable lines = trade::only(
        {opitem::goodno, opitem::line_no, opitem::shipdate, opitem::salcno, opitem::tradeqty, opitem::saleprice},
        trade::exportTradeRows(session, iitem::table, get(outp::invono)));
    header().copyFrom(shipped[0], {outp::ctmno, outp::curtype, outp::exrate});
    // For a customer without a record, the salesperson, address and month stay as they were.
    if (const Row record = customer(); !record[ctm::ctmno].isEmpty()) {
        set(outp::salesno, record[ctm::salesno]);
        takeAddressAndMonth(record);
    }
    if (lines.empty())
        throw Refusal(refusals::invoiceWithoutLines);
    lines.sort({opitem::line_no});
    trade::bringIn(*this, lines, {Fill::Lines::replace, [this](Row& line) { completeLine(line); }});
    for (int index = 0; index < lines.size(); ++index)
        items[index].copyFrom(lines[index], {opitem::line_no});
}

void SlipForm::importFile() {
    if (!getoinchk(settings))
        throw Refusal(refusals::noImportFormat);
    // The file is read completely before takeImport() starts, so a bad line in it is reported
    // while the slip is still unchanged.
    if (const auto path = prompter.chooseFile({.prompt = "請選擇檔案", .filter = "文字檔 (*.txt)"}))
        takeImport(getoin(session, *path), trade::pricing::textImport);
}

void SlipForm::importFromFolder() {
    if (!getoinchk(settings))
        throw Refusal(refusals::noImportFormat);
    const QString typed = settings[setting::salesImportFolder];
    const QDir folder(session.pathOf(typed));
    // The setting itself is tested too, so an empty one is refused whatever folder pathOf() makes
    // of it.
    if (typed.isEmpty() || !folder.exists())
        throw Refusal(typed + "目錄不存在，請先建立", BoxKind::stop);

    // Serves both the list and the final import, so the totals shown and the lines taken rest on
    // the same rounded prices. A format that does not choose the price gives lines without that
    // column, hence the test.
    const auto read = [&](const QString& name) {
        ImportedSlip file = getoin(session, folder.filePath(name));
        for (Row& line : file.lines)
            if (line.has(opitem::saleprice.name))
                line.set(opitem::saleprice, line[opitem::saleprice].rounded(decimals.price));
        return file;
    };
    WorkTable files({fileName, outp::tradeno, outp::tradedate, outp::ctmno, outp::amount, outp::tamount, outp::remark});
    for (const QString& name : folder.entryList({"*.txt"}, QDir::Files, QDir::Name)) {
        Row& listed = files.append().set(fileName, name);
        try {
            const ImportedSlip file = read(name);
            // A scratch copy of the header, for working out totals as if the file had been
            // imported. The slip itself stays as it is until a file is chosen.
            Row slip = Row(header()).copyFrom(file.header).set(outp::tax, 0);
            Decimal amount;
            // Each line's amount is worked out to the amount decimals before it is added up.
            for (const Row& line : pricedLines(file, trade::pricing::textTransfer))
                amount += trade::lineAmount(line, decimals.amount);
            trade::setTotals(settings, slip, amount, decimals.amount);
            listed.copyFrom(file.header).copyFrom(slip, {outp::amount, outp::tamount});
        } catch (const Error& fault) {
            // One bad file must not keep the others out.
            listed.set(outp::remark, fault.message());
        }
    }
    if (files.empty())
        throw Refusal(typed + "目錄下無檔案可匯入");
    if (const auto chosen = ask("outpallin", {.rows = files})) {
        takeImport(read(chosen->key), trade::pricing::textTransfer);
        // Must follow takeImport(), which clears this field.
        importedFile_ = folder.filePath(chosen->key);
    }
}

/// For the file's own customer, where it names one.
WorkTable SlipForm::pricedLines(const ImportedSlip& file, const trade::PriceOptions& options) {
    // Takes the shape of the slip's own lines, because the file's rows hold little more than the
    // chosen fields, and pricing needs somewhere to put its results.
    WorkTable lines(items.shape());
    lines.append(file.lines);
    for (Row& line : lines) {
        trade::PriceQuestion question = questionFor(line);
        // The question starts from the slip, whose customer may still be a different one at this
        // point.
        if (file.header.has(outp::ctmno.name))
            question.customer = file.header[outp::ctmno];
        priceFileLine(session, question, line, options, decimals.price);
    }
    return lines;
}

void SlipForm::takeImport(const ImportedSlip& file, const trade::PriceOptions& options) {
    if (file.lines.empty())
        throw Refusal(refusals::nothingToImport);
    trade::confirmReplacing(*this, replaceQuestion);
    const WorkTable lines = pricedLines(file, options);
    // Kept because the file's header may carry a number of its own. When S100 is being edited and
    // the file says 777, the slip stays S100; 777 is taken only on a new slip whose number is
    // typed.
    const QString number = recordKey();
    header().copyFrom(file.header);
    if (!typesNumber() || mode() != Mode::add)
        set(outp::tradeno, number);
    importedFile_.clear();
    trade::bringIn(*this, lines, {Fill::Lines::replace, [this](Row& line) { completeLine(line); }});
    // A tax that was typed belonged to the former lines.
    set(outp::tax, 0);
    // Runs last, since it needs the new lines and the cleared tax.
    retax();
    moveTo(typesNumber() && mode() == Mode::add ? "tradeno" : "tradedate");
}

} // namespace qnvex::salesdocs
