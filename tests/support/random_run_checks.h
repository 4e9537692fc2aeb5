#pragma once

// The random run's checks at its end: stock by warehouse, by lot and at the customers' counters, and the goods'
// counters, against the model of what the stored documents moved; the lots adding up to their warehouses; advances,
// points, what write-offs paid and the invoice books' order; and the re-totals and re-checks changing nothing.

#include "schema/tables/bgoods.h"
#include "schema/tables/cashin.h"
#include "schema/tables/cgoods.h"
#include "schema/tables/checkin.h"
#include "schema/tables/cprepay.h"
#include "schema/tables/ctm.h"
#include "schema/tables/dgoods.h"
#include "schema/tables/goods.h"
#include "schema/tables/id_recp.h"
#include "schema/tables/outp.h"
#include "schema/tables/preout.h"
#include "support/document_model.h"
#include "support/test_firm.h"
#include "trade/movements/counter_stock.h"
#include "trade/movements/movements.h"
#include "trade/recheck/balances_check.h"
#include "trade/recheck/recheck.h"
#include "trade/settlement/advance.h"
#include "trade/settlement/ledger.h"

namespace qnvex::trade {

/// What each stored document moved, by its header table and number, as the run follows them.
using StoredMoves = std::map<const TableDef*, std::map<QString, DocumentModel::Moves>>;

/// What the store holds once the run has ended, held to what the model says the stored documents moved, and the
/// re-totals and re-checks that must then change nothing.
class RunChecks {
public:
    RunChecks(TestFirm& firm, const StoredMoves& stored, const DocumentModel& model, const QString& unfiledWarehouse,
              const QString& pointsHolder, const Decimal& openingPoints)
        : firm_(firm), stored_(stored), model_(model), unfiledWarehouse_(unfiledWarehouse), pointsHolder_(pointsHolder),
          openingPoints_(openingPoints) {}

    void expectModelStock() {
        Stock expected;
        LotStock lots;
        std::map<QString, Decimal> totals;
        std::map<QString, DocumentModel::Counters> counters;
        DocumentModel::CounterStock atCounters;
        std::map<std::tuple<QString, QString, QString, QString>, Decimal> counterLots;
        std::map<std::pair<QString, QString>, std::vector<CounterLotMove>> counterLotMoves;
        for (const auto& [table, documents] : stored_) {
            for (const auto& [number, moves] : documents) {
                for (const auto& [place, moved] : moves.counterStock)
                    atCounters[place] += moved;
                for (const auto& [lot, out] : moves.counterLots) {
                    counterLots[lot] += out;
                    const auto& [customer, goods, warehouse, lotno] = lot;
                    counterLotMoves[{customer, goods}].push_back(
                        {moves.dated, out > 0 ? 0 : 1, {warehouse, lotno}, out});
                }
                for (const auto& [place, sold] : moves.soldOffCounters)
                    counterLotMoves[place].push_back({moves.dated, 2, {}, sold});
                for (const auto& [place, moved] : moves.stock) {
                    expected[place] += moved;
                    totals[place.first] += moved;
                }
                for (const auto& [lot, moved] : moves.lots)
                    lots[lot] += moved;
                for (const auto& [code, moved] : moves.counters) {
                    counters[code].ordered += moved.ordered;
                    counters[code].overPurchased += moved.overPurchased;
                    counters[code].inTransit += moved.inTransit;
                }
            }
        }
        EXPECT_EQ(warehouseStock(), withoutZeros(expected));
        EXPECT_EQ(counterStock(), withoutZeros(atCounters)) << "what stands at the customers' counters";
        EXPECT_EQ(counterLedgerOfToday(), withoutZeros(atCounters)) << "the counter-stock ledger of today";
        const LotStock stored = lotStock();
        EXPECT_EQ(withoutZeros(stored), withoutZeros(lots));
        // The rows of a warehouse that an edit or a delete left without any of the goods go.
        EXPECT_TRUE(std::ranges::includes(model_.lots(), std::views::keys(stored))) << "which lots have a row";
        if (firm_.settings[setting::lotsModule]) {
            for (const auto& [lot, out] : counterLots) {
                const auto& [customer, goods, warehouse, number] = lot;
                EXPECT_GE(out, Decimal()) << "lot '" << number.toStdString() << "' of " << goods.toStdString() << " in "
                                          << warehouse.toStdString() << " took back from " << customer.toStdString()
                                          << "'s counter more than it sent there";
            }
            expectCounterLotsOut(counterLots, std::move(counterLotMoves));
            Stock summed;
            for (const auto& [lot, quantity] : stored)
                summed[{std::get<0>(lot), std::get<1>(lot)}] += quantity;
            EXPECT_EQ(withoutZeros(summed), warehouseStock()) << "the lots add up to the warehouse";
            // The lots of today, read from their rows, are what every line adds up to, row for row and in order.
            const MovementFilter today{.until = firm_.session.today()};
            const auto contents = [](const WorkTable& lots) {
                std::vector<QList<Value>> rows;
                for (const Row& row : lots)
                    rows.push_back(row.values());
                return rows;
            };
            EXPECT_EQ(contents(heldLots(firm_.session, today)),
                      contents(lotTotals(firm_.session, MovementProfile::stockReport, today, false)));
        }
        for (const Row& item : firm_.store.fetch(from(goods::table))) {
            const QString code = item[goods::goodno];
            SCOPED_TRACE(code.toStdString());
            EXPECT_EQ(item[goods::quantity], totals[code]);
            EXPECT_EQ(item[goods::scqty], counters[code].ordered);
            EXPECT_EQ(item[goods::mpqty], counters[code].overPurchased);
            EXPECT_EQ(item[goods::uniqty], counters[code].inTransit);
        }
    }

    void expectRetotalChangesNothing() {
        const Stock stock = warehouseStock();
        const DocumentModel::CounterStock counters = counterStock();
        const WorkTable items = firm_.store.fetch(from(goods::table));
        for (const auto retotal :
             {retotalStock, retotalOrderStock, retotalOverPurchaseStock, retotalInTransitStock, retotalConsignedStock})
            retotal(firm_.session);
        EXPECT_EQ(warehouseStock(), stock);
        EXPECT_EQ(counterStock(), counters);
        for (int index = 0; const Row& item : firm_.store.fetch(from(goods::table)))
            EXPECT_EQ(item.values(), items[index++].values());
    }

    /// Whatever settles slips and returns leaves the figures that the settlement re-check of its side rebuilds.
    void expectRecheckChangesNothing() {
        expectRecheckChangesNothing(receivables(), recheckReceipts);
        expectRecheckChangesNothing(payables(), recheckPayments);
    }

    void expectRecheckChangesNothing(const Ledger& ledger,
                                     void (*recheck)(Session&, const CodeRange&, const CodeRange&)) {
        if (!stored_.contains(&ledger.writeOffs))
            return;
        SCOPED_TRACE(ledger.writeOffs.name.toString().toStdString());
        const auto contents = [&] {
            std::vector<QList<Value>> rows;
            for (const TableDef* table : {&ledger.slips, &ledger.returns})
                for (const Row& row : firm_.store.fetch(from(*table)))
                    rows.push_back(row.values());
            return rows;
        };
        const auto before = contents();
        recheck(firm_.session, {}, {});
        const auto after = contents();
        ASSERT_EQ(before.size(), after.size());
        for (size_t row = 0; row < before.size(); ++row)
            for (qsizetype column = 0; column < before[row].size(); ++column)
                EXPECT_EQ(before[row][column].toText(), after[row][column].toText())
                    << "the settlement re-check changed row " << row << ", column " << column;
    }

    /// Each partner's advance in home currency and each balance of a currency are what its advances paid less what the
    /// write-offs used; each advance's cheque has one row of its own, and no advance's row outlives its last advance.
    void expectAdvanceBalances(const Ledger& ledger) {
        Session& session = firm_.session;
        std::map<QString, Decimal> inHome;
        std::map<std::pair<QString, QString>, Decimal> balances;
        std::set<QString> cheques;
        for (const Row& advance : firm_.store.fetch(from(ledger.advances))) {
            const Decimal total = advance[preout::preamt];
            inHome[ledger.partnerOf(advance)] +=
                (total * rateOf(advance)).rounded(amountDecimals(session, ledger.decimals, advance));
            balances[{ledger.partnerOf(advance), advance[preout::curtype]}] += total;
            if (!advance[preout::checkno].isEmpty())
                cheques.insert(advance[preout::checkno]);
        }
        for (const Row& writeOff : firm_.store.fetch(from(ledger.writeOffs))) {
            inHome[ledger.partnerOf(writeOff)] -=
                (writeOff[cashin::prepay] * rateOf(writeOff)).rounded(session.decimals().amount);
            balances[{ledger.partnerOf(writeOff), writeOff[cashin::curtype]}] -= writeOff[cashin::prepay];
        }
        for (const Row& partner : firm_.store.fetch(from(ledger.partners)))
            EXPECT_EQ(partner[ctm::prepay], inHome[ledger.partnerOf(partner)])
                << ledger.partnerOf(partner).toStdString();
        std::map<std::pair<QString, QString>, Decimal> stored;
        for (const Row& balance : firm_.store.fetch(from(ledger.balances)))
            stored[{ledger.partnerOf(balance), balance[cprepay::curtype]}] += balance[cprepay::prepay];
        EXPECT_EQ(withoutZeros(stored), withoutZeros(balances)) << ledger.balances.name.toString().toStdString();

        std::multiset<QString> advanceCheques;
        for (const Row& cheque : firm_.store.fetch(from(ledger.cheques)))
            if (isAdvanceCheque(cheque))
                advanceCheques.insert(cheque[checkin::checkno]);
        EXPECT_TRUE(std::ranges::equal(advanceCheques, cheques)) << "the advances' own cheques";
    }

    /// Each customer's points are what the model says its stored slips and returns moved, and neither the points
    /// check nor the advance checks find anything to change.
    void expectPointsAsModelled() {
        std::map<QString, Decimal> points{{pointsHolder_, openingPoints_}};
        for (const auto& [table, documents] : stored_)
            for (const auto& [number, moves] : documents)
                for (const auto& [holder, moved] : moves.points)
                    points[holder] += moved;
        if (stored_.contains(&outp::table)) {
            EXPECT_NE(points[pointsHolder_], openingPoints_) << "too few points to tell";
        }
        for (const Row& customer : firm_.store.fetch(from(ctm::table)))
            EXPECT_EQ(customer[ctm::pointqty], points[customer[ctm::ctmno]]) << customer[ctm::ctmno].toStdString();
        const WorkTable before = firm_.store.fetch(from(ctm::table));
        EXPECT_EQ(recheckPoints(firm_.session, {}), 0);
        for (const Ledger* ledger : {&receivables(), &payables()})
            EXPECT_EQ(recheckAdvances(firm_.session, *ledger, {}), 0) << ledger->advances.name.toString().toStdString();
        for (int index = 0; const Row& customer : firm_.store.fetch(from(ctm::table)))
            EXPECT_EQ(customer.values(), before[index++].values());
    }

    /// What a write-off's lines paid of a slip is what the slip shows paid, and a return is offset while a line
    /// offsets it.
    void expectPaidAsWrittenOff(const Ledger& ledger) {
        std::map<QString, Decimal> paid;
        for (const Row& line : firm_.store.fetch(from(ledger.slipLines)))
            paid[line.value("tradeno").toText()] += line.value("tpay").toDecimal();
        for (const Row& slip : firm_.store.fetch(from(ledger.slips))) {
            const QString number = slip.value("tradeno").toText();
            EXPECT_EQ(slip.value("moneypay").toDecimal() + slip.value("discount").toDecimal(), paid[number])
                << ledger.slips.name.toString().toStdString() << " " << number.toStdString();
        }
        std::set<QString> offset;
        for (const Row& line : firm_.store.fetch(from(ledger.returnLines)))
            offset.insert(line.value("tradeno").toText());
        for (const Row& returned : firm_.store.fetch(from(ledger.returns))) {
            const QString number = returned.value("tradeno").toText();
            EXPECT_EQ(returned.value("paymark").toDecimal() == 2, offset.contains(number))
                << ledger.returns.name.toString().toStdString() << " " << number.toStdString();
        }
    }

    /// In number order, the slips of a book are in date order, and each number drawn stays on its slip.
    void expectInvoicesInDateOrder() {
        std::map<QString, std::pair<QString, Date>> numbered;
        QSet<QString> voided;
        for (const Row& slip : firm_.store.fetch(from(outp::table).where(outp::recpno != QString()))) {
            numbered[slip[outp::recpno]] = {slip[outp::tradeno], slip[outp::tradedate]};
            if (slip[outp::outmark] == 1)
                voided.insert(slip[outp::recpno]);
        }
        if (stored_.contains(&outp::table)) {
            EXPECT_GT(numbered.size(), 10u) << "too few invoices to tell";
        }
        // A voided invoice is out of the book's order, and its slip free to be redated.
        Date last;
        for (const auto& [number, slip] : numbered) {
            if (voided.contains(number))
                continue;
            EXPECT_LE(last, slip.second) << number.toStdString() << " on " << slip.first.toStdString();
            last = std::max(last, slip.second);
        }
        for (const Row& drawn : firm_.store.fetch(from(id_recp::table))) {
            const auto on = numbered.find(drawn[id_recp::recpno]);
            EXPECT_TRUE(on != numbered.end() && on->second.first == drawn[id_recp::tradeno])
                << drawn[id_recp::recpno].toStdString() << " has left the slips";
        }
    }

private:
    using Stock = DocumentModel::Stock;
    using LotStock = DocumentModel::LotStock;

    template <typename Quantities>
    static Quantities withoutZeros(Quantities stock) {
        std::erase_if(stock, [](const auto& entry) { return entry.second.isZero(); });
        return stock;
    }

    Stock warehouseStock() {
        Stock stock;
        for (const Row& row : firm_.store.fetch(from(dgoods::table))) {
            EXPECT_TRUE(stock.emplace(std::pair(row[dgoods::goodno], row[dgoods::stno]), row[dgoods::quantity]).second);
            EXPECT_FALSE(row[dgoods::stno].isEmpty())
                << "stock of " << row[dgoods::goodno].toStdString() << " in a warehouse without a code";
            EXPECT_NE(row[dgoods::stno], unfiledWarehouse_)
                << "stock of " << row[dgoods::goodno].toStdString() << " in a warehouse not on file";
        }
        return withoutZeros(stock);
    }

    /// Each customer's counter, with at most one row for a pair of customer and goods, and none below nothing.
    DocumentModel::CounterStock counterStock() {
        DocumentModel::CounterStock stock;
        for (const Row& row : firm_.store.fetch(from(cgoods::table))) {
            EXPECT_TRUE(
                stock.emplace(std::pair(row[cgoods::ctmno], row[cgoods::goodno]), row[cgoods::tradeqty]).second);
            EXPECT_GE(row[cgoods::tradeqty], Decimal()) << "at the counter of " << row[cgoods::ctmno].toStdString();
        }
        return withoutZeros(stock);
    }

    /// A document's move of the lots at a customer's counter: its day, whether it placed, took back or sold, the lot
    /// (none for a sale) and how much.
    struct CounterLotMove {
        Date day;
        int rank;
        std::pair<QString, QString> lot;
        Decimal moved;
    };

    /// What the lots have out at each counter, as the returns read it: none more than it sent less what came back into
    /// it, and all of them together that less what the counter sold of them, each sale taking, first placed first,
    /// what the lots had out by its day, after what was placed and taken back that day.
    void expectCounterLotsOut(const std::map<std::tuple<QString, QString, QString, QString>, Decimal>& sentLessBack,
                              std::map<std::pair<QString, QString>, std::vector<CounterLotMove>> moves) {
        Transaction reading(firm_.store, Transaction::Mode::read);
        for (auto& [place, ofPlace] : moves) {
            const auto& [customer, goods] = place;
            std::ranges::stable_sort(
                ofPlace, {}, [](const CounterLotMove& move) { return std::tuple(move.day, move.rank, move.lot); });
            std::vector<std::pair<std::pair<QString, QString>, Decimal>> lots;
            for (const CounterLotMove& move : ofPlace) {
                if (move.rank < 2) {
                    auto found =
                        std::ranges::find(lots, move.lot, &std::pair<std::pair<QString, QString>, Decimal>::first);
                    if (found == lots.end())
                        found = lots.insert(lots.end(), {move.lot, Decimal()});
                    found->second += move.moved;
                    continue;
                }
                Decimal left = move.moved;
                for (auto& [lot, out] : lots) {
                    const Decimal part = std::min(out, left);
                    if (part > 0)
                        out -= part, left -= part;
                }
            }
            Decimal expected, read;
            for (const auto& [lot, out] : lots)
                expected += out;
            for (const CounterLot& lot : counterLots(firm_.store, customer, goods)) {
                read += lot.out;
                const auto sent = sentLessBack.find({customer, goods, lot.warehouse, lot.lotno});
                EXPECT_LE(lot.out, sent == sentLessBack.end() ? Decimal() : sent->second)
                    << "lot '" << lot.lotno.toStdString() << "' of " << goods.toStdString() << " has more out at "
                    << customer.toStdString() << "'s counter than it sent there";
            }
            EXPECT_EQ(read, expected) << "what the lots of " << goods.toStdString() << " have out at "
                                      << customer.toStdString() << "'s counter, the sales taken off them";
        }
        reading.commit();
    }

    /// What the counter-stock ledger adds up from the lines, as of today.
    DocumentModel::CounterStock counterLedgerOfToday() {
        DocumentModel::CounterStock stock;
        for (const Row& row : counterLedger(firm_.session, {.until = firm_.session.today()}))
            stock[{row[atCounter::ctmno], row[atCounter::goodno]}] = row[atCounter::closing];
        return withoutZeros(stock);
    }

    LotStock lotStock() {
        LotStock stock;
        for (const Row& row : firm_.store.fetch(from(bgoods::table))) {
            const DocumentModel::Lot lot{row[bgoods::goodno], row[bgoods::stno], row[bgoods::lotno]};
            EXPECT_TRUE(stock.emplace(lot, row[bgoods::quantity]).second);
            EXPECT_FALSE(row[bgoods::stno].isEmpty())
                << "a lot of " << row[bgoods::goodno].toStdString() << " in a warehouse without a code";
        }
        return stock;
    }

    TestFirm& firm_;
    const StoredMoves& stored_;
    const DocumentModel& model_;
    const QString unfiledWarehouse_;
    const QString pointsHolder_;
    const Decimal openingPoints_;
};

} // namespace qnvex::trade
