#pragma once

// What stored documents should have moved, worked out from their typed lines without the posting policies: the stock by
// warehouse and by lot, and the goods' order, over-purchase and in-transit counters. The re-total rebuilds none of the
// lots, so only a model of its own can tell when they go wrong.

#include "schema/tables/bgoods.h"
#include "trade/document/kind.h"
#include "trade/posting/policy.h"

#include <gtest/gtest.h>
#include <set>

namespace qnvex::trade {

class DocumentModel {
public:
    /// By goods and warehouse.
    using Stock = std::map<std::pair<QString, QString>, Decimal>;
    /// By goods, warehouse and lot.
    using Lot = std::tuple<QString, QString, QString>;
    using LotStock = std::map<Lot, Decimal>;
    struct Counters {
        Decimal ordered, overPurchased, inTransit; // scqty, mpqty, uniqty
    };

    /// A stored line, as a later save finds it again.
    struct PastLine {
        RowId id;
        std::vector<Value> identity;
        bool movedLot;
    };
    /// What one stored document moved.
    struct Moves {
        Stock stock;
        LotStock lots;
        std::map<QString, Counters> counters;
        std::map<const TableDef*, std::vector<PastLine>> lines;
    };

    explicit DocumentModel(std::set<Lot> lots, std::function<bool()> receivingMaySkipStock)
        : lots_(std::move(lots)), receivingMaySkipStock_(std::move(receivingMaySkipStock)) {}

    /// What a document moves now that it is stored. `past` is what its former version moved, which the save undid
    /// first.
    Moves follow(const DocumentKind& kind, const Document& typed, const Document& saved, const Moves& past) {
        Moves moves;
        for (const auto& [table, rows] : kind.lineTables())
            if (table.table->column("goodno")) // money moves no goods
                followLines(moves, table, past, typed.header, typed.*rows, saved.*rows);
        return moves;
    }

    /// The lot rows that must be there, whatever their quantity.
    const std::set<Lot>& lots() const { return lots_; }

private:
    static Decimal number(const Row& row, Name name) { return row.value(name).toDecimal(); }

    /// The columns by which a typed line is found among the stored ones: those that the save neither fills nor works
    /// out, as it may number a received lot.
    static QStringList typedValues(const Row& line) {
        QStringList values;
        for (const char* name : {"goodno", "saleprice", "returqty", "factqty", "baseqty", "btype", "mpmark"})
            if (line.has(name))
                values << line.value(name).toText();
        return values;
    }

    /// Each stored row, in the order in which it was written, with the typed line that it came from.
    static std::vector<std::pair<Row, const Row*>> pairUp(const std::vector<const Row*>& kept,
                                                          std::vector<Row> stored) {
        std::ranges::sort(stored, {}, &Row::id);
        std::multimap<QStringList, const Row*> unpaired;
        for (const Row* line : kept)
            unpaired.emplace(typedValues(*line), line);
        std::vector<std::pair<Row, const Row*>> paired;
        for (const Row& row : stored) {
            const auto found = unpaired.find(typedValues(row));
            if (found == unpaired.end()) {
                ADD_FAILURE() << "a stored line that was not typed: " << typedValues(row).join(u' ').toStdString();
                continue;
            }
            paired.emplace_back(row, found->second);
            unpaired.erase(found);
        }
        for (const auto& [values, line] : unpaired)
            ADD_FAILURE() << "a typed line that was not stored: " << values.join(u' ').toStdString();
        return paired;
    }

    static std::vector<Value> identityOf(const LineTable& table, const Row& line) {
        std::vector<Value> values;
        for (const ColumnDef& column : table.identity)
            values.push_back(line.value(column.name));
        return values;
    }

    /// Whether a line moved its lot when it was last stored: the stored row of its id says so, else the first unclaimed
    /// one of its identity. A line that was stored and has lost its row, as a copy of another, did if it names a lot.
    static std::map<const Row*, bool> movedLotBefore(const LineTable& table, const std::vector<PastLine>& past,
                                                     const std::vector<const Row*>& kept) {
        std::map<RowId, const PastLine*> unclaimed;
        for (const PastLine& line : past)
            unclaimed.emplace(line.id, &line);
        std::map<const Row*, const PastLine*> found;
        for (const Row* line : kept)
            if (const auto node = unclaimed.extract(line->id()))
                found[line] = node.mapped();
        for (const Row* line : kept) {
            const auto same = [&](const auto& entry) { return entry.second->identity == identityOf(table, *line); };
            if (!found.contains(line) && !table.identity.empty())
                if (const auto match = std::ranges::find_if(unclaimed, same); match != unclaimed.end())
                    found[line] = unclaimed.extract(match).mapped();
        }
        std::map<const Row*, bool> moved;
        for (const Row* line : kept)
            moved[line] = found.contains(line)
                              ? found[line]->movedLot
                              : line->id() != 0 && line->has("lotno") && !(*line)[common::lotno].isEmpty();
        return moved;
    }

    void followLines(Moves& moves, const LineTable& table, const Moves& past, const Row& header,
                     const std::vector<Row>& typed, const std::vector<Row>& saved) {
        std::vector<const Row*> kept;
        for (const Row& line : typed)
            if (table.keeps(line))
                kept.push_back(&line);
        static const std::vector<PastLine> none;
        const auto stored = past.lines.find(table.table);
        const auto before = movedLotBefore(table, stored == past.lines.end() ? none : stored->second, kept);
        const bool leavesLotsOut = table.posting && table.posting->leftOut.testFlag(Posted::lot);
        for (const auto& [written, line] : pairUp(kept, saved)) {
            const QString lot = written.has("lotno") ? written[common::lotno] : QString();
            const bool movesLot = !leavesLotsOut || before.at(line);
            const bool movedLot = count(moves, table.table->name, header, *line, lot, movesLot);
            moves.lines[table.table].push_back({written.id(), identityOf(table, written), movedLot});
        }
    }

    /// Returns whether the line moved its own lot, the one that the stored line names.
    bool count(Moves& moves, const Name& table, const Row& header, const Row& line, const QString& lotno,
               bool movesLot) {
        bool movedLot = false;
        const QString goods = line.value("goodno").toText();
        // Lines that take from a lot need its row; the rest make it when it is missing.
        const bool makesLots = std::ranges::any_of(
            std::initializer_list<Name>{"opitembl", "obitem", "ipitem", "ibitem", "retitem", "insitem"},
            [&](const Name& maker) { return table == maker; });
        const auto move = [&](const Row& row, const Decimal& moved, Name warehouse = "stno") {
            if (goods.isEmpty())
                return;
            const QString place = row.value(warehouse).toText();
            moves.stock[{goods, place}] += moved;
            const bool destination = warehouse == Name("istno");
            const Lot lot{goods, place, lotno};
            if (!destination && !(movesLot && (makesLots || lots_.contains(lot))))
                return;
            lots_.insert(lot);
            moves.lots[lot] += moved;
            movedLot |= !destination;
        };
        const auto counter = [&](Decimal Counters::*which, const Decimal& amount) {
            if (!goods.isEmpty())
                moves.counters[goods].*which += amount;
        };
        const Decimal moved = number(line, "tradeqty");
        const bool marked = header.has("stmark") && number(header, "stmark") == 1;
        if (table == "opitem" && !marked && number(line, "btype") == 0)
            move(header, -moved);
        if (table == "opitembl" && !marked)
            move(line, line.value("ttype") == Value("-") ? -moved : moved);
        const bool received = !(marked && receivingMaySkipStock_());
        if (table == "ipitem" && received)
            move(header, moved);
        if (table == "obitem" && line.value("gmark") != Value("1"))
            move(header, moved);
        if (table == "ibitem" || table == "britem" || table == "tritem")
            move(header, -moved);
        if (table == "tritem")
            move(header, moved, "istno");
        if (table == "retitem")
            move(header, number(line, "returqty"));
        if (table == "sgitem")
            move(line, number(line, "factqty") - number(line, "baseqty"));
        if (table == "smpitemp")
            move(line, -moved);
        if (table == "insitem")
            move(line, moved);
        if (table == "chitem")
            move(line, line.value("outmark").toBool() ? -moved : moved);

        if (table == "sitem")
            counter(&Counters::ordered, -moved), counter(&Counters::overPurchased, -moved);
        if (table == "pitem")
            counter(&Counters::overPurchased, moved), counter(&Counters::inTransit, moved);
        if (table == "reqitem" && number(line, "mpmark") != 1)
            counter(&Counters::overPurchased, -moved);
        if (table == "ipitem") {
            counter(&Counters::inTransit, -moved);
            if (received)
                counter(&Counters::ordered, moved);
        }
        if (table == "ibitem")
            counter(&Counters::ordered, -moved);
        if (table == "insitem")
            counter(&Counters::overPurchased, moved);
        return movedLot;
    }

    std::set<Lot> lots_;
    std::function<bool()> receivingMaySkipStock_;
};

} // namespace qnvex::trade
