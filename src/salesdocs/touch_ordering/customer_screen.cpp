/*
 * Keeps the two DBF tables behind the customers' screen: the list of entries and the state with
 * the current line and total. Both functions read the whole table, change it in memory and write
 * it all back; a table whose file does not exist yet starts empty.
 */
#include "salesdocs/touch_ordering/customer_screen.h"

#include "core/settings/system.h"
#include "core/settings/touch_ordering.h"
#include "platform/dbf/reader.h"
#include "platform/dbf/writer.h"
#include "schema/tables/opitem.h"
#include "trade/amounts/totals.h"
#include "trade/customer_screen/customer_screen.h"

#include <QFile>

namespace qnvex::salesdocs::touch {
namespace {

using namespace trade::customer_screen;

constexpr int secondScreen = 2; // 3:91

// Returns a reference into `columns`, which must outlive it. An unknown name throws, so a wrong
// column name cannot pass unnoticed.
const ColumnDef& column(const std::vector<ColumnDef>& columns, QStringView name) {
    for (const ColumnDef& each : columns)
        if (each.name.toString() == name)
            return each;
    throw Error("no column " + name.toString());
}

WorkTable readOrEmpty(const QString& path, const std::vector<ColumnDef>& columns) {
    return QFile::exists(path) ? dbf::read(path, columns) : WorkTable(columns);
}

} // namespace

bool showsSecondScreen(const Settings& settings) {
    return settings[setting::customerDisplayPort] == secondScreen;
}

void addScreenEntries(const Session& session, const std::vector<Row>& lines, const Decimals&) {
    if (lines.empty() || !session.settings[setting::orderingCustomerScreenLines])
        return;
    const QString path = linesPath(session.folder);
    const std::vector<ColumnDef>& columns = lineColumns();
    WorkTable entries = readOrEmpty(path, columns);
    // Source and target columns are paired by name, so each name copied here must exist in
    // lineColumns() too, or column() throws.
    for (const Row& line : lines) {
        Row& entry = entries.append();
        // These go over as text, the ones in the next loop as the values they are.
        for (const ColumnDef& copied : {ColumnDef(opitem::goodname2), ColumnDef(opitem::okind),
                                        ColumnDef(opitem::gnote2), ColumnDef(opitem::rem)})
            entry.set(column(columns, copied.name.toString()), line.value(copied.name).toText());
        for (const ColumnDef& copied : {ColumnDef(opitem::tradeqty), ColumnDef(opitem::saleprice),
                                        ColumnDef(opitem::prtmark), ColumnDef(opitem::pkno), ColumnDef(opitem::bpkno)})
            entry.set(column(columns, copied.name.toString()), line.value(copied.name));
    }
    dbf::write(path, entries);
}

void showScreenSummary(const Session& session, const Row& line, const OrderTotals& figures, const Decimals& decimals) {
    const QString path = statePath(session.folder);
    const std::vector<ColumnDef>& columns = stateColumns();
    WorkTable state = readOrEmpty(path, columns);
    // Without a row the loop below would have nothing to fill, and the screen would get an empty
    // state.
    if (state.empty())
        state.append();
    const Decimal amount = trade::lineAmount(line, decimals.amount);
    const QString named = line[opitem::goodname2].trimmed() + line[opitem::rem].trimmed();
    // With no decimals, 2 pieces at 35 read "2 X 35=70".
    const QString figured = line[opitem::tradeqty].toFixed(decimals.quantity) + " X " +
                            line[opitem::saleprice].toFixed(decimals.price) + "=" + amount.toFixed(decimals.amount);
    // The payment fields go back to 0, so figures of an earlier payment do not stay beside the new
    // total.
    for (Row& row : state)
        row.set(column(columns, u"scr_line1"), named)
            .set(column(columns, u"scr_line2"), figured)
            .set(column(columns, u"scr_line3"), "")
            .set(column(columns, u"itemcount"), figures.lines)
            .set(column(columns, u"tamount"), figures.total.rounded(decimals.amount))
            .set(column(columns, u"cashpay"), 0)
            .set(column(columns, u"retcash"), 0);
    dbf::write(path, state);
}

} // namespace qnvex::salesdocs::touch
