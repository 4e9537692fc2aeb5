#pragma once

// How a clerk fills the documents of the random run's kinds that ask more than random lines: an allowance names an
// invoice, a counter return takes goods back as they were placed, a return of lent goods names the lent lines, a
// commission settlement takes unsettled lines, a distribution lists its goods and customers once, and a count takes
// its book and then stands.

#include "schema/tables/britem.h"
#include "schema/tables/cabinet.h"
#include "schema/tables/cabitem.h"
#include "schema/tables/cgkitem.h"
#include "schema/tables/ctmgchk.h"
#include "schema/tables/doitem.h"
#include "schema/tables/doitemc.h"
#include "schema/tables/doitemg.h"
#include "schema/tables/dorder.h"
#include "schema/tables/gcacc.h"
#include "schema/tables/gcacc1.h"
#include "schema/tables/obritem.h"
#include "schema/tables/outback.h"
#include "schema/tables/outp.h"
#include "schema/tables/retbor.h"
#include "schema/tables/retitem.h"
#include "schema/tables/sgitem.h"
#include "schema/tables/sgoods.h"
#include "schema/tables/upitem.h"
#include "schema/tables/upob.h"
#include "support/test_firm.h"
#include "trade/amounts/consignment.h"
#include "trade/holds/holds.h"
#include "trade/invoices/invoices.h"
#include "trade/movements/counter_stock.h"
#include "trade/movements/movements.h"
#include "trade/saving/save.h"

#include <random>

namespace qnvex::trade {

/// The run's dice: a number below a limit, or one of some choices.
class Dice {
public:
    explicit Dice(unsigned seed) : engine_(seed) {}
    int below(size_t limit) { return int(engine_() % limit); }
    QString oneOf(const QStringList& choices) { return choices[below(choices.size())]; }

private:
    std::mt19937 engine_;
};

/// What a clerk does on a document of a kind of its own before it is saved, and what the firm then finds of it.
class KindHabits {
public:
    KindHabits(TestFirm& firm, Dice& dice) : firm_(firm), dice_(dice) {}

    /// An allowance's line names an invoice given to a slip, now and then one that was voided, and now and then one
    /// that was never issued; and now and then it certifies a return of the slip, which another allowance may
    /// certify already.
    void nameInvoice(Row& line) {
        const Condition voided = outp::outmark == 1;
        const WorkTable invoiced =
            firm_.store.fetch(from(outp::table)
                                  .select({outp::recpno, outp::tradeno})
                                  .where(outp::recpno != QString() && (below(8) ? !voided : voided)));
        if (invoiced.empty() || below(12) == 0) {
            line.set(obritem::recpno, "KT99999999");
            return;
        }
        const Row& invoice = invoiced[below(invoiced.size())];
        line.set(obritem::recpno, invoice[outp::recpno]);
        const WorkTable returns = firm_.store.fetch(
            from(outback::table).select({outback::tradeno}).where(outback::otradeno == invoice[outp::tradeno]));
        if (!returns.empty() && below(3) == 0)
            line.set(obritem::otradeno, returns[below(returns.size())][outback::tradeno]);
    }

    /// A clerk voids an invoice in the register of voids, which an allowance against it refuses.
    bool mayVoid(const QString& invoice) {
        try {
            refuseHeldVoid(firm_.store, invoice);
            return true;
        } catch (const Refusal&) {
            return false;
        }
    }

    /// A counter return takes the goods back mostly into a warehouse that placed the first of them at the customer's
    /// counter, and mostly leaves their lots to the save, which takes them back into the lots that sent them there.
    void takeBackAsPlaced(const DocumentKind& kind, Document& draft) {
        if (kind.table != &upob::table || draft.lines.empty())
            return;
        QStringList placedFrom;
        firm_.store.forEach(from(cabitem::table)
                                .join(cabinet::table, cabinet::cabino == cabitem::cabino)
                                .select({cabinet::stno})
                                .where(cabinet::ctmno == draft.header[upob::ctmno] &&
                                       cabitem::goodno == draft.lines.front()[upitem::goodno])
                                .orderBy({rowId(cabitem::table)}),
                            [&](const Row& placed) { placedFrom << placed[cabinet::stno]; });
        if (!placedFrom.isEmpty() && below(8) != 0)
            draft.header.set(upob::stno, placedFrom[below(placedFrom.size())]);
        for (Row& line : draft.lines)
            if (below(8) != 0)
                line.set(upitem::lotno, QString());
    }

    /// A return of lent goods that names a lending slip takes its lines back against that slip's lines, with their
    /// goods and lot, now and then against one that it does not hold, as a clerk brings them in.
    void returnLentLines(const DocumentKind& kind, Document& draft) {
        if (kind.table != &retbor::table || draft.header[retbor::otradeno].isEmpty())
            return;
        const WorkTable lent =
            firm_.store.fetch(from(britem::table).where(britem::tradeno == draft.header[retbor::otradeno]));
        if (lent.empty())
            return;
        for (Row& line : draft.lines) {
            const Row& of = lent[below(lent.size())];
            line.set(retitem::bpkno, of[britem::pkno]);
            if (below(5) != 0)
                line.set(retitem::goodno, of[britem::goodno]).set(retitem::lotno, of[britem::lotno]);
        }
    }

    /// A settlement of the commission keeps most of the lines that it took, and takes those of a stretch of the run's
    /// days that no settlement took, as the clerk brings them in.
    void settleLines(const DocumentKind& kind, Document& draft, const QString& number) {
        if (kind.table != &gcacc::table)
            return;
        std::vector<Row> kept;
        if (const std::optional<Document> stored = number.isEmpty() ? std::nullopt : load(firm_.store, kind, number))
            for (const Row& line : stored->lines)
                if (below(4))
                    kept.push_back(line);
        const Date begins = Date(2025, 1, 1).addDays(below(90));
        const std::vector<Row> brought =
            unsettledLines(firm_.session, begins, begins.addDays(below(30)), QString(), QString(), number);
        for (const Row& line : brought)
            if (std::ranges::none_of(kept, [&](const Row& one) {
                    return one[gcacc1::tradeno] == line[gcacc1::tradeno] && one[gcacc1::pkno] == line[gcacc1::pkno] &&
                           one[gcacc1::tranmark] == line[gcacc1::tranmark];
                }))
                kept.push_back(line);
        draft.lines = std::move(kept);
    }

    /// A distribution lists each goods and customer once, now and then twice, and allots mostly the goods that it
    /// lists, once to a customer, now and then more than it lists of them.
    void allotLinedGoods(const DocumentKind& kind, Document& draft) {
        if (kind.table != &dorder::table || draft.lines.empty())
            return;
        std::set<QString> listed;
        if (below(6))
            std::erase_if(draft.lines, [&](const Row& line) { return !listed.insert(line[doitem::goodno]).second; });
        for (Row& allotment : draft.extraLines)
            if (below(6))
                allotment.set(doitemg::goodno, draft.lines[below(draft.lines.size())][doitem::goodno])
                    .set(doitemg::tradeqty, Decimal(below(6)));
        std::set<QString> customers;
        if (below(6))
            std::erase_if(draft.cheques,
                          [&](const Row& line) { return !customers.insert(line[doitemc::ctmno]).second; });
        std::set<std::pair<QString, QString>> cells;
        if (below(6))
            std::erase_if(draft.extraLines, [&](const Row& line) {
                return !cells.insert({line[doitemg::ctmno], line[doitemg::goodno]}).second;
            });
    }

    /// What the warehouse held of the goods as of the end of that day, without the stored count `without`.
    Decimal stockAsOf(const QString& goods, const QString& warehouse, Date date, const QString& without = {}) {
        Decimal held;
        for (const Row& row :
             stockTotals(firm_.session, MovementProfile::retotal,
                         {.goods = {goods}, .fromWarehouse = warehouse, .toWarehouse = warehouse, .until = date}))
            if (row[moved::stno] == warehouse && row[moved::goodno] == goods)
                held += row[moved::tradeqty];
        if (!without.isEmpty())
            for (const Row& line :
                 firm_.store.fetch(from(sgitem::table)
                                       .where(sgitem::tradeno == without && sgitem::goodno == goods &&
                                              sgitem::stno == warehouse && sgitem::tradedate <= date)))
                held -= line[sgitem::tradeqty];
        return held;
    }

    /// A count, new or corrected, counts each line without a lot against the book of its goods in its warehouse as of
    /// the count's date, without the count itself, as the clerk reads it.
    void takeBooks(const DocumentKind& kind, Document& draft) {
        if (kind.table != &sgoods::table)
            return;
        for (Row& line : draft.lines)
            if (line[sgitem::lotno].isEmpty())
                line.set(sgitem::baseqty, stockAsOf(line[sgitem::goodno], line[sgitem::stno],
                                                    draft.header[sgoods::tradedate], draft.header[sgoods::tradeno]));
    }

    /// Where one line without a lot counted the goods in the warehouse, the warehouse then holds the count as of the
    /// count's date, however the lots held them.
    void expectCountStands(const DocumentKind& kind, const Document& counted) {
        if (kind.table != &sgoods::table)
            return;
        std::map<std::pair<QString, QString>, std::vector<const Row*>> byPlace;
        for (const Row& line : counted.lines)
            if (hasGoods(line))
                byPlace[{line[sgitem::goodno], line[sgitem::stno]}].push_back(&line);
        for (const auto& [place, lines] : byPlace) {
            if (lines.size() == 1 && lines[0]->value(sgitem::lotno.name).toText().isEmpty()) {
                EXPECT_EQ(stockAsOf(place.first, place.second, counted.header[sgoods::tradedate]),
                          (*lines[0])[sgitem::factqty])
                    << place.first.toStdString() << " in " << place.second.toStdString();
            }
        }
    }

    /// After a count of a customer's counter, each goods stands there at what was counted as of the count's day.
    void expectCounterCountStands(const DocumentKind& kind, const QString& number) {
        if (kind.table != &ctmgchk::table)
            return;
        const std::optional<Document> counted = load(firm_.store, kind, number);
        for (const Row& line : counted->lines)
            EXPECT_EQ(counterStockAsOf(firm_.session, counted->header[ctmgchk::ctmno], line[cgkitem::goodno],
                                       counted->header[ctmgchk::datadate]),
                      line[cgkitem::qtyb])
                << line[cgkitem::goodno].toStdString() << " at the counter of "
                << counted->header[ctmgchk::ctmno].toStdString();
    }

private:
    int below(size_t limit) { return dice_.below(limit); }

    TestFirm& firm_;
    Dice& dice_;
};

} // namespace qnvex::trade
