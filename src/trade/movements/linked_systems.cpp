/*
 * Reads the DBF files of linked manufacturing, repair and export systems in the form of this
 * program's own rows. appendLinkedMovements chooses the sources by settings and profile, and
 * append turns the lines of one source into movements, with direction and label from the table
 * entry or from the document's header. linkedFile finds the files for both append and
 * exportTradeRows, which falls back on the store where the file is absent.
 */
#include "trade/movements/linked_systems.h"

#include "core/settings/links.h"
#include "platform/dbf/reader.h"

#include <QFileInfo>

namespace qnvex::trade {
namespace {

/// A header file whose documents go either way, by their type.
struct Headers {
    const char* file;
    Name type;
    int outgoingType;
    /// For every type but 1.
    const char* otherLabel;
};

// One way of reading a line file: which columns give the number, quantity and warehouse, and the
// sign put on the quantity. Where headers are given, the document's type may turn that sign and
// change the label.
struct LinkedSource {
    const char* file;
    const char* label;
    Name number;
    Name quantity;
    Name warehouse;
    int sign = 1;
    std::optional<Headers> headers = {};
};

constexpr Headers issues{"mop.dbf", "moptype", 1, "廠內領料-退"};
constexpr Headers receipts{"finp.dbf", "inptype", 2, "廠內入庫-退"};

// The receipt lines are listed twice, as one line can bring a quantity into one warehouse and a
// bad quantity into another; it gives a movement for each.
constexpr LinkedSource manufacturing[] = {
    {"outmopi.dbf", "託外領料", "mopno", "mopqty", "stno", -1},
    {"outinpp.dbf", "託外入庫", "inpno", "inpqty", "stno"},
    {"mopitem.dbf", "廠內領料-領", "mopno", "mopqty", "stno", 1, issues},
    {"inpitem.dbf", "廠內入庫-入", "inpno", "inpqty", "stno", 1, receipts},
    {"inpitem.dbf", "廠內入庫-入", "inpno", "badqty", "badstno", 1, receipts},
};
// No number column is named, so these movements have a blank document number.
constexpr LinkedSource repairs{"insvitem.dbf", "", {}, "tradeqty", "stno", -1};

// Gives a blank value for a column that the file doesn't have, where asking the row directly would
// rely on its being there.
Value valueOr(const Row& row, const Name& name) {
    return row.has(name) ? row.value(name) : Value();
}

void append(const Session& session, const Setting<QString>& folder, const LinkedSource& source, MovementProfile profile,
            const MovementFilter& filter, WorkTable& rows) {
    // Header types by document number, read before the lines; of headers with the same number the
    // first one counts.
    std::map<QString, int> types;
    if (source.headers)
        for (auto headers = dbf::Reader(linkedFile(session, folder, source.headers->file));
             const auto header = headers.nextRow();)
            types.emplace(header->value(source.number).toText(), header->value(source.headers->type).to<int>());

    // One row is filled again for each line, so whatever is set below has to be set for every line
    // that is appended.
    Row movement(
        Shape::of({moved::stno, moved::goodno, moved::tradeqty, moved::tradedate, moved::tradeno, moved::gmark2}));
    for (auto lines = dbf::Reader(linkedFile(session, folder, source.file)); const auto line = lines.nextRow();) {
        const QString number = valueOr(*line, source.number).toText();
        Decimal quantity = source.sign * line->value(source.quantity).toDecimal();
        const char* label = source.label;
        if (source.headers) {
            // For issues, type 1 with 5 gives -5 and the source's label, type 2 gives 5 and the
            // other label. A number without a header reads as type 0: the sign stays and the other
            // label is used.
            quantity = types[number] == source.headers->outgoingType ? -quantity : quantity;
            label = types[number] == 1 ? label : source.headers->otherLabel;
        } else if (source.quantity != moved::tradeqty.name && profile != MovementProfile::movementReport) {
            // Outside processing may carry a signed quantity of its own.
            const Decimal own = valueOr(*line, moved::tradeqty.name).toDecimal();
            // The line's own quantity replaces the signed one whole: a 5 issued outside is -5, but
            // an own quantity of 3 makes it 3.
            quantity = own.isZero() ? quantity : own;
        }
        movement.set(moved::stno, line->value(source.warehouse)).set(moved::goodno, (*line)[moved::goodno]);
        movement.set(moved::tradedate, valueOr(*line, "datadate")).set(moved::tradeno, number);
        if (filter.admits(movement[moved::goodno], movement[moved::stno], movement[moved::tradedate]))
            rows.append(movement.set(moved::tradeqty, quantity).set(moved::gmark2, label));
    }
}

} // namespace

// QDir matches name filters without regard to case. With no match the name comes back as asked, so
// the path may lead to no file, which exportTradeRows tests for.
QString linkedFile(const Session& session, const Setting<QString>& folderSetting, const char* file) {
    const QDir folder(session.pathOf(session.settings[folderSetting]));
    return folder.filePath(folder.entryList({file}, QDir::Files).value(0, file));
}

WorkTable exportTradeRows(Session& session, const TableDef& table, const std::optional<QString>& invoice) {
    const Column<QString> number = textColumn("invono", 10);
    const QString file = linkedFile(session, setting::exportTradeFolder, qPrintable(table.name.toString() + ".dbf"));
    // The two ways differ in cost: the store selects the invoice in its query, while the DBF file
    // is read whole and then thinned out.
    if (!QFileInfo::exists(file))
        return session.store.fetch(from(table).where(invoice ? in(table.name, number) == *invoice : Condition()));
    WorkTable rows = dbf::read(file);
    rows.removeIf([&](const Row& row) { return invoice && row[number] != *invoice; });
    return rows;
}

void appendLinkedMovements(const Session& session, MovementProfile profile, const MovementFilter& filter,
                           WorkTable& rows) {
    // Re-totals and stock reports take in both systems, the movement report manufacturing alone,
    // and other profiles neither.
    const bool totalsStock = profile == MovementProfile::retotal || profile == MovementProfile::stockReport;
    if (session.settings[setting::manufacturingLinked] && (totalsStock || profile == MovementProfile::movementReport))
        for (const LinkedSource& source : manufacturing)
            append(session, setting::manufacturingFolder, source, profile, filter, rows);
    if (session.settings[setting::repairLinked] && totalsStock)
        append(session, setting::repairFolder, repairs, profile, filter, rows);
}

} // namespace qnvex::trade
