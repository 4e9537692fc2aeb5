/*
 * Imports a pair of files, headers and lines, as one unit, and builds the button and dialogs that
 * start it. importFile derives the file names from the typed path, reads the files and puts its
 * questions before it opens the transaction. Inside that the order matters: leave out, price, note
 * the documents as they were, write, total again, check, commit. The questions arrive as
 * FileQuestions, which askedBy ties to a Form, so the import itself opens neither dialog. Taken
 * carries the rows of a file with their SingleFile, from which write and retotal learn their
 * tables and key columns.
 */
#include "app/exchange/sets/single_file.h"

#include "app/exchange/sets/exchange_forms.h"
#include "app/exchange/sets/held_documents.h"
#include "app/exchange/sets/named_masters.h"
#include "app/exchange/transfer_folder.h"
#include "app/maintenance/data/older_rows.h"
#include "app/refusals.h"
#include "core/session/refusal.h"
#include "platform/files/paths.h"

namespace qnvex::app::exchange {
namespace {

// Shared by both dialogs: each stores its choice in this column and askedBy reads it back from
// there.
constexpr auto answer = integerColumn("answer");

// The columns in table order up to and including `last`, hidden ones left out. A hidden column is
// passed over before its name is compared, so `last` must be a visible one or the list runs on to
// the table's end.
std::vector<ColumnDef> upTo(const TableDef& table, const ColumnDef& last) {
    std::vector<ColumnDef> columns;
    for (const ColumnDef& column : table.columns) {
        if (column.isHidden())
            continue;
        columns.push_back(column);
        if (column.name == last.name)
            break;
    }
    return columns;
}

// Builds one condition that asks for equal values in all columns of `key`. `key` must hold at
// least one column, and each must exist in `table` and in the row.
Condition sameAs(const TableDef& table, const std::vector<ColumnDef>& key, const Row& row) {
    Condition same = *table.column(key.front().name) == row.value(key.front().name);
    for (size_t i = 1; i < key.size(); ++i)
        same = std::move(same) && *table.column(key[i].name) == row.value(key[i].name);
    return same;
}

/// Each row onto the first stored row of its key, rows written before it in this run included, or in as a new row.
void write(Session& session, const SingleFile& kind, const WorkTable& rows) {
    const TableDef& table = *kind.file.table;
    const std::vector<ColumnDef>& matched = kind.matched.empty() ? kind.stored : kind.matched;
    std::vector<ColumnDef> written;
    // A column that the file did not bring is left out here, so a stored row keeps its value there
    // instead of having it blanked.
    for (const ColumnDef& column : upTo(table, kind.last))
        if (rows.shape()->find(column.name) >= 0)
            written.push_back(column);
    OlderRows older(session.settings);
    const ShapePtr narrowed = Shape::of(written);
    std::vector<ColumnDef> taken = written;
    // The columns that OlderRows derives are copied along with the written ones; without them the
    // values that complete() adds would not reach the stored row.
    std::ranges::copy(older.derived(table, *narrowed), std::back_inserter(taken));
    for (const Row& row : rows) {
        const Row completed = older.complete(table, Row(narrowed).copyFrom(row));
        // The key is read from the row of the file, not from the narrowed one, so it may use
        // columns beyond `last`. The search runs anew for each row: if two rows of the file bear
        // the same key, the second finds and updates what the first put in.
        const auto stored = session.store.first(from(table).where(sameAs(table, matched, row)));
        Row after = stored ? *stored : Row(table);
        after.copyFrom(completed, taken);
        if (stored)
            session.store.update(table, *stored, after);
        else
            session.store.insert(table, after);
    }
}

/// A file of the pair and the rows read from it.
struct Taken {
    const SingleFile* kind;
    WorkTable rows;
};

/// The stored headers of the documents that the rows belong to, totalled again from their lines.
void retotal(Session& session, const SingleFile& kind, const WorkTable& rows) {
    const TableDef& lines = *kind.file.table;
    const TableDef& headers = *kind.headers;
    // The first key column is the document number and must bear the same name in the lines table
    // and the headers table.
    const Name& key = kind.stored.front().name;
    // One document is totalled once however many lines came in: five lines of one number cost one
    // pass.
    QSet<QString> done;
    for (const Row& row : rows) {
        const Value& number = row.value(key);
        if (done.contains(number.toText()))
            continue;
        done.insert(number.toText());
        const auto header = session.store.first(from(headers).where(*headers.column(key) == number));
        if (!header)
            continue;
        // Fetches all stored lines of the document, not just the imported ones: with three lines
        // there before and one added, the amount covers four. This is why retotal must run after
        // write.
        WorkTable stored = session.store.fetch(from(lines).where(*lines.column(key) == number));
        std::vector<Row*> of;
        // Points into `stored`, which must not grow or shrink until amountOf is done.
        for (Row& line : stored)
            of.push_back(&line);
        Row after = *header;
        putTotals(session.settings, after, amountOf(session, kind.repricing->totals, of));
        session.store.update(headers, *header, after);
    }
}

} // namespace

QString SingleFiles::namesTaken() const {
    QStringList suffixes;
    for (const SingleFile& kind : kinds)
        suffixes += kind.file.suffix;
    return "檔名含 " + listOfNames(suffixes);
}

bool importFile(Session& session, const SingleFiles& kinds, const QString& typed, const FileQuestions& ask) {
    const QString path = typed.trimmed();
    std::vector<const SingleFile*> named;
    // The whole path is searched and case counts, so a folder name that holds a suffix counts as
    // well.
    for (const SingleFile& kind : kinds.kinds)
        if (path.contains(kind.file.suffix))
            named.push_back(&kind);
    if (named.empty())
        throw Refusal(QString(refusals::notOfThisRun).arg(kinds.notOfSet, kinds.namesTaken()));
    if (named.size() > 1)
        return false;

    // Every file of the pair, under the chosen one's name with its own suffix: a header never comes in without its
    // lines, nor lines without their header. A file of the pair that is missing stops the import before anything.
    const QString& chosen = named.front()->file.suffix;
    // The last occurrence is the one in the file name, so a folder that holds the same text stays
    // as it is. With the suffixes A.DBF and B.DBF, the path X1A.DBF leads to X1A.DBF and X1B.DBF.
    const qsizetype at = path.lastIndexOf(chosen);
    std::vector<Taken> taken;
    for (const SingleFile& kind : kinds.kinds) {
        const QString file = QString(path).replace(at, chosen.size(), kind.file.suffix);
        taken.push_back(
            {&kind, dbf::readFile(kind.file, files::inAnyCase(session.pathOf(file)), kind.stored.front().name)});
    }
    for (Taken& file : taken)
        if (!goesOnWithout(session, file.kind->names, {&file.rows, 1}))
            return false;

    // Tests the `stored` columns, not `matched`: a row may be no duplicate here and still be
    // written onto an existing row that `matched` finds.
    const auto isStored = [&](const SingleFile& kind) {
        return [&](const Row& row) {
            return session.store.any(from(*kind.file.table).where(sameAs(*kind.file.table, kind.stored, row)));
        };
    };
    const bool anyStored = std::ranges::any_of(
        taken, [&](const Taken& file) { return std::ranges::any_of(file.rows, isStored(*file.kind)); });
    // Without a stored key there is nothing to ask, and `replace` lets all rows through.
    const Duplicates duplicates = anyStored ? ask.duplicates() : Duplicates::replace;
    if (duplicates == Duplicates::cancel)
        return false;
    bool reprice = false;
    if (std::ranges::any_of(taken, [](const Taken& file) { return file.kind->repricing != nullptr; })) {
        // No answer ends the import, while a plain no goes on with the prices of the file.
        const auto asked = ask.reprice();
        if (!asked)
            return false;
        reprice = *asked;
    }
    // Stops only when all the files are without rows; a header file with rows and an empty lines
    // file still goes on.
    if (std::ranges::all_of(taken, [](const Taken& file) { return file.rows.empty(); }))
        return false;

    Transaction transaction(session.store);
    // Done ahead of pricing, noting and writing, so a row left out here takes no part in any of
    // them. Each row is judged by its own key: a new line of a stored document stays in even when
    // its header is dropped.
    if (duplicates == Duplicates::skip)
        for (Taken& file : taken)
            file.rows.removeIf(isStored(*file.kind));
    if (reprice) {
        // Before the rows go in: the last prices are those of earlier documents.
        PriceSources sources(session);
        for (Taken& file : taken)
            if (file.kind->repricing)
                for (Row& row : file.rows)
                    file.kind->repricing->price(sources, row, nullptr);
    }
    // The documents that the rows go onto, as they were before any file of the pair went in, and then as the rows
    // leave them.
    const trade::DocumentKind* documents = documentKind(*kinds.kinds.front().file.table);
    std::vector<std::pair<QString, Arrival>> touched;
    if (documents) {
        QSet<QString> numbers;
        // Goes through headers and lines alike, so a document that only lines refer to is noted
        // too. Each number is kept once, in the order first met.
        for (const Taken& file : taken)
            for (const Row& row : file.rows)
                if (const QString number = row.value(documents->number.name).toText(); !numbers.contains(number)) {
                    numbers.insert(number);
                    touched.emplace_back(number, arrivalOf(session.store, *documents, number));
                }
    }
    for (const Taken& file : taken)
        write(session, *file.kind, file.rows);
    // Waits until all files are written, since it needs the stored header as well as all the
    // lines.
    if (reprice)
        for (const Taken& file : taken)
            if (file.kind->repricing)
                retotal(session, *file.kind, file.rows);
    if (documents) {
        std::vector<Arrival> arrivals;
        // Loaded after the new totals are in, so the check sees the documents as they would be
        // committed. One that cannot be loaded is left out of the check.
        for (auto& [number, arrival] : touched)
            if (auto after = trade::load(session.store, *documents, number)) {
                arrival.document = std::move(*after);
                arrivals.push_back(std::move(arrival));
            }
        refuseUnfit(session, *documents, arrivals);
    }
    transaction.commit();
    return true;
}

// The functions hold the form by reference and must not be called after it is gone.
FileQuestions askedBy(Form& form) {
    return {
        .duplicates =
            [&form] {
                const auto chosen = form.ask("inchoice");
                // The answer is cast straight to Duplicates, whose values start at 1, so the
                // options of `inchoice` must stay in the order of the enum: 2 is skip, 3 is
                // cancel. A dialog left without an answer cancels too.
                return chosen ? Duplicates(int(chosen->rows[0][answer])) : Duplicates::cancel;
            },
        .reprice = [&form]() -> std::optional<bool> {
            const auto chosen = form.ask("overpri");
            if (!chosen)
                return std::nullopt;
            return chosen->rows[0][answer] == 1;
        },
    };
}

QString takenBy(const QString& caption, const SingleFiles& kinds) {
    return "「" + caption + "」匯入整組檔案," + kinds.namesTaken() + "的檔案";
}

// `kinds` is held by reference and must outlive the command. The folder is remembered also when
// the import returned false, but not when it threw; the notice appears only after something was
// stored.
Command importingFile(const QString& caption, const SingleFiles& kinds) {
    return storing(caption, [&kinds](Entry& at) {
        const bool stored = importFile(at.session, kinds, at.row[importPath], askedBy(at.form));
        rememberFolder(at.session, at.row[importPath]);
        if (stored)
            at.session.prompter.inform(refusals::importSaved);
    });
}

void registerFileQuestions(FormRegistry& forms) {
    forms.add("inchoice", [] {
        return Prompt{"警告!!",
                      stack({label("匯入資料與現有資料有相同之單號"), label("關於相同之資料如何處理  請選擇"),
                             options(answer, {}, {"取代現有資料", "不匯入相同資料", "取消匯入"}).initially(1)})};
    });
    forms.add("overpri", [] {
        return Prompt{"單價更新選擇!!", stack({label("匯入資料之單價是否要依據現有單價設定更新"), label("請選擇"),
                                               options(answer, {}, {"是", "否"}).initially(1)})};
    });
}

} // namespace qnvex::app::exchange
