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

#include "schema/tables/checkin.h"
#include "schema/tables/outp.h"
#include "support/relations_money.h"
#include "support/relations_names.h"
#include "support/relations_quantities.h"
#include "support/transacted.h"
#include "trade/settlement/ledger.h"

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
        relations::expectNothingDangles(store);
        relations::expectShippedAsTheLinesMoved(store);
        relations::expectReturnedAsTheReturnsBrought(store);
        relations::expectNoReturnBeyondWhatWentOut(store);
        relations::expectNoSpentBalanceBelowZero(store);
        expectInvoicesAsIssued(store);
        expectCashedChequesAsPaid(store);
        relations::expectHoldersFit(store);
        relations::expectAllowancesWithinTheirInvoices(store);
        relations::expectReturnsCertifiedOnce(store);
        relations::expectEachLineSettledOnce(store);
        relations::expectDistributionsWhole(store);
        relations::expectCostSheetsOverWhatCameIn(store);
        relations::expectSerialNumbersAsTheyMoved(store);
    }
    /// The same, and what only the session's settings tell: no lot holds more than it took in.
    void expectWhole(Session& session) const {
        expectWhole(session.store);
        relations::expectNoLotAboveWhatItTookIn(session);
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
