#pragma once

// What the rows that name another document must leave: no row names a document or a lending line that is on file
// nowhere, live or carried forward, and each that names one on file agrees with it, its partner, goods and lot.

#include "schema/tables/borrow.h"
#include "schema/tables/britem.h"
#include "schema/tables/cabinet.h"
#include "schema/tables/cabitem.h"
#include "schema/tables/ctmgchk.h"
#include "schema/tables/doitemg.h"
#include "schema/tables/dorder.h"
#include "schema/tables/hinp.h"
#include "schema/tables/houtp.h"
#include "schema/tables/hsmop.h"
#include "schema/tables/id_recp.h"
#include "schema/tables/iitem.h"
#include "schema/tables/inp.h"
#include "schema/tables/inpback.h"
#include "schema/tables/instock.h"
#include "schema/tables/invoice.h"
#include "schema/tables/ipitem.h"
#include "schema/tables/opitem.h"
#include "schema/tables/outback.h"
#include "schema/tables/outp.h"
#include "schema/tables/packing.h"
#include "schema/tables/pitem.h"
#include "schema/tables/po.h"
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

#include <gtest/gtest.h>
#include <map>
#include <set>

namespace qnvex::trade::relations {

inline QString valueOf(const Row& row, Name column) {
    return row.value(column).toText().trimmed();
}

inline std::set<QString> numbersIn(Store& store, const TableDef& table, Name column) {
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

/// A line that a distribution's 轉單 made names the distribution's line that it moved, which moves the same goods,
/// and the line names the return that took its goods off the counter where it names one.
inline void expectDistributedLinesOnFile(Store& store) {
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
        expectPlanned("placement " + line[cabitem::cabino], distributionOf[line[cabitem::cabino]], line[cabitem::dpkno],
                      line);
}

/// No row names a document, or a lending line, that is not on file, live or carried forward. An order is on file
/// by its header alone: lines whose order has gone are no order.
inline void expectNothingDangles(Store& store) {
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

/// A returned line that names its lending line brings back its goods and lot.
inline void expectReturnedLinesAsLent(Store& store) {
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
                              << " of lending line " << found->first.first.toStdString() << "/" << found->first.second
                              << ", which has " << valueOf(found->second, column).toStdString();
    }
}

/// Each row that names a document on file has its partner, and its goods and lot, as the document has them: a
/// holder saved after another workstation changed what it names would not.
inline void expectHoldersFit(Store& store) {
    std::vector<Agreeing> agreeings{
        {opitem::table, "salcno", salc::table, "salcno", {{"ctmno", "ctmno"}}, &sitem::table, {{"goodno", "goodno"}}},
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
                    ADD_FAILURE() << agreeing.table.name.toString().toStdString() << " naming " << named.toStdString()
                                  << " has " << own.toString().toStdString() << " " << valueOf(row, own).toStdString()
                                  << ", which has " << valueOf(header->second, its).toStdString();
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

} // namespace qnvex::trade::relations
