#pragma once

// The write-off: what one partner paid on one date, the slips that it settles, the returns that it offsets and the
// cheques that came with it. The form fills a draft by these rules and saves it by writeOffKind(); nothing here knows a
// widget.

#include "trade/document/kind.h"
#include "trade/settlement/ledger.h"

namespace qnvex::trade {

/// Which of a partner's documents a write-off brings in.
struct BringIn {
    QString partner;
    /// `partner` is a group: its members are the partners whose `ctmno2` names it.
    bool group = false;
    /// When it is not blank, this accounts month, and the earlier ones where the ledger brings those in.
    QString month;
    /// The write-off's currency. A document without one is in the home currency.
    QString currency;
    /// Only documents of this kind, when it is not blank.
    QString kind;
};

/// The open slips and returns, each in number order.
struct OpenDocuments {
    WorkTable slips;
    WorkTable returns;
    /// Of the slips.
    Decimal total;
    Decimal unpaid;
};

/// The partner's slips with anything unpaid, positive or negative, and returns not yet offset.
OpenDocuments openDocuments(Session& session, const Ledger& ledger, const BringIn& which);
/// As the grids fill themselves when the clerk enters an empty one: slips not marked settled up to the month, in stored
/// order, and returns of that very month, the month compared whole; no group or kind applies, and a currency only
/// when one is given.
WorkTable unsettledSlips(Session& session, const Ledger& ledger, const QString& partner, const QString& month,
                         const QString& currency = {});
WorkTable unoffsetReturns(Session& session, const Ledger& ledger, const QString& partner, const QString& month,
                          const QString& currency = {});

/// The members of a group, or none.
QStringList groupMembers(Session& session, const Ledger& ledger, const QString& group);

/// What is unpaid on each slip as the write-off `number` found it: what the slip shows, with what that write-off's
/// stored lines took back on. A new write-off passes an empty number. 0 for a slip not on file.
std::function<Decimal(const QString& slip)> unpaidBefore(Session& session, const Ledger& ledger, const QString& number);

/// Spreads a discount and then the rest of a total over the slip lines, in their order: a line takes at most what is
/// unpaid on its slip, the discount first, and the spreading stops when nothing is left. Nothing is rounded. Lines
/// without a slip are dropped; those after the last one reached keep what they held.
void allocate(std::vector<Row>& lines, Decimal discount, Decimal total,
              const std::function<Decimal(const QString& slip)>& unpaid);

/// What the partner owes over all currencies: each open slip's unpaid amount at its own rate (0 counts as 1), rounded
/// to the amount decimals.
Decimal unpaidInHomeCurrency(Session& session, const Ledger& ledger, const QString& partner);

/// The sum of the eight ways of paying.
Decimal totalPaid(const Row& writeOff);
/// 實收, the money that came in: cash, remittance, cheques and advances. An allowance, a return offset and the other
/// payments are no money received.
Decimal moneyReceived(const Row& writeOff);
/// What the write-off's cheques come to: the face amounts of those that it keeps. 期票 pays what they say.
Decimal chequesPaid(std::span<const Row> cheques);
/// What the returns ticked to be offset come to, each its whole amount as stored; 退貨 takes what they say.
Decimal returnsOffset(Store& store, const Ledger& ledger, std::span<const Row> returnLines);
/// Refuses a write-off whose cheques or ticked returns say another amount than its 期票 or 退貨: the register would
/// hold a cheque, or a return would stand offset, that the amounts paid leave out. Boxes without a page to say
/// otherwise are as typed. The form asks it before its save, where the clerk can still mend either.
void refusePagesAgainstBoxes(Session& session, const Ledger& ledger, const Document& writeOff);
/// What the advance of the write-off's currency has left for the partner, or nothing when there is no balance.
std::optional<Decimal> advanceLeft(Session& session, const Ledger& ledger, const QString& partner,
                                   const QString& currency);
/// What the slips of the lines cost, less what the returns brought back; nothing where goods lines keep no cost.
Decimal costOf(Session& session, const Ledger& ledger, const std::vector<Row>& slipLines,
               const std::vector<Row>& returnLines);

/// The documents that write-offs settle or offset, each with the write-offs whose lines name it, once for each line.
using NamedDocuments = std::map<QString, QStringList>;
/// Adds to each write-off `sign` times what the documents that it names cost by their lines in `goods`: quantity times
/// cost. `chosen`, written on `opitem`, keeps the goods lines to read, those of the documents or more, in one query;
/// where it keeps every line, as for documents that are most of those on file, the lines are read in the file's order
/// in stretches at once, which asks for a transaction that has not written; a store that brings rows dearly adds up
/// each document's lines itself. Nothing where the goods lines keep no cost.
void addCosts(Store& store, const TableDef& goods, const Condition& chosen, const NamedDocuments& documents, int sign,
              std::map<QString, Decimal>& costs);

/// What a write-off took in of a document that it names: what it wrote off of a slip less the allowance, or nothing
/// where it offsets the whole document, as it does a return.
struct TakenIn {
    QString writeOff;
    std::optional<Decimal> part;
};
/// The documents that write-offs settle or offset, each with what each of them took in, once for each line.
using TakenDocuments = std::map<QString, std::vector<TakenIn>>;
/// Adds to each write-off `sign` times the tax within what it took in of the documents that it names
/// (taxTakenIn()). `headers` are the slips' or returns', and `chosen`, written on `outp`, keeps those to read in one
/// query.
void addTaxes(Store& store, const TableDef& headers, const Condition& chosen, const TakenDocuments& documents, int sign,
              int decimals, std::map<QString, Decimal>& taxes);

/// The tax within what a write-off took in of a document whose tax is `tax`, or, where its prices include the tax,
/// whose total `total` includes it (`containedTax` at `decimals`, as its invoice holds it): all of it where the
/// write-off offsets the whole document (no `part`), else the share of the document's total that `part` is, not
/// rounded, and nothing of a total of 0. Once over either arithmetic (values_or_terms.h), for a store that adds up what
/// each write-off took in itself.
Decimal taxTakenIn(const Decimal& tax, bool included, const Decimal& total, const std::optional<Decimal>& part,
                   int decimals);
Term taxTakenIn(const Term& tax, const Condition& included, const Term& total, const std::optional<Term>& part,
                int decimals);

/// What addCosts() and addTaxes() add, asked of a store that brings rows dearly a row for each write-off: the lines of
/// `settled` (`cashtra` or `cashtrb`, or a twin) that `named`, written on them, keeps are joined there to their
/// documents' goods lines, or headers, by their numbers, so that neither the documents nor their lines cross. Each line
/// counts its document once, as a document named on two lines is counted twice.
void addCostsOfWriteOffs(Store& store, const TableDef& settled, const Condition& named, const TableDef& goods, int sign,
                         std::map<QString, Decimal>& costs);
void addTaxesOfWriteOffs(Store& store, const TableDef& settled, const Condition& named, const TableDef& headers,
                         int sign, int decimals, std::map<QString, Decimal>& taxes);

/// Saves, edits and deletes write-offs through trade::save and trade::erase. A save undoes what the stored version
/// posted and applies the new one in its transaction: the slips' `moneypay`, `discount`, `unpay`, `paydate` and
/// `clsmark`, the returns offset in full or not at all, the partner's credit in use and advance, the balance per
/// currency. Cheques keep the state that they were stored in; a new one is outstanding.
DocumentKind writeOffKind(const Ledger& ledger);

} // namespace qnvex::trade
