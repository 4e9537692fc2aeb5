/*
 * Changes the code of a customer, supplier, article or warehouse wherever it is held, or merges it
 * into an existing code. The preview and the actual change share the same checks and the same
 * count of rows, so both refuse on the same grounds. The change keeps a copy of the data first,
 * then checks again, joins balances, drops duplicates, rewrites the holders and writes a sheet
 * within one transaction. Log entries follow once that is committed.
 */
#include "app/maintenance/codes/code_change.h"

#include "app/maintenance/backup/backup.h"
#include "app/maintenance/data/maintained.h"
#include "core/session/refusal.h"
#include "core/session/waiting.h"
#include "platform/values/big5.h"
#include "schema/tables/chgdatac.h"
#include "schema/tables/chgdatag.h"
#include "schema/tables/chgdatas.h"
#include "schema/tables/chgitemc.h"
#include "schema/tables/chgitemg.h"
#include "schema/tables/chgitems.h"
#include "schema/tables/cprepay.h"
#include "schema/tables/ctm.h"
#include "schema/tables/sprepay.h"
#include "schema/tables/sup.h"

namespace qnvex::app {
namespace {

// Gives an untyped column definition the text type, so that it can be compared with a code in a
// query. The caller must know that the column holds text.
Column<QString> textOf(const ColumnDef& column) {
    return Column<QString>{column};
}

// Goods and warehouses cannot be merged. addBalances treats every kind other than customer as a
// supplier, so another kind must not be admitted here without extending it.
bool mergeable(CodeKind kind) {
    return kind == CodeKind::customer || kind == CodeKind::supplier;
}

/// The holders that this firm keeps itself: a database that a linked system holds is that system's to change.
std::vector<CodeHolder> heldHere(const Settings& settings, CodeKind kind) {
    std::vector<CodeHolder> here;
    for (const CodeHolder& holder : holdersOf(kind))
        if (!isLeftOut(settings, holder.table->database))
            here.push_back(holder);
    return here;
}

// Looks in the master table alone; a code that survives only in documents does not count as
// existing.
bool onFile(Store& store, const CodeMaster& master, const QString& code) {
    return store.any(from(*master.table).where(textOf(*master.code) == code));
}

/// What the preview refuses, found again inside the transaction, where another workstation may have changed it.
void refuseUnchangeable(Store& store, const CodeChange& change) {
    // Blank, equal and overlong codes are refused before the store is asked anything.
    const CodeMaster& master = masterOf(change.kind);
    if (change.from.isEmpty())
        throw blankBox({.column = "oldcode", .naming = "請輸入%1"}, QString("原%1代號").arg(master.caption));
    if (change.to.isEmpty())
        throw blankBox({.column = "newcode", .naming = "請輸入%1"}, QString("新%1代號").arg(master.caption));
    if (change.to == change.from)
        throw Refusal("新舊代號相同,無需更改", BoxKind::stop);
    // Measured as Big5 width, the unit of the column widths, and not as the number of characters
    // in the string.
    if (big5::width(change.to) > master.code->width)
        throw Refusal(QString("新%1代號超過 %2 碼").arg(master.caption).arg(master.code->width), BoxKind::stop);
    if (!onFile(store, master, change.from))
        throw Refusal(QString("原%1代號 %2 不存在").arg(master.caption, change.from), BoxKind::stop);
    // Whether the new code exists must agree with the merge tick. A free code without the tick is
    // a plain change, a taken one with it is a merge, and the two other combinations are refused.
    const bool taken = onFile(store, master, change.to);
    if (change.merge && !mergeable(change.kind))
        throw Refusal(QString("%1代號不可合併").arg(master.caption), BoxKind::stop);
    if (taken && !change.merge)
        throw Refusal(QString("新%1代號 %2 已存在,如要合併請勾選「合併至既有代號」").arg(master.caption, change.to),
                      BoxKind::stop);
    if (!taken && change.merge)
        throw Refusal(QString("新%1代號 %2 不存在,無法合併").arg(master.caption, change.to), BoxKind::stop);
}

struct Counted {
    // Points into the vector passed to counted(), which therefore has to outlive the results; both
    // callers keep it in a local variable.
    const CodeHolder* holder;
    qint64 rows;
};

/// The holders of the old code, each with its rows; a column too narrow for the new code is refused.
std::vector<Counted> counted(Store& store, const std::vector<CodeHolder>& holders, const CodeChange& change) {
    std::vector<Counted> found;
    for (const CodeHolder& holder : holders) {
        const qint64 rows = store.count(from(*holder.table).where(textOf(*holder.column) == change.from));
        // A holder without the old code is left out before its width is checked, so a narrow
        // column that has nothing to change does not block the change.
        if (rows == 0)
            continue;
        if (big5::width(change.to) > holder.column->width)
            throw Refusal(QString("新代號 %1 超過 %2.%3 之 %4 碼")
                              .arg(change.to, holder.table->name.toString(), holder.column->name.toString())
                              .arg(holder.column->width),
                          BoxKind::stop);
        found.push_back({&holder, rows});
    }
    return found;
}

/// Merging: rows that would stand twice under one key that the table keeps unique, the master's own among them,
/// are the old code's, and go; the new code's stay.
void dropDuplicates(Store& store, const CodeHolder& holder, const QString& oldCode, const QString& newCode) {
    // For each unique key that contains the code column, a row of the old code goes when a row of
    // the new code agrees with it in all other key columns. With a key of code and article, and
    // rows A/G1, A/G2 and B/G1, merging A into B removes A/G1; A/G2 stays and can later become
    // B/G2.
    for (const TagDef& tag : holder.table->tags) {
        if (!tag.unique || std::ranges::find(tag.columns, holder.column->name) == tag.columns.end())
            continue;
        std::vector<ColumnDef> others;
        for (const Name& name : tag.columns)
            if (!(name == holder.column->name))
                others.push_back(*holder.table->column(name));
        std::vector<Selected> selected(others.begin(), others.end());
        selected.emplace_back(*holder.column);
        for (const Row& kept :
             store.fetch(from(*holder.table).select(selected).where(textOf(*holder.column) == newCode))) {
            // If the code is the only column of the key there is nothing more to compare, and one
            // row of the new code is enough to remove those of the old.
            Condition same = textOf(*holder.column) == oldCode;
            for (const ColumnDef& other : others)
                same = std::move(same) && Term(other) == Term(kept.value(other.name));
            store.remove(*holder.table, same);
        }
    }
}

/// Merging customers or suppliers: what the old one kept of its documents goes onto the new one's balances, a
/// currency's balance of advances onto that currency's.
void addBalances(Store& store, CodeKind kind, const QString& oldCode, const QString& newCode) {
    const CodeMaster& master = masterOf(kind);
    // Dereferenced without a test: the old master row must exist, which refuseUnchangeable has
    // confirmed in the same transaction.
    const Row old = *store.first(from(*master.table).where(textOf(*master.code) == oldCode));
    const std::vector<ColumnDef> balances = kind == CodeKind::customer
                                                ? std::vector<ColumnDef>{ctm::usecredit, ctm::prepay, ctm::pointqty}
                                                : std::vector<ColumnDef>{sup::prepay};
    // Each balance becomes the new master's own value plus the old one's: 200 on the new code and
    // 300 on the old give 500.
    std::vector<Selected> raised;
    for (const ColumnDef& balance : balances)
        raised.emplace_back(balance, balance + old.value(balance.name).toDecimal());
    store.update(*master.table, raised, textOf(*master.code) == newCode);
    // The old row goes after its values have been read; from here on the old code has no master
    // row.
    store.remove(*master.table, textOf(*master.code) == oldCode);

    const bool customers = kind == CodeKind::customer;
    const TableDef& byCurrency = customers ? cprepay::table : sprepay::table;
    const Column<QString> partner = customers ? cprepay::ctmno : sprepay::supno;
    const Column<QString> currency = customers ? cprepay::curtype : sprepay::curtype;
    const Column<Decimal> prepay = customers ? cprepay::prepay : sprepay::prepay;
    for (const Row& balance : store.fetch(from(byCurrency).where(partner == oldCode))) {
        const Condition target = partner == newCode && currency == balance[currency];
        // Where the new code already has a balance in this currency, the two are added and the old
        // row goes. Otherwise the row is left with the old code, and the update of the holders has
        // to rename it.
        if (store.any(from(byCurrency).where(target))) {
            store.update(byCurrency, {{prepay, prepay + balance[prepay]}}, target);
            store.remove(byCurrency, balance.id());
        }
    }
}

// Lets writeSheet serve three pairs of tables: the head and line tables, and the line columns
// whose names differ between them.
struct Sheet {
    const TableDef* head;
    const TableDef* lines;
    Column<QString> oldCode, newCode, oldName;
};

std::optional<Sheet> sheetOf(CodeKind kind) {
    switch (kind) {
    case CodeKind::customer:
        return Sheet{&chgdatac::table, &chgitemc::table, chgitemc::ctmno, chgitemc::nctmno, chgitemc::octmname};
    case CodeKind::supplier:
        return Sheet{&chgdatas::table, &chgitems::table, chgitems::supno, chgitems::nsupno, chgitems::osupname};
    case CodeKind::goods:
        return Sheet{&chgdatag::table, &chgitemg::table, chgitemg::goodno, chgitemg::ngoodno, chgitemg::ogoodname};
    // Warehouses have no sheet; the empty result makes applyCodeChange skip writing one.
    case CodeKind::warehouse:
        break;
    }
    return std::nullopt;
}

/// A sheet is numbered by its day, "2026123101" for the first of that day.
QString writeSheet(Session& session, const Sheet& sheet, const CodeChange& change, const QString& oldName) {
    const QString day = session.today().toDigits();
    const Column<QString> number{*sheet.head->column("tradeno")};
    const qint64 ofDay = session.store.count(from(*sheet.head).where(number >= day + "00" && number <= day + "99"));
    const QString sheetNumber = day + QString::number(ofDay + 1).rightJustified(2, u'0');
    Row head(*sheet.head);
    // The date column here and the number column of the line are those of the customer tables, but
    // are used for every kind, so all sheet tables must have these columns under the same names.
    // The change type is 2 for a merge and 1 for a plain change.
    head.set(number, sheetNumber)
        .set(chgdatac::datadate, session.today())
        .set(Column<int>{*sheet.head->column("chgtype")}, change.merge ? 2 : 1);
    session.store.insert(*sheet.head, head);
    Row line(*sheet.lines);
    line.set(chgitemc::tradeno, sheetNumber)
        .set(sheet.oldCode, change.from)
        .set(sheet.newCode, change.to)
        .set(sheet.oldName, oldName);
    session.store.insert(*sheet.lines, line);
    return sheetNumber;
}

} // namespace

// Lists each table and column that holds the old code with its number of rows, and changes
// nothing. The duplicates that a merge would drop are included in these counts.
WorkTable previewCodeChange(Session& session, const CodeChange& change) {
    refuseUnchangeable(session.store, change);
    WorkTable shown({codepreview::table, codepreview::column, codepreview::rows});
    const Waiting waiting(session.prompter, "資料統計中,請稍後.........");
    const std::vector<CodeHolder> holders = heldHere(session.settings, change.kind);
    for (const Counted& found : counted(session.store, holders, change))
        shown.append()
            .set(codepreview::table, found.holder->table->name.toString())
            .set(codepreview::column, found.holder->column->name.toString())
            .set(codepreview::rows, int(found.rows));
    return shown;
}

CodeChangeDone applyCodeChange(Session& session, const CodeChange& change, const QString& program) {
    // Checked before the backup, so that a request that is bound to be refused does not first copy
    // all the data.
    refuseUnchangeable(session.store, change);
    CodeChangeDone done;
    // Taken before the transaction starts, so the copy holds the data as it was before the change.
    done.backup = keepPresentData(session).absolutePath();
    const CodeMaster& master = masterOf(change.kind);
    // Declared outside the block below because the counted entries point into it and are still
    // read when the log is written.
    const std::vector<CodeHolder> holders = heldHere(session.settings, change.kind);
    std::vector<Counted> changed;
    {
        const Waiting waiting(session.prompter, "代號更改中,請稍後.........");
        Store& store = session.store;
        Transaction transaction(store);
        refuseUnchangeable(store, change);
        // Read before anything is changed: a merge removes the old master row, and a plain change
        // gives it the new code, after which this query would find nothing.
        const QString oldName =
            store.value(textOf(*master.name), from(*master.table).where(textOf(*master.code) == change.from));
        changed = counted(store, holders, change);
        if (change.merge) {
            // Balances must be joined before duplicates are dropped, since dropDuplicates deletes
            // rows without adding up what they hold. Both must come before the update, which would
            // otherwise put two rows under one unique key.
            addBalances(store, change.kind, change.from, change.to);
            for (const Counted& found : changed)
                dropDuplicates(store, *found.holder, change.from, change.to);
        }
        // The master gets no update of its own, so in a plain change its row takes the new code
        // through its entry among the holders. The total counts the rows updated here, without
        // those a merge has already removed.
        for (const Counted& found : changed)
            done.rows += store.update(*found.holder->table, {{*found.holder->column, Term(change.to)}},
                                      textOf(*found.holder->column) == change.from);
        // Written after the updates, so that they cannot touch the old code recorded on the new
        // sheet, whatever tables are among the holders.
        if (const auto sheet = sheetOf(change.kind))
            done.sheet = writeSheet(session, *sheet, change, oldName);
        transaction.commit();
    }
    // Logged after the commit, one entry per table and column, so an exception on the way leaves
    // no entry for a change that did not happen. The row count is the one taken before the merge
    // steps.
    for (const Counted& found : changed)
        session.insertlog(
            {.program = program,
             .number = change.from,
             .command = "okbtn",
             .phase = change.merge ? "代號合併" : "代號更改",
             .note = found.holder->table->name.toString() + "." + found.holder->column->name.toString(),
             .remark = QString("%1 %2→%3 %4筆").arg(master.caption, change.from, change.to).arg(found.rows)});
    return done;
}

} // namespace qnvex::app
