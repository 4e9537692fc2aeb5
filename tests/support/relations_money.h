/*
 * Reads the stored rows back after a test has acted and reports rows that break a money rule as
 * non-fatal GoogleTest failures, so a check goes on past the first breach. The checks are free
 * functions that only read the store and share no state, so they can run in any order. Their
 * common pattern is to load one side of a relation into a map or set keyed by number, then walk
 * the rows that refer to it. RelationsModel::expectWhole calls them with the store alone.
 */
#pragma once

// What settling, allowing and spending must leave: a line settled once, an allowance within its invoice, a return
// certified once, and no balance of advances that a write-off spent below zero.

#include "schema/tables/badrecp.h"
#include "schema/tables/cashin.h"
#include "schema/tables/cprepay.h"
#include "schema/tables/gcacc1.h"
#include "schema/tables/gcacc2.h"
#include "schema/tables/obitem.h"
#include "schema/tables/obrecp.h"
#include "schema/tables/obritem.h"
#include "schema/tables/opitem.h"
#include "schema/tables/outback.h"
#include "schema/tables/outp.h"
#include "schema/tables/outrecp.h"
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

/// Each line that a commission settlement took is a stored line of its slip or return, with the goods and quantity
/// that it took, and no line is taken twice. Its settlement's supplier totals add up to its lines.
inline void expectEachLineSettledOnce(Store& store) {
    std::map<std::tuple<QString, int, bool>, Row> lines;
    for (const auto& [table, returned] : {std::pair{&opitem::table, false}, {&obitem::table, true}})
        for (const Row& line : store.fetch(from(*table)))
            lines.emplace(std::tuple(line.value("tradeno").toText(), line.value("pkno").to<int>(), returned), line);
    std::set<std::tuple<QString, int, bool>> taken;
    std::map<QString, Decimal> amounts;
    for (const Row& settled : store.fetch(from(gcacc1::table))) {
        // A nonzero tranmark makes the key point at a return's line, matching the flag given to
        // obitem rows above.
        const auto line = std::tuple(settled[gcacc1::tradeno], settled[gcacc1::pkno], bool(settled[gcacc1::tranmark]));
        const std::string what = (settled[gcacc1::tranno] + " takes " + settled[gcacc1::tradeno]).toStdString();
        EXPECT_TRUE(taken.insert(line).second) << what << " a second time";
        const auto stored = lines.find(line);
        if (stored == lines.end()) {
            // A line that is gone adds nothing to its settlement's sum, so the comparison of
            // totals at the end may fail for it as well.
            ADD_FAILURE() << what << " line " << settled[gcacc1::pkno] << ", which is gone";
            continue;
        }
        EXPECT_EQ(stored->second.value("goodno").toText(), settled[gcacc1::goodno]) << what;
        EXPECT_EQ(stored->second.value("tradeqty").toDecimal(), settled[gcacc1::tradeqty]) << what;
        amounts[settled[gcacc1::tranno]] += settled[gcacc1::gamount];
    }
    std::map<QString, Decimal> totalled;
    // Each total counts net of its bamount: totals of 100 less 20 and 50 less 0 make 130, which
    // the settlement's gamounts must add up to.
    for (const Row& total : store.fetch(from(gcacc2::table)))
        totalled[total[gcacc2::tranno]] += total[gcacc2::amount] - total[gcacc2::bamount];
    // Comparing whole maps also compares their keys, so a settlement with totals but no lines
    // fails even when those totals come to zero.
    EXPECT_EQ(totalled, amounts) << "what the settlements' supplier totals add up to";
}

/// Each allowance's line names an invoice issued and not voided, of the allowance's customer, with the slip and tax
/// type that the invoice has, and the allowances against an invoice come to no more than its amount.
inline void expectAllowancesWithinTheirInvoices(Store& store) {
    struct Issued {
        QString slip, customer;
        int taxmark = 0;
        Decimal amount;
        bool voided = false;
    };
    std::map<QString, Issued> issued;
    for (const Row& slip : store.fetch(from(outp::table).where(outp::recpno != QString())))
        issued[slip[outp::recpno]] = {slip[outp::tradeno], slip[outp::ctmno], slip[outp::taxmark], slip[outp::amount],
                                      slip[outp::outmark] == 1};
    // emplace leaves an existing entry alone, so where a slip carries the same number, the slip's
    // data stands and this row adds nothing. Invoices taken from here start as not voided.
    for (const Row& invoice : store.fetch(from(outrecp::table)))
        issued.emplace(invoice[outrecp::recpno], Issued{invoice[outrecp::tradeno], invoice[outrecp::ctmno],
                                                        invoice[outrecp::taxmark], invoice[outrecp::amount]});
    // An invoice counts as voided through its slip's outmark or through a row here, whichever
    // marks it; numbers not collected above are passed over.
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
        if (of.customer.trimmed() != customerOf[line[obritem::billno]].trimmed() || of.slip != line[obritem::tradeno] ||
            of.taxmark != line[obritem::taxmark])
            ADD_FAILURE() << about << ", which was issued to " << of.customer.toStdString() << " on "
                          << of.slip.toStdString() << " at tax type " << of.taxmark;
        // Summed per invoice across all allowances, as several may lower the same one. Against an
        // invoice of 1000, allowances of 600 and 400 pass, while 600 and 401 are reported, though
        // each alone would fit.
        allowed[number] += line[obritem::amount];
    }
    for (const auto& [number, amount] : allowed)
        if (const auto invoice = issued.find(number); invoice != issued.end() && amount > invoice->second.amount)
            ADD_FAILURE() << "invoice " << number.toStdString() << " of "
                          << invoice->second.amount.toString().toStdString() << " is allowed "
                          << amount.toString().toStdString();
}

/// A return is certified by one allowance at most, of its own customer.
inline void expectReturnsCertifiedOnce(Store& store) {
    std::map<QString, QString> customerOf;
    for (const Row& allowance : store.fetch(from(obrecp::table)))
        customerOf[allowance[obrecp::billno]] = allowance[obrecp::ctmno].trimmed();
    std::map<QString, QString> certifier;
    // Lines with an empty otradeno certify no return and are left out.
    for (const Row& line : store.fetch(from(obritem::table).where(obritem::otradeno != QString()))) {
        const QString returned = line[obritem::otradeno], allowance = line[obritem::billno];
        // The first allowance seen for a return stays its certifier. Several lines of that same
        // allowance may name the return; only a line of a different allowance is reported.
        const auto [first, added] = certifier.emplace(returned, allowance);
        if (!added && first->second != allowance)
            ADD_FAILURE() << "return " << returned.toStdString() << " is certified by " << first->second.toStdString()
                          << " and " << allowance.toStdString();
        // Customers are compared only when the return's header is found in outback; without one,
        // just the single-certifier rule applies.
        const auto header = store.first(from(outback::table).where(outback::tradeno == returned));
        const QString customer = header ? (*header)[outback::ctmno] : QString();
        if (header && customer.trimmed() != customerOf[allowance])
            ADD_FAILURE() << "return " << returned.toStdString() << " of " << customer.toStdString()
                          << " is certified by " << allowance.toStdString();
    }
}

/// A write-off spends only what the balance of its currency holds.
inline void expectNoSpentBalanceBelowZero(Store& store, const Ledger& ledger) {
    // Keyed by partner and currency together, so a write-off that spent in one currency does not
    // bring the partner's balances in other currencies under the check.
    std::set<std::pair<QString, QString>> spentFrom;
    // Only a positive prepay counts as spending. A balance below zero that no write-off drew on is
    // therefore not reported.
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

// Runs the check for receivables and payables separately, so a customer and a supplier with the
// same number are never mixed.
inline void expectNoSpentBalanceBelowZero(Store& store) {
    for (const Ledger* ledger : {&receivables(), &payables()})
        expectNoSpentBalanceBelowZero(store, *ledger);
}

} // namespace qnvex::trade::relations
