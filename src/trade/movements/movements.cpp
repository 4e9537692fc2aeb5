#include "trade/movements/movements.h"

#include "core/lookup/lookup.h"
#include "platform/values/text.h"
#include "schema/catalogue.h"
#include "schema/tables/ctm.h"
#include "schema/tables/outp.h"
#include "schema/tables/sup.h"
#include "trade/movements/linked_systems.h"

namespace qnvex::trade {
namespace {

bool isWithin(const Value& code, const Value& first, const Value& last) {
    return code >= first && (last.isBlank() || code <= last);
}

/// The line's own customer or supplier, for the kinds that have one: its code and the column of its name.
struct Partner {
    Column<QString> code;
    ColumnDef name;
};

std::optional<Partner> partnerOf(const MovementSource& source) {
    using enum Movement;
    if (source.kind == receiving || source.kind == purchaseReturn)
        return Partner{sup::supno, sup::supname};
    if (std::ranges::count(std::array{transfer, stocktaking, materialIssue, stockReceipt}, source.kind))
        return std::nullopt;
    return Partner{ctm::ctmno, ctm::ctmname};
}

/// Whether the slips of the source name a project.
bool namesProjects(const MovementSource& source) {
    return source.header.database == outp::table.database && source.header.column(moved::caseno.name);
}

/// Codes looked up in one statement: a server takes a limited number of parameters.
constexpr qsizetype codesPerQuery = 500;

/// What the first row in stored order of each code holds in `column`, its table's, looked up once per code, a few
/// hundred codes at a time, as the look-up of one code finds it.
QHash<QString, QString> firstOfEach(Store& store, const Column<QString>& key, const ColumnDef& column,
                                    QStringList codes) {
    codes.removeDuplicates();
    QHash<QString, QString> found;
    found.reserve(codes.size());
    for (qsizetype first = 0; first < codes.size(); first += codesPerQuery) {
        const RowsWithKeys rows(store, key, {column}, codes.mid(first, codesPerQuery));
        for (const QString& code : codes.mid(first, codesPerQuery))
            if (rows.contains(code))
                found.insert(code, rows[code].value(column.name).toText());
    }
    return found;
}

/// The projects of the slips carried forward, by their numbers, from their twins.
QHash<QString, QString> carriedProjects(Store& store, const MovementSource& source, QStringList slips) {
    slips.removeDuplicates();
    const TableDef& twin = *historyTwin(source.header);
    const ColumnDef& project = *source.header.column(moved::caseno.name);
    QHash<QString, QString> found;
    for (qsizetype first = 0; first < slips.size(); first += codesPerQuery)
        store.forEach(from(twin, source.header.name)
                          .select({source.number, project})
                          .where(oneOf(source.number, slips.mid(first, codesPerQuery))),
                      [&](const Row& slip) {
                          found.insert(withoutTrailingBlanks(slip[source.number]), slip.value(project.name).toText());
                      });
    return found;
}

/// The source's rows, each as its sign moves it, with its partner's name and its slip's project, which are looked up
/// once for each code and each slip, after the lines: a query for each line's had taken most of the time. The rows of
/// twins carried forward find their slips' projects in the twins.
void appendSigned(Store& store, const MovementSource& source, const Query& query, WorkTable& rows,
                  bool carried = false) {
    constexpr auto partner = textColumn("partner", 10);
    const std::optional<Partner> partnerKey = partnerOf(source);
    const bool hasProjects = namesProjects(source);
    const qsizetype first = rows.size();
    QStringList partners, slips;
    store.forEach(partnerKey ? query.alsoSelect({{partner, in(source.lines.name, partnerKey->code)}}) : query,
                  [&](const Row& row) {
                      rows.append(row).set(moved::tradeqty, source.sign * row[moved::tradeqty]);
                      if (partnerKey)
                          partners << row[partner];
                      if (hasProjects)
                          slips << row[moved::tradeno];
                  });
    if (rows.size() == first)
        return;
    if (partnerKey) {
        const QHash<QString, QString> names = firstOfEach(store, partnerKey->code, partnerKey->name, partners);
        for (qsizetype at = first; at < rows.size(); ++at)
            rows[int(at)].set(moved::remark, names.value(withoutTrailingBlanks(partners[at - first])));
    }
    if (hasProjects) {
        const QHash<QString, QString> projects =
            carried ? carriedProjects(store, source, slips)
                    : firstOfEach(store, source.number, *source.header.column(moved::caseno.name), slips);
        for (qsizetype at = first; at < rows.size(); ++at)
            rows[int(at)].set(moved::caseno, projects.value(withoutTrailingBlanks(slips[at - first])));
    }
}

} // namespace

QByteArrayView placeKey(QByteArray& key, QByteArrayView warehouse, QByteArrayView goods,
                        std::optional<QByteArrayView> lot) {
    // Made in place, and not freed: a key may be made for every row read.
    key.resize(warehouse.size() + 1 + goods.size() + (lot ? 1 + lot->size() : 0));
    char* at = key.data();
    const auto put = [&](QByteArrayView part) {
        std::copy(part.begin(), part.end(), at);
        at += part.size();
    };
    put(warehouse);
    *at++ = '\0';
    put(goods);
    if (lot) {
        *at++ = '\0';
        put(*lot);
    }
    return key;
}

Condition MovementFilter::admitting(const Term& goodsCode) const {
    // An equality lets the index on goods and date serve the period too.
    const bool isOneItem = !fromGoods.isEmpty() && fromGoods == toGoods;
    return (isOneItem ? goodsCode == fromGoods : within(goodsCode, fromGoods, toGoods)) &&
           (goods.isEmpty() ? Condition() : oneOf(goodsCode, goods));
}

Condition MovementFilter::dating(const Term& date) const {
    return (from ? date >= *from : Condition()) && (until ? date <= *until : Condition());
}

bool MovementFilter::admits(const QString& goodsCode, const QString& warehouse, Date date) const {
    return isWithin(goodsCode, fromGoods, toGoods) && (goods.isEmpty() || goods.contains(goodsCode)) &&
           isWithin(warehouse, fromWarehouse, toWarehouse) && date >= from.value_or(date) &&
           date <= until.value_or(date);
}

namespace {

/// Of the lots: every source gives its lot, and only those of `lot` are read where it is given.
struct ByLot {
    std::optional<QString> lot;
};

WorkTable movementsOf(Session& session, const MovementFilter& filter, const std::vector<ColumnDef>& lineColumns,
                      const std::optional<ByLot>& lots) {
    std::vector<ColumnDef> columns{moved::stno,    moved::goodno, moved::tradeqty, moved::tradedate,
                                   moved::tradeno, moved::gmark2, moved::remark,   moved::caseno};
    columns.insert(columns.end(), lineColumns.begin(), lineColumns.end());
    if (lots)
        columns.push_back(moved::lotno);
    WorkTable rows(columns);
    Transaction reading(session.store, Transaction::Mode::read);
    for (const MovementQuery& counted : movementQueries(session.settings, MovementProfile::movementReport, filter)) {
        const MovementSource& source = counted.source;
        // What a twin lacks of its live table's columns is blank.
        const TableDef& read = counted.carried ? *historyTwin(source.lines) : source.lines;
        const auto columnOf = [&](const Name& name) { return read.column(name) ? source.lines.column(name) : nullptr; };
        std::vector<Selected> taken;
        const bool isBrief = source.kind == Movement::stockReceipt || source.kind == Movement::exchange;
        for (const ColumnDef& wanted : lineColumns)
            if (const ColumnDef* column = columnOf(wanted.name); column && !isBrief)
                taken.emplace_back(*column);
        Query lines = counted.lines;
        if (lots) {
            const ColumnDef* lot = columnOf(moved::lotno.name);
            const Term lotTerm = lot ? Term(in(source.lines.name, moved::lotno)) : Term("");
            taken.emplace_back(moved::lotno, lotTerm);
            if (lots->lot && !lot && !lots->lot->isEmpty())
                continue;
            if (lots->lot && lot)
                lines = lines.where(in(source.lines.name, moved::lotno) == *lots->lot);
        }
        const Query query = lines.select({{moved::stno, source.warehouse},
                                          {moved::goodno, source.goods()},
                                          {moved::tradeqty, source.quantity},
                                          {moved::tradedate, counted.date},
                                          {moved::tradeno, in(source.lines.name, source.number)},
                                          {moved::gmark2, source.label},
                                          {moved::remark, ""},
                                          {moved::caseno, ""}});
        appendSigned(session.store, source, query.alsoSelect(taken), rows, counted.carried);
    }
    reading.commit();
    if (!lots || !lots->lot || lots->lot->isEmpty())
        appendLinkedMovements(session, MovementProfile::movementReport, filter, rows);
    return rows;
}

} // namespace

WorkTable movementRows(Session& session, const MovementFilter& filter, const std::vector<ColumnDef>& lineColumns) {
    return movementsOf(session, filter, lineColumns, std::nullopt);
}

WorkTable lotMovementRows(Session& session, const MovementFilter& filter, const std::optional<QString>& lot) {
    return movementsOf(session, filter, {}, ByLot{lot});
}

} // namespace qnvex::trade
