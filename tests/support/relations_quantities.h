#pragma once

// What went out and came back must agree with what names it: an order line shows shipped what its lines moved, a
// lending line returned what its returns brought, no return takes back more than went out, no lot holds more than
// it took in, a cost sheet spreads over what came in, a distribution's 轉單 made what it planned, and a serial number
// moved as one unit can.

#include "schema/tables/britem.h"
#include "schema/tables/doitem.h"
#include "schema/tables/doitemg.h"
#include "schema/tables/goods.h"
#include "schema/tables/hibitem.h"
#include "schema/tables/hinpback.h"
#include "schema/tables/hipitem.h"
#include "schema/tables/hobitem.h"
#include "schema/tables/hopitem.h"
#include "schema/tables/houtback.h"
#include "schema/tables/ibitem.h"
#include "schema/tables/incosti.h"
#include "schema/tables/inpback.h"
#include "schema/tables/ipitem.h"
#include "schema/tables/obitem.h"
#include "schema/tables/opitem.h"
#include "schema/tables/outback.h"
#include "schema/tables/pdsn.h"
#include "schema/tables/pdsnio.h"
#include "schema/tables/pitem.h"
#include "schema/tables/retbor.h"
#include "schema/tables/retitem.h"
#include "schema/tables/salc.h"
#include "schema/tables/sitem.h"
#include "schema/tables/smpitemp.h"
#include "support/relations_names.h"
#include "support/transacted.h"
#include "trade/movements/movements.h"
#include "trade/posting/policies.h"
#include "trade/posting/posting.h"
#include "trade/serials/serial_slips.h"
#include "trade/serials/serials.h"
#include "trade/settlement/ledger.h"
#include <gtest/gtest.h>
#include <map>
#include <set>

#include <gtest/gtest.h>
#include <map>
#include <set>

namespace qnvex::trade::relations {

/// No lot row holds more than its lines moved into it, counting what came back from the customers' counters only
/// up to what went out of it: goods placed from one lot and taken back into another would leave it so. What a
/// customer returns comes in as a receipt does, into the lot that the clerk gives it.
inline void expectNoLotAboveWhatItTookIn(Session& session) {
    struct Took {
        Decimal in, back, out;
    };
    using Lot = std::tuple<QString, QString, QString>;
    std::map<Lot, Took> took;
    Transaction reading(session.store, Transaction::Mode::read);
    for (const MovementQuery& counted : movementQueries(session.settings, MovementProfile::stockReport, {}, true)) {
        const MovementSource& source = counted.source;
        const Term lot = source.lines.column(moved::lotno.name) ? Term(in(source.lines.name, moved::lotno)) : Term("");
        const Query lines = counted.lines.select({{moved::stno, source.warehouse},
                                                  {moved::goodno, source.goods()},
                                                  {moved::tradeqty, source.quantity},
                                                  {moved::lotno, lot}});
        for (const Row& line : session.store.fetch(lines)) {
            const Decimal quantity = source.sign * line[moved::tradeqty];
            Took& of = took[{line[moved::goodno].trimmed(), line[moved::stno].trimmed(), line[moved::lotno].trimmed()}];
            (quantity < 0 ? of.out : source.kind == Movement::counterReturn ? of.back : of.in) += quantity.abs();
        }
    }
    for (const Row& row : session.store.fetch(from(bgoods::table))) {
        const Lot lot{row[bgoods::goodno].trimmed(), row[bgoods::stno].trimmed(), row[bgoods::lotno].trimmed()};
        const Took& of = took[lot];
        if (const Decimal most = of.in + std::min(of.back, of.out); row[bgoods::quantity] > most)
            ADD_FAILURE() << "lot " << std::get<2>(lot).toStdString() << " of " << std::get<0>(lot).toStdString()
                          << " in " << std::get<1>(lot).toStdString() << " holds "
                          << row[bgoods::quantity].toString().toStdString() << ", of which "
                          << of.in.toString().toStdString() << " came in and " << of.back.toString().toStdString()
                          << " came back of " << of.out.toString().toStdString() << " that went out";
    }
    reading.commit();
}

/// Why a serial number's movements, in order, could not have happened, or nothing.
inline QString serialFault(const std::vector<Row>& movements, const std::map<QString, QString>& returnedSlip) {
    namespace serials = trade::serials;
    enum class At { nowhere, inStock, sold, wentBack } at = At::nowhere;
    QString soldOn;
    for (const Row& movement : movements) {
        const QString kind = movement[pdsnio::iotype], slip = movement[pdsnio::tradeno];
        const auto returns = returnedSlip.find(slip);
        const bool fits = kind == serials::received ? at == At::nowhere || at == At::wentBack
                          : kind == serials::sold   ? at == At::inStock
                          : kind == serials::returned
                              ? at == At::sold && (returns == returnedSlip.end() || returns->second.isEmpty() ||
                                                   returns->second == soldOn.trimmed())
                              : kind == serials::returnedToSupplier && at == At::inStock;
        if (!fits)
            return kind + " on " + slip +
                   (at == At::sold       ? ", sold on " + soldOn
                    : at == At::inStock  ? ", in stock"
                    : at == At::wentBack ? ", gone back to the supplier"
                                         : ", never received");
        if (kind == serials::sold)
            soldOn = slip;
        at = kind == serials::received || kind == serials::returned ? At::inStock
             : kind == serials::sold                                ? At::sold
                                                                    : At::wentBack;
    }
    return {};
}

/// Each serial number moved as a unit can (`pdsnio`, in order): it is received where it is nowhere or went back to
/// the supplier, sold or sent back to the supplier from stock, and taken back after its sale, by a return of that
/// sale where the return names one. Its record names the slip of its latest receipt and the one that moved it last
/// after that. Every slip and goods that a record or a movement names is on file, live or carried forward, and no
/// slip is named by more serial numbers of a goods than it moved units of it.
inline void expectSerialNumbersAsTheyMoved(Store& store) {
    namespace serials = trade::serials;
    using Slip = std::pair<QString, QString>; // kind and number
    std::set<Slip> onFile;
    std::map<QString, QString> returnedSlip; // by sales return
    std::map<std::pair<Slip, QString>, Decimal> units;
    for (const SerialSlip& side : serialSlips())
        for (const SerialSlipTables& tables : serialSlipTables(side)) {
            for (const Row& header : store.fetch(from(*tables.header, side.header->name))) {
                onFile.insert({side.kind, header[side.number]});
                if (side.kind == serials::returned)
                    returnedSlip[header[side.number]] = header.value(side.returns->name).toText().trimmed();
            }
            for (const Row& line : store.fetch(from(*tables.lines, side.lines->name)))
                if (side.posting.moves(line))
                    units[{{side.kind, line[side.lineNumber]}, line.value("goodno").toText()}] +=
                        line.value("tradeqty").toDecimal();
        }
    const std::set<QString> goods = numbersIn(store, goods::table, "goodno");
    const auto expectOnFile = [&](const QString& serial, const QString& kind, const QString& number) {
        if (!number.trimmed().isEmpty() && !onFile.contains({kind.trimmed(), number}))
            ADD_FAILURE() << "serial " << serial.toStdString() << " names " << kind.toStdString() << " "
                          << number.toStdString() << ", which is not on file";
    };
    const auto expectGoodsOnFile = [&](const QString& serial, const QString& item) {
        if (!goods.contains(item))
            ADD_FAILURE() << "serial " << serial.toStdString() << " names goods " << item.toStdString()
                          << ", which are not on file";
    };
    std::map<QString, std::vector<Row>> movements;
    std::map<std::pair<Slip, QString>, std::set<QString>> named;
    for (const Row& movement : store.fetch(from(pdsnio::table).orderBy({rowId(pdsnio::table)}))) {
        const QString serial = movement[pdsnio::sno];
        expectOnFile(serial, movement[pdsnio::iotype], movement[pdsnio::tradeno]);
        expectGoodsOnFile(serial, movement[pdsnio::goodno]);
        movements[serial].push_back(movement);
        named[{{movement[pdsnio::iotype], movement[pdsnio::tradeno]}, movement[pdsnio::goodno]}].insert(serial);
    }
    for (const auto& [slip, serials] : named)
        if (const Decimal moved = units[slip]; onFile.contains(slip.first) && Decimal(qint64(serials.size())) > moved)
            ADD_FAILURE() << slip.first.first.toStdString() << " " << slip.first.second.toStdString() << " moved "
                          << moved.toString().toStdString() << " " << slip.second.toStdString() << ", which "
                          << serials.size() << " serial numbers name";
    for (const Row& record : store.fetch(from(pdsn::table))) {
        const QString serial = record[pdsn::sno];
        expectGoodsOnFile(serial, record[pdsn::goodno]);
        // A record typed at its own form has no movements; the others name what their movements do.
        const auto of = movements.find(serial);
        if (of == movements.end()) {
            expectOnFile(serial, record[pdsn::intype], record[pdsn::itradeno]);
            expectOnFile(serial, record[pdsn::outype], record[pdsn::otradeno]);
            continue;
        }
        if (const QString fault = serialFault(of->second, returnedSlip); !fault.isEmpty())
            ADD_FAILURE() << "serial " << serial.toStdString() << " " << fault.toStdString();
        QString received, after;
        for (const Row& movement : of->second) {
            if (movement[pdsnio::iotype] == serials::received)
                received = movement[pdsnio::tradeno], after.clear();
            else
                after = movement[pdsnio::tradeno];
        }
        if (record[pdsn::itradeno] != received || record[pdsn::otradeno] != after)
            ADD_FAILURE() << "the record of serial " << serial.toStdString() << " names "
                          << record[pdsn::itradeno].toStdString() << "/" << record[pdsn::otradeno].toStdString()
                          << ", its movements " << received.toStdString() << "/" << after.toStdString();
    }
    for (const auto& [serial, of] : movements)
        if (!store.any(from(pdsn::table).where(pdsn::sno == serial)))
            ADD_FAILURE() << "serial " << serial.toStdString() << " has movements and no record";
}

/// Each line of a cost sheet spreads its charges over as many of its goods as came in under its bill of lading,
/// live or carried forward, which the month-end prices by it.
inline void expectCostSheetsOverWhatCameIn(Store& store) {
    std::map<std::pair<QString, QString>, Decimal> cameIn;
    for (const TableDef* lines : {&ipitem::table, &hipitem::table})
        for (const Row& line : store.fetch(from(*lines)))
            cameIn[{line.value("sgateno").toText(), line.value("goodno").toText()}] +=
                line.value("tradeqty").toDecimal();
    for (const Row& line : store.fetch(from(incosti::table))) {
        const Decimal came = cameIn[{line[incosti::sgateno], line[incosti::goodno]}];
        if (came != line[incosti::tradeqty])
            ADD_FAILURE() << "cost sheet " << line[incosti::sgateno].toStdString() << " spreads over "
                          << line[incosti::tradeqty].toString().toStdString() << " of "
                          << line[incosti::goodno].toStdString() << ", of which " << came.toString().toStdString()
                          << " came in";
    }
}

/// No goods of a distribution is allotted beyond what is to be distributed of it; an allotment made into an order
/// is of the order's customer, which names the distribution, and every order that names a distribution was made
/// from allotments of it; and a goods line shows shipped what those orders' lines of its goods shipped.
inline void expectDistributionsWhole(Store& store) {
    using Key = std::pair<QString, QString>;
    std::map<Key, Decimal> toDistribute, allotted, shipped;
    for (const Row& line : store.fetch(from(doitem::table)))
        toDistribute[{line[doitem::dono], line[doitem::goodno]}] += line[doitem::doqty];
    std::map<QString, Row> orders;
    for (const Row& order : store.fetch(from(salc::table)))
        orders.emplace(order[salc::salcno], order);
    std::map<Key, Decimal> orderShipped;
    for (const Row& line : store.fetch(from(sitem::table)))
        orderShipped[{line[sitem::salcno], line[sitem::goodno]}] += line[sitem::shipqty];
    std::set<QString> madeOrders;
    for (const Row& allotment : store.fetch(from(doitemg::table))) {
        const QString dono = allotment[doitemg::dono], goods = allotment[doitemg::goodno];
        allotted[{dono, goods}] += allotment[doitemg::tradeqty];
        const QString order = allotment[doitemg::salcno];
        if (order.isEmpty())
            continue;
        madeOrders.insert(order);
        shipped[{dono, goods}] += orderShipped[{order, goods}];
        const auto made = orders.find(order);
        if (made == orders.end())
            continue; // told as dangling
        if (made->second[salc::dono] != dono || made->second[salc::ctmno] != allotment[doitemg::ctmno])
            ADD_FAILURE() << "allotment of " << goods.toStdString() << " in " << dono.toStdString() << " names order "
                          << order.toStdString() << " of distribution " << made->second[salc::dono].toStdString()
                          << " and customer " << made->second[salc::ctmno].toStdString();
    }
    for (const auto& [key, quantity] : allotted)
        if (quantity > toDistribute[key])
            ADD_FAILURE() << "distribution " << key.first.toStdString() << " allots "
                          << quantity.toString().toStdString() << " " << key.second.toStdString() << " of "
                          << toDistribute[key].toString().toStdString();
    for (const auto& [number, order] : orders)
        if (!order[salc::dono].isEmpty() && !madeOrders.contains(number))
            ADD_FAILURE() << "order " << number.toStdString() << " names distribution "
                          << order[salc::dono].toStdString() << ", whose allotments name it not";
    for (const Row& line : store.fetch(from(doitem::table)))
        EXPECT_EQ(line[doitem::doshipqty], (shipped[{line[doitem::dono], line[doitem::goodno]}]))
            << "shipped of " << line[doitem::goodno].toStdString() << " in distribution "
            << line[doitem::dono].toStdString();
}

/// The lines of one table that move a column of the order lines that they name.
struct Shipping {
    const TableDef& lines;
    Name order;
    Name due;
    const TableDef& orderLines;
    Name orderNumber;
    Name moved;
};

/// What each order line shows shipped, ordered or issued is what the stored lines that name it moved.
inline void expectShippedAsTheLinesMoved(Store& store) {
    using Key = std::tuple<QString, QString, QString>;
    const std::vector<Shipping> shippings{{opitem::table, "salcno", "shipdate", sitem::table, "salcno", "shipqty"},
                                          {ipitem::table, "pono", "shipdate", pitem::table, "pono", "shipqty"},
                                          {pitem::table, "salcno", "pshipdate", sitem::table, "salcno", "poqty"},
                                          {smpitemp::table, "pono", "shipdate", pitem::table, "pono", "smopqty"}};
    for (const Shipping& shipping : shippings) {
        std::map<Key, Decimal> moved, shown;
        for (const Row& line : store.fetch(from(shipping.lines))) {
            const auto marks = PostedMarks::fromInt(line.has(postedColumn.name) ? line[postedColumn] : 0);
            if (marks.testFlag(Posted::orderLine))
                moved[{line.value(shipping.order).toText(), line.value("goodno").toText(),
                       line.value(shipping.due).toText()}] += line.value("tradeqty").toDecimal().rounded(3);
        }
        for (const Row& line : store.fetch(from(shipping.orderLines)))
            shown[{line.value(shipping.orderNumber).toText(), line.value("goodno").toText(),
                   line.value("shipdate").toText()}] += line.value(shipping.moved).toDecimal();
        std::erase_if(moved, [](const auto& entry) { return entry.second.isZero(); });
        std::erase_if(shown, [](const auto& entry) { return entry.second.isZero(); });
        for (const auto& [key, quantity] : shown)
            if (moved[key] != quantity)
                ADD_FAILURE() << shipping.orderLines.name.toString().toStdString() << " "
                              << std::get<0>(key).toStdString() << " " << std::get<1>(key).toStdString() << " shows "
                              << shipping.moved.toString().toStdString() << " " << quantity.toString().toStdString()
                              << ", its lines moved " << moved[key].toString().toStdString();
        for (const auto& [key, quantity] : moved)
            if (!shown.contains(key))
                ADD_FAILURE() << shipping.lines.name.toString().toStdString() << " moved "
                              << quantity.toString().toStdString() << " on " << std::get<0>(key).toStdString() << " "
                              << std::get<1>(key).toStdString() << ", whose line does not show it";
    }
}

/// What each lending line shows returned is what the returns that name it brought back.
inline void expectReturnedAsTheReturnsBrought(Store& store) {
    std::map<QString, QString> lendingOf;
    for (const Row& header : store.fetch(from(retbor::table)))
        lendingOf[header[retbor::tradeno]] = header[retbor::otradeno];
    std::map<std::pair<QString, int>, Decimal> returned;
    for (const Row& line : store.fetch(from(retitem::table)))
        if (line[retitem::bpkno] != 0 && !lendingOf[line[retitem::tradeno]].isEmpty())
            returned[{lendingOf[line[retitem::tradeno]], line[retitem::bpkno]}] += line[retitem::returqty];
    for (const Row& line : store.fetch(from(britem::table))) {
        const Decimal brought = returned[{line[britem::tradeno], line[britem::pkno]}];
        EXPECT_EQ(line[britem::retqty], brought)
            << "lending line " << line[britem::tradeno].toStdString() << "/" << line[britem::pkno];
    }
}

/// The tables of one side's slips and returns, live and carried forward, and which of their lines move goods.
struct ReturnSide {
    const TableDef *slipLines, *oldSlipLines, *returns, *returnLines, *oldReturns, *oldReturnLines;
    PostingPolicy slipPosting, returnPosting;
};

/// No lending line has more back than it lent, and no return names a slip of which its returns, with the others
/// that name it, take back more of a goods than went out on it.
inline void expectNoReturnBeyondWhatWentOut(Store& store) {
    for (const Row& line : store.fetch(from(britem::table)))
        if (line[britem::retqty] > line[britem::tradeqty] && line[britem::retqty] > 0)
            ADD_FAILURE() << "lending line " << line[britem::tradeno].toStdString() << "/" << line[britem::pkno]
                          << " has " << line[britem::retqty].toString().toStdString() << " back of "
                          << line[britem::tradeqty].toString().toStdString() << " lent";
    const std::vector<ReturnSide> sides{{&opitem::table, &hopitem::table, &outback::table, &obitem::table,
                                         &houtback::table, &hobitem::table, policies::sale(), policies::salesReturn()},
                                        {&ipitem::table, &hipitem::table, &inpback::table, &ibitem::table,
                                         &hinpback::table, &hibitem::table, policies::receiving(),
                                         policies::purchaseReturn()}};
    using Key = std::pair<QString, QString>;
    for (const ReturnSide& side : sides) {
        std::map<Key, Decimal> wentOut, cameBack;
        for (const TableDef* lines : {side.slipLines, side.oldSlipLines})
            for (const Row& line : store.fetch(from(*lines)))
                if (side.slipPosting.moves(line))
                    wentOut[{line.value("tradeno").toText(), line.value("goodno").toText()}] +=
                        line.value("tradeqty").toDecimal();
        for (const auto& [returns, lines] :
             {std::pair{side.returns, side.returnLines}, {side.oldReturns, side.oldReturnLines}}) {
            std::map<QString, QString> slipOf;
            for (const Row& header : store.fetch(from(*returns)))
                slipOf[header.value("tradeno").toText()] = header.value("otradeno").toText();
            for (const Row& line : store.fetch(from(*lines)))
                if (const QString slip = slipOf[line.value("tradeno").toText()];
                    !slip.trimmed().isEmpty() && side.returnPosting.moves(line))
                    cameBack[{slip, line.value("goodno").toText()}] += line.value("tradeqty").toDecimal();
        }
        for (const auto& [key, quantity] : cameBack)
            if (quantity > wentOut[key] && quantity > 0)
                ADD_FAILURE() << side.returns->name.toString().toStdString() << " of " << key.first.toStdString()
                              << " take back " << quantity.toString().toStdString() << " " << key.second.toStdString()
                              << " of " << wentOut[key].toString().toStdString() << " that went out";
    }
}

} // namespace qnvex::trade::relations
