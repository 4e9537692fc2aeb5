#pragma once

// What the relations between stored documents must leave, however the documents were saved, edited, deleted or raced:
// no row names a document or a line that is gone (a cheque its write-off, an invoice number drawn its slip), an order
// line shows shipped what the lines that ship it moved, a lending line shows returned what the returns brought back, no
// return takes back more than went out on what it names, no balance of advances from which a write-off spent lies
// below zero, a slip with an invoice still shows the customer, total and tax type that the invoice was issued for, an
// allowance lowers only an invoice issued to its customer and not voided, and by no more than its amount, a
// cheque that the bank paid is still in its register as it was paid, a row that names a document has its partner, and
// its goods and lot where it moves them, a cost sheet spreads over what came in under its bill of lading, a serial
// number moved as a unit can (never sold twice without a return between) and names slips and goods on file, and, told
// the session, no lot holds more than it took in. The model is told of each invoice and each cashing as it happens;
// the rest it reads from the store.

#include "schema/tables/badrecp.h"
#include "schema/tables/borrow.h"
#include "schema/tables/britem.h"
#include "schema/tables/cabinet.h"
#include "schema/tables/cabitem.h"
#include "schema/tables/cashin.h"
#include "schema/tables/checkin.h"
#include "schema/tables/cprepay.h"
#include "schema/tables/ctmgchk.h"
#include "schema/tables/doitem.h"
#include "schema/tables/doitemg.h"
#include "schema/tables/dorder.h"
#include "schema/tables/gcacc1.h"
#include "schema/tables/gcacc2.h"
#include "schema/tables/goods.h"
#include "schema/tables/hibitem.h"
#include "schema/tables/hinp.h"
#include "schema/tables/hinpback.h"
#include "schema/tables/hipitem.h"
#include "schema/tables/hobitem.h"
#include "schema/tables/hopitem.h"
#include "schema/tables/houtback.h"
#include "schema/tables/houtp.h"
#include "schema/tables/hsmop.h"
#include "schema/tables/ibitem.h"
#include "schema/tables/id_recp.h"
#include "schema/tables/iitem.h"
#include "schema/tables/incosti.h"
#include "schema/tables/inp.h"
#include "schema/tables/inpback.h"
#include "schema/tables/instock.h"
#include "schema/tables/invoice.h"
#include "schema/tables/ipitem.h"
#include "schema/tables/obitem.h"
#include "schema/tables/obrecp.h"
#include "schema/tables/obritem.h"
#include "schema/tables/opitem.h"
#include "schema/tables/outback.h"
#include "schema/tables/outp.h"
#include "schema/tables/outrecp.h"
#include "schema/tables/packing.h"
#include "schema/tables/pdsn.h"
#include "schema/tables/pdsnio.h"
#include "schema/tables/pitem.h"
#include "schema/tables/po.h"
#include "schema/tables/preout.h"
#include "schema/tables/reqitem.h"
#include "schema/tables/retbor.h"
#include "schema/tables/retitem.h"
#include "schema/tables/salc.h"
#include "schema/tables/sitem.h"
#include "schema/tables/smop.h"
#include "schema/tables/smpitemp.h"
#include "schema/tables/upitem.h"
#include "schema/tables/upob.h"
#include "schema/tables/upoi.h"
#include "schema/tables/zb_dsitem.h"
#include "schema/tables/zb_dsorder.h"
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

namespace qnvex::trade {

class RelationsModel {
public:
    /// The slip has just been given an invoice: the register keeps what it was issued for.
    void invoiced(Store& store, const QString& slip) {
        if (const auto row = store.first(from(outp::table).where(outp::tradeno == slip)); row)
            if (const QString number = (*row)[outp::recpno]; !number.isEmpty())
                invoices_[number] = issuedFor(*row);
    }

    /// Another program gave the invoice to the slip that it described so.
    void invoicedElsewhere(const QString& number, const QString& issued) { invoices_[number] = issued; }
    size_t invoiceCount() const { return invoices_.size(); }

    /// The bank has paid the cheque, a row of the table.
    void cashed(Store& store, const TableDef& cheques, const Row& cheque) {
        if (cash(store, cheques, cheque))
            cashed_.push_back({&cheques, chequeAsPaid(cheque)});
    }
    /// Marks it cashed, as the register does, unless it has gone or been cashed meanwhile: its row, as its write-off
    /// may have written its lines again since it was read.
    static bool cash(Store& store, const TableDef& cheques, const Row& cheque) {
        const auto own = [&cheques](auto column) { return in(cheques.name, column); };
        return transacted(store, [&] {
                   return store.update(
                       cheques, {{*cheques.column(checkin::outchk.name), 2}},
                       rowId(cheques) == cheque.id() && own(checkin::checkno) == cheque[checkin::checkno] &&
                           own(checkin::cashino) == cheque[checkin::cashino] &&
                           own(checkin::amount) == cheque[checkin::amount] && own(checkin::outchk) != 2);
               }) > 0;
    }
    /// Another program cashed the cheque that it described so.
    void cashedElsewhere(const TableDef& cheques, const QString& paid) { cashed_.push_back({&cheques, paid}); }

    void expectWhole(Store& store) const {
        expectNothingDangles(store);
        expectShippedAsTheLinesMoved(store);
        expectReturnedAsTheReturnsBrought(store);
        expectNoReturnBeyondWhatWentOut(store);
        expectNoSpentBalanceBelowZero(store);
        expectInvoicesAsIssued(store);
        expectCashedChequesAsPaid(store);
        expectHoldersFit(store);
        expectAllowancesWithinTheirInvoices(store);
        expectReturnsCertifiedOnce(store);
        expectEachLineSettledOnce(store);
        expectDistributionsWhole(store);
        expectCostSheetsOverWhatCameIn(store);
        expectSerialNumbersAsTheyMoved(store);
    }
    /// The same, and what only the session's settings tell: no lot holds more than it took in.
    void expectWhole(Session& session) const {
        expectWhole(session.store);
        expectNoLotAboveWhatItTookIn(session);
    }

    /// No lot row holds more than its lines moved into it, counting what came back from the customers' counters only
    /// up to what went out of it: goods placed from one lot and taken back into another would leave it so. What a
    /// customer returns comes in as a receipt does, into the lot that the clerk gives it.
    static void expectNoLotAboveWhatItTookIn(Session& session) {
        struct Took {
            Decimal in, back, out;
        };
        using Lot = std::tuple<QString, QString, QString>;
        std::map<Lot, Took> took;
        Transaction reading(session.store, Transaction::Mode::read);
        for (const MovementQuery& counted : movementQueries(session.settings, MovementProfile::stockReport, {}, true)) {
            const MovementSource& source = counted.source;
            const Term lot =
                source.lines.column(moved::lotno.name) ? Term(in(source.lines.name, moved::lotno)) : Term("");
            const Query lines = counted.lines.select({{moved::stno, source.warehouse},
                                                      {moved::goodno, source.goods()},
                                                      {moved::tradeqty, source.quantity},
                                                      {moved::lotno, lot}});
            for (const Row& line : session.store.fetch(lines)) {
                const Decimal quantity = source.sign * line[moved::tradeqty];
                Took& of =
                    took[{line[moved::goodno].trimmed(), line[moved::stno].trimmed(), line[moved::lotno].trimmed()}];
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

    /// Each serial number moved as a unit can (`pdsnio`, in order): it is received where it is nowhere or went back to
    /// the supplier, sold or sent back to the supplier from stock, and taken back after its sale, by a return of that
    /// sale where the return names one. Its record names the slip of its latest receipt and the one that moved it last
    /// after that. Every slip and goods that a record or a movement names is on file, live or carried forward, and no
    /// slip is named by more serial numbers of a goods than it moved units of it.
    static void expectSerialNumbersAsTheyMoved(Store& store) {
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
            if (const Decimal moved = units[slip];
                onFile.contains(slip.first) && Decimal(qint64(serials.size())) > moved)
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

    /// Why a serial number's movements, in order, could not have happened, or nothing.
    static QString serialFault(const std::vector<Row>& movements, const std::map<QString, QString>& returnedSlip) {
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

    /// Each line of a cost sheet spreads its charges over as many of its goods as came in under its bill of lading,
    /// live or carried forward, which the month-end prices by it.
    static void expectCostSheetsOverWhatCameIn(Store& store) {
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

    /// Each line that a commission settlement took is a stored line of its slip or return, with the goods and quantity
    /// that it took, and no line is taken twice. Its settlement's supplier totals add up to its lines.
    static void expectEachLineSettledOnce(Store& store) {
        std::map<std::tuple<QString, int, bool>, Row> lines;
        for (const auto& [table, returned] : {std::pair{&opitem::table, false}, {&obitem::table, true}})
            for (const Row& line : store.fetch(from(*table)))
                lines.emplace(std::tuple(line.value("tradeno").toText(), line.value("pkno").to<int>(), returned), line);
        std::set<std::tuple<QString, int, bool>> taken;
        std::map<QString, Decimal> amounts;
        for (const Row& settled : store.fetch(from(gcacc1::table))) {
            const auto line =
                std::tuple(settled[gcacc1::tradeno], settled[gcacc1::pkno], bool(settled[gcacc1::tranmark]));
            const std::string what = (settled[gcacc1::tranno] + " takes " + settled[gcacc1::tradeno]).toStdString();
            EXPECT_TRUE(taken.insert(line).second) << what << " a second time";
            const auto stored = lines.find(line);
            if (stored == lines.end()) {
                ADD_FAILURE() << what << " line " << settled[gcacc1::pkno] << ", which is gone";
                continue;
            }
            EXPECT_EQ(stored->second.value("goodno").toText(), settled[gcacc1::goodno]) << what;
            EXPECT_EQ(stored->second.value("tradeqty").toDecimal(), settled[gcacc1::tradeqty]) << what;
            amounts[settled[gcacc1::tranno]] += settled[gcacc1::gamount];
        }
        std::map<QString, Decimal> totalled;
        for (const Row& total : store.fetch(from(gcacc2::table)))
            totalled[total[gcacc2::tranno]] += total[gcacc2::amount] - total[gcacc2::bamount];
        EXPECT_EQ(totalled, amounts) << "what the settlements' supplier totals add up to";
    }

    /// No goods of a distribution is allotted beyond what is to be distributed of it; an allotment made into an order
    /// is of the order's customer, which names the distribution, and every order that names a distribution was made
    /// from allotments of it; and a goods line shows shipped what those orders' lines of its goods shipped.
    static void expectDistributionsWhole(Store& store) {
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
                ADD_FAILURE() << "allotment of " << goods.toStdString() << " in " << dono.toStdString()
                              << " names order " << order.toStdString() << " of distribution "
                              << made->second[salc::dono].toStdString() << " and customer "
                              << made->second[salc::ctmno].toStdString();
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

    /// Each allowance's line names an invoice issued and not voided, of the allowance's customer, with the slip and tax
    /// type that the invoice has, and the allowances against an invoice come to no more than its amount.
    static void expectAllowancesWithinTheirInvoices(Store& store) {
        struct Issued {
            QString slip, customer;
            int taxmark = 0;
            Decimal amount;
            bool voided = false;
        };
        std::map<QString, Issued> issued;
        for (const Row& slip : store.fetch(from(outp::table).where(outp::recpno != QString())))
            issued[slip[outp::recpno]] = {slip[outp::tradeno], slip[outp::ctmno], slip[outp::taxmark],
                                          slip[outp::amount], slip[outp::outmark] == 1};
        for (const Row& invoice : store.fetch(from(outrecp::table)))
            issued.emplace(invoice[outrecp::recpno], Issued{invoice[outrecp::tradeno], invoice[outrecp::ctmno],
                                                            invoice[outrecp::taxmark], invoice[outrecp::amount]});
        for (const Row& voided : store.fetch(from(badrecp::table)))
            if (const auto found = issued.find(voided[badrecp::recpno]); found != issued.end())
                found->second.voided = true;
        std::map<QString, QString> customerOf;
        for (const Row& allowance : store.fetch(from(obrecp::table)))
            customerOf[allowance[obrecp::billno]] = allowance[obrecp::ctmno];
        std::map<QString, Decimal> allowed;
        for (const Row& line : store.fetch(from(obritem::table))) {
            const QString number = line[obritem::recpno];
            const std::string about =
                "allowance " + line[obritem::billno].toStdString() + " against invoice " + number.toStdString();
            const auto invoice = issued.find(number);
            if (invoice == issued.end()) {
                ADD_FAILURE() << about << ", which was never issued";
                continue;
            }
            const Issued& of = invoice->second;
            if (of.voided)
                ADD_FAILURE() << about << ", which was voided";
            if (of.customer.trimmed() != customerOf[line[obritem::billno]].trimmed() ||
                of.slip != line[obritem::tradeno] || of.taxmark != line[obritem::taxmark])
                ADD_FAILURE() << about << ", which was issued to " << of.customer.toStdString() << " on "
                              << of.slip.toStdString() << " at tax type " << of.taxmark;
            allowed[number] += line[obritem::amount];
        }
        for (const auto& [number, amount] : allowed)
            if (const auto invoice = issued.find(number); invoice != issued.end() && amount > invoice->second.amount)
                ADD_FAILURE() << "invoice " << number.toStdString() << " of "
                              << invoice->second.amount.toString().toStdString() << " is allowed "
                              << amount.toString().toStdString();
    }

    /// A return is certified by one allowance at most, of its own customer.
    static void expectReturnsCertifiedOnce(Store& store) {
        std::map<QString, QString> customerOf;
        for (const Row& allowance : store.fetch(from(obrecp::table)))
            customerOf[allowance[obrecp::billno]] = allowance[obrecp::ctmno].trimmed();
        std::map<QString, QString> certifier;
        for (const Row& line : store.fetch(from(obritem::table).where(obritem::otradeno != QString()))) {
            const QString returned = line[obritem::otradeno], allowance = line[obritem::billno];
            const auto [first, added] = certifier.emplace(returned, allowance);
            if (!added && first->second != allowance)
                ADD_FAILURE() << "return " << returned.toStdString() << " is certified by "
                              << first->second.toStdString() << " and " << allowance.toStdString();
            const auto header = store.first(from(outback::table).where(outback::tradeno == returned));
            const QString customer = header ? (*header)[outback::ctmno] : QString();
            if (header && customer.trimmed() != customerOf[allowance])
                ADD_FAILURE() << "return " << returned.toStdString() << " of " << customer.toStdString()
                              << " is certified by " << allowance.toStdString();
        }
    }

    static QString issuedFor(const Row& slip) {
        return slip[outp::tradeno] + " " + slip[outp::ctmno].trimmed() + " " + slip[outp::tamount].toString() + " " +
               QString::number(slip[outp::taxmark]);
    }
    /// Its number, its document's and its amount.
    static QString chequeAsPaid(const Row& cheque) {
        return cheque.value(checkin::checkno.name).toText() + " " + cheque.value(checkin::cashino.name).toText() + " " +
               cheque.value(checkin::amount.name).toText();
    }

    static std::set<QString> numbersIn(Store& store, const TableDef& table, Name column) {
        std::set<QString> numbers;
        for (const Row& row : store.fetch(from(table)))
            numbers.insert(row.value(column).toText());
        return numbers;
    }

    /// A row that names another document, by the column that names it and the number of the document named, which
    /// may also be on file carried forward to history.
    struct Naming {
        const TableDef& table;
        Name column;
        const TableDef& named;
        Name number;
        const TableDef* carriedForward = nullptr;
    };

    /// No row names a document, or a lending line, that is not on file, live or carried forward. An order is on file
    /// by its header alone: lines whose order has gone are no order.
    void expectNothingDangles(Store& store) const {
        std::vector<Naming> namings{{opitem::table, "salcno", salc::table, "salcno"},
                                    {pitem::table, "salcno", salc::table, "salcno"},
                                    {ipitem::table, "pono", po::table, "pono"},
                                    {smpitemp::table, "pono", po::table, "pono"},
                                    {reqitem::table, "pono", po::table, "pono"},
                                    {instock::table, "smopno", smop::table, "smopno", &hsmop::table},
                                    {outback::table, "otradeno", outp::table, "tradeno", &houtp::table},
                                    {inpback::table, "otradeno", inp::table, "tradeno", &hinp::table},
                                    {retbor::table, "otradeno", borrow::table, "tradeno"},
                                    {id_recp::table, "tradeno", outp::table, "tradeno"},
                                    {upoi::table, "tradeno", outp::table, "tradeno"},
                                    {outp::table, "upno", upoi::table, "upno"},
                                    {doitemg::table, "salcno", salc::table, "salcno"},
                                    {salc::table, "dono", dorder::table, "dono"},
                                    {zb_dsitem::table, "upno", upob::table, "upno"},
                                    {upob::table, "dsno", zb_dsorder::table, "tradeno"},
                                    {upitem::table, "dsno", zb_dsorder::table, "tradeno"},
                                    {cabinet::table, "dsno", zb_dsorder::table, "tradeno"},
                                    {ctmgchk::table, "tradeno", outp::table, "tradeno"},
                                    {outp::table, "ctmgkno", ctmgchk::table, "ctmgkno"},
                                    {iitem::table, "salcno", salc::table, "salcno"},
                                    {packing::table, "invono2", invoice::table, "invono"}};
        for (const Ledger* ledger : {&receivables(), &payables()}) {
            namings.push_back({ledger->slipLines, "tradeno", ledger->slips, "tradeno"});
            namings.push_back({ledger->returnLines, "tradeno", ledger->returns, "tradeno"});
            namings.push_back({ledger->advances, ledger->order.name, ledger->orders, ledger->order.name});
            namings.push_back({ledger->cheques, "cashino", ledger->writeOffs, "cashino"});
        }
        for (const Naming& naming : namings) {
            std::set<QString> numbers = numbersIn(store, naming.named, naming.number);
            if (naming.carriedForward)
                numbers.merge(numbersIn(store, *naming.carriedForward, naming.number));
            for (const Row& row : store.fetch(from(naming.table))) {
                const QString named = row.value(naming.column).toText();
                // An advance's cheque names no write-off.
                if (!named.trimmed().isEmpty() && named != "0000" && !numbers.contains(named))
                    ADD_FAILURE() << naming.table.name.toString().toStdString() << "."
                                  << naming.column.toString().toStdString() << " names " << named.toStdString()
                                  << ", which is gone";
            }
        }
        expectDistributedLinesOnFile(store);
        // A returned line names its lending line by the return's lending slip and the line's id.
        std::map<QString, QString> lendingOf;
        for (const Row& header : store.fetch(from(retbor::table)))
            lendingOf[header[retbor::tradeno]] = header[retbor::otradeno];
        std::set<std::pair<QString, int>> lent;
        for (const Row& line : store.fetch(from(britem::table)))
            lent.insert({line[britem::tradeno], line[britem::pkno]});
        for (const Row& line : store.fetch(from(retitem::table)))
            if (line[retitem::bpkno] != 0 && !lendingOf[line[retitem::tradeno]].isEmpty() &&
                !lent.contains({lendingOf[line[retitem::tradeno]], line[retitem::bpkno]}))
                ADD_FAILURE() << "return " << line[retitem::tradeno].toStdString() << " names lending line "
                              << lendingOf[line[retitem::tradeno]].toStdString() << "/" << line[retitem::bpkno]
                              << ", which is gone";
    }

    /// A line that a distribution's 轉單 made names the distribution's line that it moved, which moves the same goods,
    /// and the line names the return that took its goods off the counter where it names one.
    static void expectDistributedLinesOnFile(Store& store) {
        std::map<std::pair<QString, int>, Row> planned;
        for (const Row& line : store.fetch(from(zb_dsitem::table)))
            planned.emplace(std::pair{line[zb_dsitem::tradeno], line[zb_dsitem::pkno]}, line);
        const auto expectPlanned = [&](const QString& made, const QString& distribution, int pkno, const Row& line) {
            if (distribution.isEmpty() || pkno == 0)
                return;
            const auto found = planned.find({distribution, pkno});
            if (found == planned.end())
                ADD_FAILURE() << made.toStdString() << " names distribution line " << distribution.toStdString() << "/"
                              << pkno << ", which is gone";
            else if (valueOf(found->second, "goodno") != valueOf(line, "goodno"))
                ADD_FAILURE() << made.toStdString() << " moves " << valueOf(line, "goodno").toStdString()
                              << " for distribution line " << distribution.toStdString() << "/" << pkno;
        };
        for (const Row& line : store.fetch(from(upitem::table)))
            expectPlanned("return " + line[upitem::upno], line[upitem::dsno], line[upitem::dpkno], line);
        std::map<QString, QString> distributionOf;
        for (const Row& placed : store.fetch(from(cabinet::table)))
            distributionOf[placed[cabinet::cabino]] = placed[cabinet::dsno];
        for (const Row& line : store.fetch(from(cabitem::table)))
            expectPlanned("placement " + line[cabitem::cabino], distributionOf[line[cabitem::cabino]],
                          line[cabitem::dpkno], line);
    }

    /// A row that names a document and must agree with it: its columns and the named header's, and its columns and
    /// those of one line of the named document.
    struct Agreeing {
        const TableDef& table;
        Name column;
        const TableDef& named;
        Name number;
        std::vector<std::pair<Name, Name>> header;
        const TableDef* lines = nullptr;
        std::vector<std::pair<Name, Name>> line = {};
    };

    static QString valueOf(const Row& row, Name column) { return row.value(column).toText().trimmed(); }

    /// Each row that names a document on file has its partner, and its goods and lot, as the document has them: a
    /// holder saved after another workstation changed what it names would not.
    static void expectHoldersFit(Store& store) {
        std::vector<Agreeing> agreeings{
            {opitem::table,
             "salcno",
             salc::table,
             "salcno",
             {{"ctmno", "ctmno"}},
             &sitem::table,
             {{"goodno", "goodno"}}},
            {ipitem::table, "pono", po::table, "pono", {{"supno", "supno"}}, &pitem::table, {{"goodno", "goodno"}}},
            {smpitemp::table, "pono", po::table, "pono", {}, &pitem::table, {{"goodno", "goodno"}}},
            {outback::table, "otradeno", outp::table, "tradeno", {{"ctmno", "ctmno"}}},
            {inpback::table, "otradeno", inp::table, "tradeno", {{"supno", "supno"}}},
            {retbor::table, "otradeno", borrow::table, "tradeno", {{"ctmno", "ctmno"}}}};
        for (const Ledger* ledger : {&receivables(), &payables()})
            agreeings.push_back({ledger->advances,
                                 ledger->order.name,
                                 ledger->orders,
                                 ledger->order.name,
                                 {{ledger->partner.name, ledger->partner.name}}});
        for (const Agreeing& agreeing : agreeings) {
            std::map<QString, Row> headers;
            for (const Row& header : store.fetch(from(agreeing.named)))
                headers.emplace(valueOf(header, agreeing.number), header);
            std::multimap<QString, Row> lines;
            if (agreeing.lines)
                for (const Row& line : store.fetch(from(*agreeing.lines)))
                    lines.emplace(valueOf(line, agreeing.number), line);
            for (const Row& row : store.fetch(from(agreeing.table))) {
                const QString named = valueOf(row, agreeing.column);
                const auto header = headers.find(named);
                if (named.isEmpty() || header == headers.end())
                    continue;
                // A holder that names no partner, as a return may, differs from none.
                for (const auto& [own, its] : agreeing.header)
                    if (!valueOf(row, own).isEmpty() && valueOf(row, own) != valueOf(header->second, its))
                        ADD_FAILURE() << agreeing.table.name.toString().toStdString() << " naming "
                                      << named.toStdString() << " has " << own.toString().toStdString() << " "
                                      << valueOf(row, own).toStdString() << ", which has "
                                      << valueOf(header->second, its).toStdString();
                const auto [first, last] = lines.equal_range(named);
                if (agreeing.lines && std::none_of(first, last, [&](const auto& line) {
                        return std::ranges::all_of(agreeing.line, [&](const auto& pair) {
                            return valueOf(row, pair.first) == valueOf(line.second, pair.second);
                        });
                    }))
                    ADD_FAILURE() << agreeing.table.name.toString().toStdString() << " naming " << named.toStdString()
                                  << " moves " << valueOf(row, "goodno").toStdString() << ", of which it has no line";
            }
        }
        expectReturnedLinesAsLent(store);
    }

    /// A returned line that names its lending line brings back its goods and lot.
    static void expectReturnedLinesAsLent(Store& store) {
        std::map<QString, QString> lendingOf;
        for (const Row& header : store.fetch(from(retbor::table).select({retbor::tradeno, retbor::otradeno})))
            lendingOf.emplace(header[retbor::tradeno], header[retbor::otradeno]);
        std::map<std::pair<QString, int>, Row> lent;
        for (const Row& line : store.fetch(from(britem::table)))
            lent.emplace(std::pair{line[britem::tradeno], line[britem::pkno]}, line);
        for (const Row& line : store.fetch(from(retitem::table))) {
            const auto found = lent.find({lendingOf[line[retitem::tradeno]], line[retitem::bpkno]});
            if (line[retitem::bpkno] == 0 || found == lent.end())
                continue;
            for (const Name column : {retitem::goodno.name, retitem::lotno.name})
                if (valueOf(line, column) != valueOf(found->second, column))
                    ADD_FAILURE() << "return " << line[retitem::tradeno].toStdString() << " brings back "
                                  << column.toString().toStdString() << " " << valueOf(line, column).toStdString()
                                  << " of lending line " << found->first.first.toStdString() << "/"
                                  << found->first.second << ", which has "
                                  << valueOf(found->second, column).toStdString();
        }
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
    static void expectShippedAsTheLinesMoved(Store& store) {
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
                                  << std::get<0>(key).toStdString() << " " << std::get<1>(key).toStdString()
                                  << " shows " << shipping.moved.toString().toStdString() << " "
                                  << quantity.toString().toStdString() << ", its lines moved "
                                  << moved[key].toString().toStdString();
            for (const auto& [key, quantity] : moved)
                if (!shown.contains(key))
                    ADD_FAILURE() << shipping.lines.name.toString().toStdString() << " moved "
                                  << quantity.toString().toStdString() << " on " << std::get<0>(key).toStdString()
                                  << " " << std::get<1>(key).toStdString() << ", whose line does not show it";
        }
    }

    /// What each lending line shows returned is what the returns that name it brought back.
    static void expectReturnedAsTheReturnsBrought(Store& store) {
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
    static void expectNoReturnBeyondWhatWentOut(Store& store) {
        for (const Row& line : store.fetch(from(britem::table)))
            if (line[britem::retqty] > line[britem::tradeqty] && line[britem::retqty] > 0)
                ADD_FAILURE() << "lending line " << line[britem::tradeno].toStdString() << "/" << line[britem::pkno]
                              << " has " << line[britem::retqty].toString().toStdString() << " back of "
                              << line[britem::tradeqty].toString().toStdString() << " lent";
        const std::vector<ReturnSide> sides{
            {&opitem::table, &hopitem::table, &outback::table, &obitem::table, &houtback::table, &hobitem::table,
             policies::sale(), policies::salesReturn()},
            {&ipitem::table, &hipitem::table, &inpback::table, &ibitem::table, &hinpback::table, &hibitem::table,
             policies::receiving(), policies::purchaseReturn()}};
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
                                  << " take back " << quantity.toString().toStdString() << " "
                                  << key.second.toStdString() << " of " << wentOut[key].toString().toStdString()
                                  << " that went out";
        }
    }

    static void expectNoSpentBalanceBelowZero(Store& store) {
        for (const Ledger* ledger : {&receivables(), &payables()})
            expectNoSpentBalanceBelowZero(store, *ledger);
    }
    /// A write-off spends only what the balance of its currency holds.
    static void expectNoSpentBalanceBelowZero(Store& store, const Ledger& ledger) {
        std::set<std::pair<QString, QString>> spentFrom;
        for (const Row& writeOff : store.fetch(from(ledger.writeOffs)))
            if (writeOff[cashin::prepay] > 0)
                spentFrom.insert({ledger.partnerOf(writeOff), writeOff[cashin::curtype]});
        for (const Row& balance : store.fetch(from(ledger.balances))) {
            if (spentFrom.contains({ledger.partnerOf(balance), balance[cprepay::curtype]})) {
                EXPECT_GE(balance[cprepay::prepay], Decimal())
                    << ledger.balances.name.toString().toStdString() << " " << ledger.partnerOf(balance).toStdString()
                    << " " << balance[cprepay::curtype].toStdString() << ", from which write-offs spent";
            }
        }
    }

    /// A slip whose invoice was voided is free to change.
    void expectInvoicesAsIssued(Store& store) const {
        for (const Row& slip : store.fetch(from(outp::table).where(outp::recpno != QString() && outp::outmark != 1))) {
            const auto issued = invoices_.find(slip[outp::recpno]);
            if (issued != invoices_.end()) {
                EXPECT_EQ(issuedFor(slip), issued->second) << "invoice " << issued->first.toStdString();
            }
        }
    }

    void expectCashedChequesAsPaid(Store& store) const {
        std::map<const TableDef*, std::multiset<QString>> inRegister;
        for (const auto& [table, paid] : cashed_)
            if (!inRegister.contains(table))
                for (const Row& row : store.fetch(from(*table).where(in(table->name, checkin::outchk) == 2)))
                    inRegister[table].insert(chequeAsPaid(row));
        for (const auto& [table, paid] : cashed_) {
            const auto found = inRegister[table].find(paid);
            if (found == inRegister[table].end())
                ADD_FAILURE() << "the cashed cheque " << paid.toStdString() << " has left "
                              << table->name.toString().toStdString() << " or changed";
            else
                inRegister[table].erase(found);
        }
    }

private:
    std::map<QString, QString> invoices_;
    std::vector<std::pair<const TableDef*, QString>> cashed_;
};

} // namespace qnvex::trade
