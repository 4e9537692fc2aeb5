/*
 * Reads a text file with fields at fixed places into an ImportedSlip. Settings say which fields
 * are taken and where they stand; chosenFields() pairs them with columns, and getoin() splits them
 * into header and line fields. A LineReader then cuts, checks and converts the values of one text
 * line. A value that fails its check throws with the line's index, so a caller gets the whole slip
 * or none.
 */
#include "salesdocs/slips/text_import.h"

#include "core/lookup/lookup.h"
#include "core/settings/import.h"
#include "platform/values/big5.h"
#include "salesdocs/refusals.h"
#include "schema/tables/bgoods.h"
#include "schema/tables/ctm.h"
#include "schema/tables/goods.h"
#include "schema/tables/opitem.h"
#include "schema/tables/outp.h"
#include "schema/tables/stock.h"
#include "trade/lines/line_file.h"

namespace qnvex::salesdocs {
namespace {

using trade::badLine;

// In the order of the settings.
const ColumnDef lineColumns[] = {opitem::salcno, opitem::goodno, opitem::tradeqty, opitem::saleprice,
                                 opitem::rem,    outp::stno,     opitem::lotno};
// Matched by position with the header settings in chosenFields(). A column inserted in the middle
// would shift all later ones onto their neighbour's place.
const ColumnDef headerColumns[] = {outp::addresss, outp::tradeno, outp::tradedate, outp::ctmno,    outp::monthsec,
                                   outp::rctmname, outp::remark,  outp::rem,       outp::tkindno,  outp::invono,
                                   outp::caseno,   outp::salesno, outp::taxmark,   outp::curtype,  outp::exrate,
                                   outp::udfkey1,  outp::udfkey2, outp::udfkey3,   outp::attention};

/// The choices of setting 3:147.
enum class GoodsCheck { code, anyCode, lot };

using Place = ImportField;

/// Those of one table. The warehouse is listed with the line fields, but is the header's.
std::vector<Place> chosenPlaces(const Settings& settings, const TableDef& table) {
    std::vector<Place> places = chosenFields(settings);
    std::erase_if(places, [&](const Place& place) { return place.column.table != table.name; });
    return places;
}

ShapePtr shapeOf(const std::vector<Place>& places, std::vector<ColumnDef> columns = {}) {
    std::ranges::transform(places, std::back_inserter(columns), &Place::column);
    return Shape::of(std::move(columns));
}

class LineReader {
public:
    // Keeps a reference to the text, so the line must outlive the reader.
    LineReader(Session& session, const QString& text, qsizetype index)
        : session_(session), text_(text), index_(index) {}

    void fill(Row& row, const std::vector<Place>& places) const {
        for (const Place& place : places) {
            // Cut with big5::mid() rather than QString's own mid(), which would count a Chinese
            // character as one place.
            const QString written = big5::mid(text_, place.start, place.length).trimmed();
            // Goods are looked up even when blank, and then refused. Any other blank field is
            // skipped and leaves its column unset.
            if (place.column.name == opitem::goodno.name)
                takeGoods(row, written);
            else if (!written.isEmpty())
                row.set(place.column, valueOf(place.column, written));
        }
    }

private:
    Value valueOf(const ColumnDef& column, const QString& written) const {
        // The column's blank value tells its type, and so how the text is read.
        if (column.blank().is<Date>()) {
            if (const auto date = Date::parse(written, DateStyle(session_.settings[setting::importDateStyle])))
                return *date;
            throw badLine(index_, "的日期不正確: " + written);
        }
        if (column.blank().is<Decimal>()) {
            // The limit itself is excluded and the sign ignored: a tax type of 3 passes, 4 does
            // not. Other numbers must stay below a hundred million.
            const Decimal limit = column.name == outp::taxmark.name ? 4 : 100'000'000;
            if (const auto number = Decimal::parse(written); number && number->abs() < limit)
                return *number;
            throw badLine(index_, QString(refusals::lineNumberWrong).arg(written));
        }
        if (column.name == outp::ctmno.name && !session_.store.any(rowsWith({{ctm::ctmno, written}})))
            throw badLine(index_, "的客戶不存在: " + written);
        if (column.name == outp::stno.name && !session_.store.any(rowsWith({{stock::stno, written}})))
            throw badLine(index_, QString(refusals::lineWarehouseMissing).arg(written));
        return written;
    }

    void takeGoods(Row& line, const QString& written) const {
        const auto check = GoodsCheck(session_.settings[setting::importGoodsCheck]);
        // Tried in turn, and the first hit wins: with anyCode, a text that is one item's code and
        // another's barcode finds the first item.
        const std::vector<ColumnDef> keys = check == GoodsCheck::lot ? std::vector<ColumnDef>{bgoods::lotno}
                                            : check == GoodsCheck::anyCode
                                                ? std::vector<ColumnDef>{goods::goodno, goods::gbarcode, goods::sgoodno}
                                                : std::vector<ColumnDef>{goods::goodno};
        for (const ColumnDef& key : keys) {
            if (const auto found =
                    written.isEmpty() ? std::nullopt : session_.store.first(rowsWith({{key, written}}))) {
                // Stores the item's own code, so a line given by barcode or lot still ends up with
                // a goods code.
                line.set(opitem::goodno, (*found)[goods::goodno]);
                if (check == GoodsCheck::lot)
                    line.set(opitem::lotno, written);
                return;
            }
        }
        throw badLine(index_, QString(refusals::lineGoodsMissing).arg(written));
    }

    Session& session_;
    const QString& text_;
    qsizetype index_;
};

} // namespace

std::vector<ImportField> chosenFields(const Settings& settings) {
    std::vector<ImportField> places;
    const auto gather = [&](const auto& columns, const auto& starts, const auto& lengths, const auto& chosen) {
        // The settings count places from 1 and the text from 0: 11 becomes 10, and an unset 0
        // stays 0 instead of going negative.
        for (size_t i = 0; i < std::size(columns); ++i)
            if (settings[chosen[i]])
                places.push_back({columns[i], std::max(settings[starts[i]] - 1, 0), settings[lengths[i]]});
    };
    gather(lineColumns, setting::importLineStarts, setting::importLineLengths, setting::importLineChosen);
    gather(headerColumns, setting::importHeaderStarts, setting::importHeaderLengths, setting::importHeaderChosen);
    return places;
}

// A single chosen field, of the header or of the lines, is enough for a usable format.
bool getoinchk(const Settings& settings) {
    return !chosenPlaces(settings, outp::table).empty() || !chosenPlaces(settings, opitem::table).empty();
}

ImportedSlip getoin(Session& session, const QString& path) {
    const auto ofHeader = chosenPlaces(session.settings, outp::table);
    const auto ofLine = chosenPlaces(session.settings, opitem::table);
    // Goods and lot are added to the chosen columns because takeGoods() may write either, even
    // where the format does not list the lot.
    ImportedSlip slip{Row(shapeOf(ofHeader)), WorkTable(shapeOf(ofLine, {opitem::goodno, opitem::lotno}))};
    // Drops the end-of-file character that old DOS programs put after the text; it would otherwise
    // count as a last line.
    const QStringList lines = trade::readTextFile(path).remove(QChar(0x1a)).split(u'\n');
    for (qsizetype index = 0; index < lines.size(); ++index) {
        // Blank lines are skipped but still counted, so the index in a message fits the file.
        if (lines[index].trimmed().isEmpty())
            continue;
        const LineReader reader(session, lines[index], index);
        // True until the first line is appended, so the header comes from the first line that is
        // not blank. That same line is then read again as a goods line.
        if (slip.lines.empty())
            reader.fill(slip.header, ofHeader);
        reader.fill(slip.lines.append(), ofLine);
    }
    return slip;
}

} // namespace qnvex::salesdocs
