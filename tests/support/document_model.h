#pragma once

// What stored documents should have moved, worked out from their typed lines without the posting policies: the stock by
// warehouse and by lot, the goods' order, over-purchase and in-transit counters, and the customers' points. The
// re-total rebuilds none of the lots, so only a model of its own can tell when they go wrong.

#include "schema/tables/bgoods.h"
#include "trade/document/kind.h"
#include "trade/document/posting_policy.h"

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

    /// By customer and goods: what stands at the customer's counter.
    using CounterStock = std::map<std::pair<QString, QString>, Decimal>;

    /// What one stored document moved.
    struct Moves {
        Stock stock;
        LotStock lots;
        std::map<QString, Counters> counters;
        CounterStock counterStock;
        /// By customer, goods, warehouse and lot: what the lot sent to the customer's counter, less what came back
        /// into it.
        std::map<std::tuple<QString, QString, QString, QString>, Decimal> counterLots;
        /// By customer and goods, with lots on: what the counter sold, which it takes off the lots that have goods out
        /// there, first placed first, on the document's day.
        CounterStock soldOffCounters;
        Date dated;
        /// By the customer who holds them.
        std::map<QString, Decimal> points;
    };

    /// A goods item's points per unit, negative where it is redeemed with points.
    using PointRate = std::function<Decimal(const QString& goods)>;
    /// Whose balance a customer's points go to.
    using PointsHolder = std::function<QString(const QString& customer)>;

    explicit DocumentModel(std::function<bool()> lotsOn, std::function<bool()> receivingMaySkipStock,
                           PointRate pointRate = {}, PointsHolder pointsHolder = {})
        : lotsOn_(std::move(lotsOn)), receivingMaySkipStock_(std::move(receivingMaySkipStock)),
          pointRate_(std::move(pointRate)), pointsHolder_(std::move(pointsHolder)) {}

    /// What a document moves now that it is stored.
    Moves follow(const DocumentKind& kind, const Document& typed, const Document& saved) {
        Moves moves;
        for (const auto& [table, rows] : kind.lineTables())
            if (table.table->column("goodno")) // money moves no goods
                followLines(moves, table, typed.header, typed.*rows, saved.*rows);
        followPoints(moves, kind, typed);
        moves.dated = saved.header.value(kind.date.name).to<Date>();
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

    void followLines(Moves& moves, const LineTable& table, const Row& header, const std::vector<Row>& typed,
                     const std::vector<Row>& saved) {
        // A distribution moves nothing: the orders made from it do.
        if (table.table->name == "doitem" || table.table->name == "doitemg")
            return;
        std::vector<const Row*> kept;
        for (const Row& line : typed)
            if (table.keeps(line))
                kept.push_back(&line);
        // A count without a lot is stored as one line for each lot that it moves, and so is a counter return, one
        // for each lot that sent the goods to the counter: the warehouse and the counter follow the lines as they were
        // typed, and the lots as they were stored.
        if (table.table->name == "sgitem" || table.table->name == "upitem") {
            for (const Row* line : kept)
                count(moves, table.table->name, header, *line, std::nullopt);
            for (const Row& written : saved)
                count(moves, table.table->name, header, written, written[common::lotno], false);
            return;
        }
        // The lot that a line moved is the one that it was stored with, which a layout without a lot cell chooses.
        // A counter's count takes its book at the save.
        const bool booked = table.table->name == "cgkitem";
        for (const auto& [written, line] : pairUp(kept, saved))
            count(moves, table.table->name, header, booked ? written : *line,
                  written.has("lotno") ? written[common::lotno] : QString());
    }

    /// With lots on, every move of a warehouse's stock moves the line's lot there by as much. A line may move only
    /// the warehouse, without a lot, or only its lot.
    void count(Moves& moves, const Name& table, const Row& header, const Row& line, const std::optional<QString>& lotno,
               bool movesWarehouse = true) {
        // A distribution moves nothing: the returns and placements that its 轉單 makes move the goods.
        if (table == "zb_dsitem")
            return;
        const QString goods = line.value("goodno").toText();
        const auto move = [&](const Row& row, const Decimal& moved, Name warehouse = "stno") {
            if (goods.isEmpty())
                return;
            const QString place = row.value(warehouse).toText();
            if (place.isEmpty())
                ADD_FAILURE() << "a stored " << table.toString().toStdString() << " line moved " << goods.toStdString()
                              << " in a warehouse without a code";
            if (movesWarehouse)
                moves.stock[{goods, place}] += moved;
            if (!lotsOn_() || !lotno)
                return;
            const Lot lot{goods, place, *lotno};
            lots_.insert(lot);
            moves.lots[lot] += moved;
        };
        const auto counter = [&](Decimal Counters::*which, const Decimal& amount) {
            if (!goods.isEmpty())
                moves.counters[goods].*which += amount;
        };
        const Decimal moved = number(line, "tradeqty");
        // What leaves the warehouse for a customer's counter stands there, and its lot has it out there.
        const auto place = [&](const Row& row, const Decimal& placed, const Row& from) {
            if (goods.isEmpty())
                return;
            if (movesWarehouse)
                moves.counterStock[{row.value("ctmno").toText(), goods}] += placed;
            // A placement's goods lines send them from their lot, a return takes them back into its lot; accessories
            // and counts are no lot's, and a sale takes its lots as the counter reads them.
            const bool ofLot = table == "cabitem" || table == "upitem";
            if (lotsOn_() && lotno && ofLot)
                moves.counterLots[{row.value("ctmno").toText(), goods, from.value("stno").toText(), *lotno}] += placed;
        };
        if (table == "cabitem")
            move(header, -moved), place(header, moved, header);
        if (table == "cabitembl") {
            const bool issued = line.value("ttype") == Value("-");
            // The line takes its customer from the placement.
            move(line, issued ? -moved : moved), place(header, issued ? moved : -moved, line);
        }
        // Back from the counter into the return's warehouse.
        if (table == "upitem")
            move(header, moved), place(header, -moved, header);
        // The counter takes what was counted over its book, which the save reads.
        if (table == "cgkitem")
            place(header, number(line, "qtyb") - number(line, "qtya"), header);
        // What the customer sold off its counter: the slip that it makes moves no stock.
        if (table == "upoitem") {
            place(header, -moved, header);
            // A line that puts goods back on the counter is no lot's.
            if (lotsOn_() && !goods.isEmpty() && moved > 0)
                moves.soldOffCounters[{header.value("ctmno").toText(), goods}] += moved;
        }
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
        // A commission settlement's lines (`gcacc1`) name what was sold and move nothing.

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
    }

    /// A sale's goods earn and spend their points, each sum to three decimals; a return's take them back.
    void followPoints(Moves& moves, const DocumentKind& kind, const Document& typed) {
        const Name table = kind.lines.table ? kind.lines.table->name : Name();
        if (!pointRate_ || (table != "opitem" && table != "obitem"))
            return;
        Decimal earned, spent;
        for (const Row& line : typed.lines) {
            const bool moves = table == "opitem" ? number(line, "btype") == 0 : line.value("gmark") != Value("1");
            if (!kind.lines.keeps(line) || !moves)
                continue;
            const Decimal rate = pointRate_(line.value("goodno").toText());
            (rate < 0 ? spent : earned) += number(line, "tradeqty") * rate.abs();
        }
        const Decimal net = earned.rounded(3) - spent.rounded(3);
        if (!net.isZero())
            moves.points[pointsHolder_(typed.header.value("ctmno").toText())] += table == "opitem" ? net : -net;
    }

    std::set<Lot> lots_;
    std::function<bool()> lotsOn_;
    std::function<bool()> receivingMaySkipStock_;
    PointRate pointRate_;
    PointsHolder pointsHolder_;
};

} // namespace qnvex::trade
