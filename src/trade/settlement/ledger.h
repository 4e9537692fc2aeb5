#pragma once

// One side of the money: what customers owe the firm, or what it owes its suppliers. Each side keeps write-offs that
// settle slips and offset returns, advances, cheques and balances of advances per currency, in tables whose columns
// are named alike. Where the two differ, the profile says so; the rules that work on them name the receivable
// columns, which a payable row answers to by the same name.

#include "core/numbering/numbering.h"
#include "core/session/rights.h"
#include "trade/amounts/totals.h"

namespace qnvex::trade {

struct Ledger {
    /// The write-offs and their three sets of lines: slips settled, returns offset, cheques.
    const TableDef& writeOffs;
    const TableDef& slipLines;
    const TableDef& returnLines;
    const TableDef& cheques;
    /// What they settle, and the goods lines of those.
    const TableDef& slips;
    const TableDef& returns;
    const TableDef& slipGoods;
    const TableDef& returnGoods;
    /// The partners, their advances and the balance of those per currency.
    const TableDef& partners;
    const TableDef& advances;
    const TableDef& balances;
    /// The orders that an advance is paid against.
    const TableDef& orders;
    /// The partner's code and the order's number, by the name that every table of the side gives them.
    Column<QString> partner;
    Column<QString> order;
    /// The caption of the partner's code, as a refusal names it, and the partner's name.
    QString partnerCaption;
    Column<QString> partnerName;
    /// Refused when a write-off's line names a slip of another partner.
    QString slipOfAnotherPartner;

    /// What a message calls a slip that a write-off settles ("銷貨單").
    QString slipName;
    /// What a message calls a write-off and an advance of the side ("收款單", "預收款").
    QString writeOffName;
    QString advanceName;
    Numbered writeOffNumbering;
    Numbered advanceNumbering;
    /// The functions whose rights a quick write-off or an advance opened from a slip has.
    MenuCell writeOffForm;
    MenuCell advanceForm;
    AmountDecimals decimals;
    /// Whether a write-off lowers the partner's credit in use (`usecredit`).
    bool chargesCredit = false;
    /// Whether the bring-in of a typed accounts month takes the open documents of earlier months too, or only those of
    /// that month.
    bool bringsInEarlierMonths = false;

    /// The advance's form, as the activity log names it, the caption of its date, and the refusal of an empty one.
    QString advanceCaption;
    QString advanceDateCaption;
    QString advanceDateMissing;
    /// Asked when the cheque of a typed number is another partner's.
    QString chequeOfAnotherPartner;
    /// The columns of the cheque table that an advance's cheque takes from the advance's own of the same name, besides
    /// the number and the partner.
    std::vector<ColumnDef> advanceCheque;
    /// The cheque's payee, where the side writes one: a write-off's cheque without one takes the partner's name.
    std::optional<Column<QString>> payee = {};
    /// The write-offs carried forward to the history tables, which spent advances as the live ones do.
    const TableDef* oldWriteOffs = nullptr;

    /// The partner's code on a row of any table of this side.
    QString partnerOf(const Row& row) const { return row.value(partner.name).toText(); }

    /// The column of a table of this side that goes by the receivable column's name.
    template <class T>
    Column<T> of(const TableDef& table, Column<T> column) const {
        return in(table.name, column);
    }
};

/// A write-off or an advance without a currency is in the home currency, and is stored so, or the balance of advances
/// that it moves would never meet the other's.
void giveHomeCurrency(Session& session, Row& document);

/// An amount of an advance or a write-off in home currency, as it moves the partner's advances.
Decimal inHomeCurrency(Session& session, const Ledger& ledger, const Row& document, const Decimal& amount);

/// Moves a partner's advances in home currency by `amount`, inside the caller's transaction.
void moveAdvances(Store& store, const Ledger& ledger, const QString& partner, const Decimal& amount);
/// Moves the partner's balance of advances in a currency by `amount`, and returns it. A missing balance is added only
/// when `adds`, as a save does and the undoing of a stored version does not.
Decimal moveAdvanceBalance(Store& store, const Ledger& ledger, const QString& partner, const QString& currency,
                           const Decimal& amount, bool adds);

/// What customers owe: sales slips and returns, write-offs `cashin`, advances `preout`, cheques received.
const Ledger& receivables();
/// What the firm owes its suppliers: receiving slips and purchase returns, write-offs `cashout`, advances `prein`
/// against purchase orders, cheques issued.
const Ledger& payables();

} // namespace qnvex::trade
