// What a save asks of the warehouses that its lines move: a code on file, and no row left of goods that an edit or a
// delete took out of them altogether.

#include "trade/posting/posting.h"

#include "platform/store/writes_together.h"
#include "schema/tables/bgoods.h"
#include "schema/tables/dgoods.h"
#include "schema/tables/stock.h"
#include "schema/tables/tritem.h"

namespace qnvex::trade {
namespace {

bool copiesFromHeader(const LineTable& table, const Name& column) {
    return std::ranges::any_of(table.copied, [&](const CopiedColumn& copied) { return copied.to.name == column; });
}

/// The line's place among those typed, of the one kept at `kept`.
int typedPlace(const LineTable& table, const std::vector<Row>& typed, int kept) {
    const ShapePtr shape = Shape::of(*table.table);
    for (int at = 0; at < int(typed.size()); ++at)
        if (table.keeps(Row(shape).copyFrom(typed[at])) && kept-- == 0)
            return at;
    return kept;
}

/// A box that a line takes its warehouse from, with what it holds.
struct Place {
    const LineTable* table;
    const std::vector<Row>* typed;
    int kept;
    Name column;
    bool namesHeader;
    QString code;
};

std::vector<Place> placesOf(Session& session, const DocumentKind& kind, const Document& document,
                            const Document& typed) {
    const Row& header = document.header;
    std::vector<Place> places;
    for (const auto& [table, rows] : kind.lineTables()) {
        if (!table.posting || !countsInStock(session.settings, *table.posting, header))
            continue;
        const PostingPolicy& policy = *table.posting;
        std::vector<Name> columns{common::stno.name};
        if (policy.warehouse == Warehouse::transfer)
            columns.push_back(tritem::istno.name);
        const std::vector<Row>& lines = document.*rows;
        for (int kept = 0; kept < int(lines.size()); ++kept) {
            const Row& line = lines[kept];
            if (!policy.moves(line) || !line.has(common::goodno.name) || line[common::goodno].isEmpty())
                continue;
            for (const Name& column : columns) {
                const bool ofHeader = policy.warehouse == Warehouse::ofHeader;
                const QString code = (ofHeader ? header : line).value(column).toText().trimmed();
                // A transfer's lines take the header's destination where they have none of their own.
                const bool namesHeader = ofHeader || copiesFromHeader(table, column) ||
                                         (policy.warehouse == Warehouse::transfer && header.has(column) &&
                                          header.value(column).toText().trimmed() == code);
                places.push_back({&table, &(typed.*rows), kept, column, namesHeader, code});
            }
        }
    }
    return places;
}

std::set<QString> codesOf(const std::vector<Place>& places) {
    std::set<QString> codes;
    for (const Place& place : places)
        if (!place.code.isEmpty())
            codes.insert(place.code);
    return codes;
}

Query filed(const std::set<QString>& codes) {
    return from(stock::table)
        .select({stock::stno})
        .where(oneOf(stock::stno, std::vector<Value>(codes.begin(), codes.end())));
}

} // namespace

std::optional<Query> warehousesAsked(Session& session, const DocumentKind& kind, const Document& document) {
    const std::set<QString> codes = codesOf(placesOf(session, kind, document, document));
    return codes.empty() ? std::nullopt : std::optional(filed(codes));
}

void refuseNowhere(Session& session, const DocumentKind& kind, const Document& document, const Document& typed) {
    const std::vector<Place> places = placesOf(session, kind, document, typed);
    const auto refuse = [](const Place& place, const QString& naming) {
        const QString caption = place.column == tritem::istno.name ? "調入庫別" : "庫別";
        if (place.namesHeader)
            return blankBox({.column = place.column.toString(), .naming = naming}, caption);
        const int shown = typedPlace(*place.table, *place.typed, place.kept);
        return blankBox(
            {.column = place.column.toString(), .line = shown, .naming = QString("第%1行 ").arg(shown + 1) + naming},
            caption);
    };
    for (const Place& place : places)
        if (place.code.isEmpty())
            throw refuse(place, "未輸入%1,故不可存檔");
    // Read once for all the codes, inside the save's transaction, where a code change has renamed a warehouse.
    std::set<QString> unfiled = codesOf(places);
    if (unfiled.empty())
        return;
    for (const Row& warehouse : session.store.fetch(filed(unfiled)))
        unfiled.erase(warehouse[stock::stno]);
    for (const Place& place : places)
        if (unfiled.contains(place.code))
            throw refuse(place, "%1 " + place.code + " 不在檔內,故不可存檔");
}

void dropEmptied(Session& session, const DocumentKind& kind, const Document& stored) {
    Store& store = session.store;
    // Of the lots, only the blank one, and only while it keeps no price or date: it is made again wherever it is
    // missing, while a line that names a lot without a row is refused.
    const Condition bareLot = bgoods::lotno == QString() && bgoods::quantity == Decimal() &&
                              bgoods::inprice == Decimal() && bgoods::lastin == Date() && bgoods::limitdate == Date() &&
                              bgoods::makedate == Date();
    std::set<std::pair<QString, QString>> places;
    for (const auto& [table, rows] : kind.lineTables()) {
        if (!table.posting)
            continue;
        const PostingPolicy& policy = *table.posting;
        for (const Row& line : stored.*rows) {
            if (!postedBy(session.settings, policy, stored.header, line).testFlag(Posted::stock))
                continue;
            places.emplace(line[common::goodno], warehouseOf(policy, stored.header, line));
            if (policy.warehouse == Warehouse::transfer)
                places.emplace(line[common::goodno], line[tritem::istno]);
        }
    }
    if (places.empty())
        return;
    // Only a warehouse that holds none of the goods in any lot lets its rows go: the lots of a warehouse that still
    // holds some are what its lines choose from. What still holds some is read at once for all the places.
    std::set<QString> goods, warehouses;
    for (const auto& [code, warehouse] : places) {
        goods.insert(code);
        warehouses.insert(warehouse);
    }
    const std::vector<Value> goodsCodes(goods.begin(), goods.end()),
        warehouseCodes(warehouses.begin(), warehouses.end());
    for (const Row& held :
         store.fetch(from(dgoods::table)
                         .select({dgoods::goodno, dgoods::stno})
                         .where(oneOf(dgoods::goodno, goodsCodes) && oneOf(dgoods::stno, warehouseCodes) &&
                                dgoods::quantity != Decimal())))
        places.erase({held[dgoods::goodno], held[dgoods::stno]});
    if (places.empty())
        return;
    for (const Row& held :
         store.fetch(from(bgoods::table)
                         .select({bgoods::goodno, bgoods::stno})
                         .where(oneOf(bgoods::goodno, goodsCodes) && oneOf(bgoods::stno, warehouseCodes) &&
                                bgoods::quantity != Decimal())))
        places.erase({held[bgoods::goodno], held[bgoods::stno]});
    const WritesTogether together(store);
    for (const auto& [code, warehouse] : places) {
        store.remove(dgoods::table, dgoods::goodno == code && dgoods::stno == warehouse);
        store.remove(bgoods::table, bgoods::goodno == code && bgoods::stno == warehouse && bareLot);
    }
}

} // namespace qnvex::trade
