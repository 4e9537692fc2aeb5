#include "trade/holds/holds.h"

#include "core/session/refusal.h"
#include "schema/catalogue.h"
#include "schema/tables/pitem.h"
#include "schema/tables/sitem.h"
#include "trade/document/refusals.h"
#include "trade/holds/families.h"
#include "trade/settlement/ledger.h"

#include <set>

namespace qnvex::trade {
namespace {

/// Every hold, family by family. Where several hold a document, a refusal names what the first of them finds.
const std::vector<Hold>& allHolds() {
    static const std::vector<Hold> holds = [] {
        using namespace holds;
        std::vector<Hold> all;
        // The sales side's own words name neither slip nor return.
        addSettlement(all, receivables(), "此單據已由%2 %3 %4");
        addSettlement(all, payables(), refusals::heldBy);
        addAdvances(all, receivables(), "訂單", "預收", sitem::salcno);
        addAdvances(all, payables(), "採購單", "預付", pitem::pono);
        addCheques(all, receivables());
        addCheques(all, payables());
        addAdvanceCheques(all, receivables());
        addAdvanceCheques(all, payables());
        addIssueReceipts(all);
        // Before the invoice's own, whose way out, voiding the invoice, an allowance closes.
        addAllowances(all);
        addCertifiedReturns(all);
        addSerialNumbers(all);
        addInvoicedSlips(all);
        addReturnedLendings(all);
        addReturnedSlips(all);
        addOrders(all);
        addProjects(all);
        addBrokers(all);
        addLandedCosts(all);
        addExportInvoices(all);
        addCounterReturns(all);
        addCounterSales(all);
        addCommissionSettlements(all);
        addDistributions(all);
        addCounterDistributions(all);
        addBilledCounts(all);
        return all;
    }();
    return holds;
}

Condition holdersOf(const Hold& hold, const Row& stored) {
    return (hold.holdersOf ? hold.holdersOf(stored) : hold.names == stored[hold.heldNumber]) && hold.only;
}

/// The rows carried forward to history that hold the stored document.
Query carriedHolders(const Hold& hold, const Row& stored) {
    const TableDef& twin = *hold.carriedHolder;
    return from(twin).where(in(twin.name, hold.names) == stored[hold.heldNumber]);
}

/// The rows carried forward that hold the stored document, as rows of the live holder.
std::vector<Row> carriedHolding(Store& store, const Hold& hold, const Row& stored, bool first) {
    std::vector<Row> rows;
    if (!hold.carriedHolder)
        return rows;
    const Query naming = carriedHolders(hold, stored);
    for (const Row& row : store.fetch(first ? naming.limit(1) : naming)) {
        Row live(*hold.holder);
        live.copyFrom(row);
        rows.push_back(std::move(live));
    }
    return rows;
}

/// The first row that holds the stored document, if any.
std::optional<Row> holding(Store& store, const Hold& hold, const Row& stored) {
    if (auto live = store.first(from(*hold.holder).where(holdersOf(hold, stored))))
        return live;
    if (std::vector<Row> carried = carriedHolding(store, hold, stored, true); !carried.empty())
        return carried.front();
    return std::nullopt;
}

/// Each marker in its place, whichever of them the hold's words use.
QString opening(const Hold& hold, const Row& holder) {
    return QString(hold.says)
        .replace("%1", hold.heldCaption)
        .replace("%2", hold.holderCaption)
        .replace("%3", holder[hold.holderNumber])
        .replace("%4", hold.how);
}

bool isOnFile(Store& store, const Hold& hold, const QString& number) {
    if (store.any(from(*hold.held).where(hold.heldNumber == number)))
        return true;
    if (hold.carriedForward &&
        store.any(from(*hold.carriedForward).where(in(hold.carriedForward->name, hold.heldNumber) == number)))
        return true;
    return std::ranges::any_of(hold.alsoOnFile, [&](const Column<QString>& column) {
        return store.any(from(tableOf(column)).where(column == number));
    });
}

ReadsAhead::Reads misfitAskedOf(const TableDef& table, const Document& stored) {
    ReadsAhead::Reads reads;
    for (const Hold* hold : holdsOn(table)) {
        if (!hold->misfit)
            continue;
        if (hold->carriedHolder)
            reads.emplace_back(carriedHolders(*hold, stored.header), Store::Asked::rows);
        reads.emplace_back(from(*hold->holder).where(holdersOf(*hold, stored.header)), Store::Asked::rows);
    }
    return reads;
}

void refuseMisfitOf(Store& store, const TableDef& table, const Document& draft, const Document& stored) {
    for (const Hold* hold : holdsOn(table)) {
        if (!hold->misfit)
            continue;
        std::vector<Row> holders = carriedHolding(store, *hold, stored.header, false);
        for (const Row& holder : store.fetch(from(*hold->holder).where(holdersOf(*hold, stored.header))))
            holders.push_back(holder);
        for (const Row& holder : holders)
            if (const QString why = hold->misfit(store, holder, draft, stored); !why.isEmpty())
                throw Refusal(opening(*hold, holder) + "," + why);
    }
}

/// The rows of the document that lie in the table: its header, or the lines of one of its line tables.
std::vector<const Row*> rowsIn(const DocumentKind& kind, const Document& document, const TableDef& table) {
    std::vector<const Row*> rows;
    if (kind.table == &table)
        rows.push_back(&document.header);
    for (const auto& [lines, part] : kind.lineTables())
        if (lines.table == &table)
            for (const Row& line : document.*part)
                rows.push_back(&line);
    return rows;
}

/// A value as a fit compares it: a text without the blanks that pad it.
QString compared(const Value& value) {
    return value.toText().trimmed();
}

/// Where `blankAgrees`, a blank of the holder names nothing to agree with, as a return that names no customer.
bool agree(const Fit::Pairs& pairs, const Row& holding, const Row& held, bool blankAgrees = false) {
    return std::ranges::all_of(pairs, [&](const std::pair<Name, Name>& pair) {
        const QString own = compared(holding.value(pair.first));
        return (blankAgrees && own.isEmpty()) || own == compared(held.value(pair.second));
    });
}

/// A held document as the store has it now, as far as a fit reads it.
struct Named {
    std::optional<Row> header;
    WorkTable lines;
};

Named named(Store& store, const Hold& hold, const QString& number) {
    Named held{store.first(from(*hold.held).where(hold.heldNumber == number)), {}};
    if (const auto& lines = hold.fits->lines)
        held.lines = store.fetch(from(tableOf(*lines)).where(*lines == number));
    return held;
}

/// What a misfit calls a column that a fit compares.
QString fitWord(const Name& column) {
    static const std::map<QString, QString> words{{"ctmno", "客戶"},   {"supno", "廠商"},  {"taxmark", "稅別"},
                                                  {"tradeno", "單號"}, {"goodno", "貨品"}, {"lotno", "批號"}};
    const auto found = words.find(column.toString());
    return found == words.end() ? column.toString() : found->second;
}

/// Where a row of the draft does not fit the held document: what does not fit ("訂單 O00001 的客戶為 C1,本單為 C2"),
/// and the row with its columns that disagree.
struct Unfit {
    QString why;
    const Row* row;
    const TableDef* table;
    std::vector<Name> columns;
};

/// How the holding row, of the draft, does not fit the held document, if it does not. What is not on file fits:
/// whether a holder may name that is a question of its own.
std::optional<Unfit> unfitOf(const Hold& hold, const DocumentKind& kind, const Document& draft, const Row& holding,
                             const QString& number, const Named& held) {
    const Fit& fit = *hold.fits;
    const QString of = hold.heldCaption + " " + number;
    const auto differ = [&](const std::pair<Name, Name>& pair, const Row& own, const Row& their, const QString& where,
                            const TableDef* table) {
        return Unfit{
            QString("%1的%2為 %3,本單為 %4")
                .arg(where, fitWord(pair.first), compared(their.value(pair.second)), compared(own.value(pair.first))),
            &own,
            table,
            {pair.first}};
    };
    if (held.header)
        for (const auto& pair : fit.header)
            if (!agree({pair}, holding, *held.header, true))
                return differ(pair, holding, *held.header, of + " ", hold.holder);
    if (!fit.lines || (!held.header && held.lines.empty()))
        return std::nullopt;
    const TableDef* lines = fit.holdingLines ? fit.holdingLines : hold.holder;
    std::vector<const Row*> moving{&holding};
    if (fit.holdingLines)
        moving = rowsIn(kind, draft, *fit.holdingLines);
    for (const Row* line : moving) {
        const Name& named = fit.line.front().first;
        const QString own = compared(line->value(named));
        if ((fit.holdingLines && (own.isEmpty() || own == "0")) ||
            std::ranges::any_of(held.lines, [&](const Row& of) { return agree(fit.line, *line, of); }))
            continue;
        std::vector<Name> columns;
        for (const auto& pair : fit.line)
            columns.push_back(pair.first);
        // A line named by its id: the one of that id, and what of it differs.
        const auto same =
            std::ranges::find_if(held.lines, [&](const Row& of) { return agree({fit.line.front()}, *line, of); });
        if (!fit.holdingLines || fit.line.size() == 1 || same == held.lines.end())
            return Unfit{QString("%1 無%2 %3 的明細").arg(of, fitWord(named), own), line, lines, std::move(columns)};
        for (const auto& pair : fit.line)
            if (!agree({pair}, *line, *same))
                return differ(pair, *line, *same, QString("%1 第%2項").arg(of, own), lines);
    }
    return std::nullopt;
}

/// Whether the clerk left the disagreeing columns of the row as the form brought the draft in: then the held document
/// is what moved, at another workstation. A row that the draft adds, or a new draft, is the clerk's own.
bool keptSinceOpened(const DocumentKind& kind, const Document& draft, const Unfit& unfit) {
    if (!draft.opened)
        return false;
    const Row* opened = nullptr;
    if (unfit.row == &draft.header)
        opened = &draft.opened->header;
    else if (unfit.row->id() != 0)
        for (const Row* row : rowsIn(kind, *draft.opened, *unfit.table))
            if (row->id() == unfit.row->id())
                opened = row;
    return opened && std::ranges::all_of(unfit.columns, [&](const Name& column) {
               return compared(opened->value(column)) == compared(unfit.row->value(column));
           });
}

/// The holds whose held or holding table, as `side` says, is the table.
std::vector<const Hold*> holdsWhere(const TableDef* Hold::*side, const TableDef& table) {
    std::vector<const Hold*> found;
    for (const Hold& hold : allHolds())
        if (hold.*side == &table)
            found.push_back(&hold);
    return found;
}

} // namespace

std::vector<const Hold*> holdsOn(const TableDef& held) {
    return holdsWhere(&Hold::held, held);
}

std::vector<const Hold*> holdsBy(const TableDef& holder) {
    return holdsWhere(&Hold::holder, holder);
}

std::optional<QString> heldBy(Store& store, const TableDef& table, const Row& stored) {
    for (const Hold* hold : holdsOn(table))
        if (!hold->releases)
            if (const auto holder = holding(store, *hold, stored))
                return opening(*hold, *holder);
    return std::nullopt;
}

void refuseHeldErase(Store& store, const TableDef& table, const Row& stored) {
    for (const Hold* hold : holdsOn(table)) {
        if (hold->releases || (hold->spares && hold->spares(store, stored)))
            continue;
        if (const auto holder = holding(store, *hold, stored))
            throw Refusal(opening(*hold, *holder) + ",無法刪除");
    }
}

void refuseHeldVoid(Store& store, const QString& number) {
    for (const Hold& hold : allHolds())
        if (hold.keepsIssued)
            if (const auto holder = store.first(from(*hold.holder).where(hold.names == number.trimmed() && hold.only)))
                throw Refusal(opening(hold, *holder) + ",不可作廢", BoxKind::stop);
}

void releaseHolds(Store& store, const TableDef& table, const Row& stored) {
    for (const Hold* hold : holdsOn(table))
        if (hold->releases)
            store.update(*hold->holder, {{*hold->holder->column(hold->names.name), QString()}},
                         holdersOf(*hold, stored));
}

void refuseMisfit(Store& store, const DocumentKind& kind, const Document& draft, const Document& stored) {
    refuseMisfitOf(store, *kind.table, draft, stored);
}

ReadsAhead::Reads misfitAsked(const DocumentKind& kind, const Document& stored) {
    return misfitAskedOf(*kind.table, stored);
}

void refuseHeldEdit(Store& store, const TableDef& table, const Row& draft, const Row& stored) {
    refuseMisfitOf(store, table, Document{draft}, Document{stored});
}

/// What holds the number that the draft comes to have, new or moved to it, fits it.
void refuseJoining(Store& store, const DocumentKind& kind, const Document& draft, const Document* stored) {
    for (const Hold* hold : holdsOn(*kind.table)) {
        const QString number = draft.header[hold->heldNumber];
        if (!hold->joining || number.trimmed().isEmpty() || (stored && stored->header[hold->heldNumber] == number))
            continue;
        for (const Row& holder : store.fetch(from(*hold->holder).where(holdersOf(*hold, draft.header))))
            if (const QString why = hold->joining(store, holder, draft); !why.isEmpty())
                throw Refusal(why, BoxKind::stop);
    }
}

void refuseMissingHeld(Store& store, const DocumentKind& kind, const Document& draft, const Document* stored) {
    for (const Hold& hold : allHolds()) {
        if (!hold.namesStoredOnly || hold.held == hold.holder)
            continue;
        std::set<QString> namedBefore;
        if (stored)
            for (const Row* row : rowsIn(kind, *stored, *hold.holder))
                namedBefore.insert((*row)[hold.names]);
        for (const Row* row : rowsIn(kind, draft, *hold.holder)) {
            const QString named = (*row)[hold.names];
            if (!named.trimmed().isEmpty() && !namedBefore.contains(named) && !isOnFile(store, hold, named))
                throw Refusal(QString("%1 %2 不在檔內,無法%3").arg(hold.heldCaption, named, hold.how), BoxKind::stop);
        }
    }
    refuseJoining(store, kind, draft, stored);
    refuseOverdrawn(store, kind, draft, stored);
}

void refuseOverdrawn(Store& store, const DocumentKind& kind, const Document& draft, const Document* stored) {
    for (const Hold& hold : allHolds()) {
        if (!hold.overdrawn)
            continue;
        // What is not on file is refused as such.
        for (const Row* row : rowsIn(kind, draft, *hold.holder))
            if (const QString named = (*row)[hold.names]; !named.trimmed().isEmpty() && isOnFile(store, hold, named))
                if (const QString why = hold.overdrawn(store, named, draft, stored); !why.isEmpty())
                    throw Refusal(why, BoxKind::stop);
    }
}

void refuseUnfitHeld(Store& store, const DocumentKind& kind, const Document& draft) {
    for (const Hold& hold : allHolds()) {
        if (!hold.fits)
            continue;
        // Read once for all the lines that name it.
        std::map<QString, Named> read;
        for (const Row* row : rowsIn(kind, draft, *hold.holder)) {
            const QString number = (*row)[hold.names];
            if (number.trimmed().isEmpty())
                continue;
            auto held = read.find(number);
            if (held == read.end())
                held = read.emplace(number, named(store, hold, number)).first;
            if (const auto unfit = unfitOf(hold, kind, draft, *row, number, held->second))
                throw keptSinceOpened(kind, draft, *unfit) ? changedMeanwhile(hold.heldCaption, number)
                                                           : Refusal(unfit->why, BoxKind::stop);
        }
    }
}

} // namespace qnvex::trade
