#pragma once

// A pair of files, headers and lines, that one import takes together, whichever of them is chosen: each row goes onto
// the stored row of its key in the fields that its kind lists, or in as a new row. What becomes of the stored keys is
// asked once, at the first of them.

#include "app/exchange/sets/named_masters.h"
#include "app/exchange/sets/repricing.h"
#include "framework/forms.h"

namespace qnvex::app::exchange {

struct SingleFile {
    /// `suffix` is what the path of a file of this kind holds, in capitals, anywhere in it.
    dbf::SetFile file;
    /// A row of the file is stored already when a row of the table has the same values in these columns.
    std::vector<ColumnDef> stored;
    /// The stored row that a row of the file goes onto: the first with the same values here; `stored` when empty.
    std::vector<ColumnDef> matched = {};
    /// The fields written: the table's columns up to this one. The others of a stored row stay as they are.
    ColumnDef last;
    /// Offered by a question. The stored headers of the documents whose lines the file brings are then totalled
    /// again from their lines as they stand after the import; the first column of `stored` is their number.
    const Repricing* repricing = nullptr;
    const TableDef* headers = nullptr;
    /// The masters that the file names, which the clerk hears of where this firm lacks them.
    std::vector<NamedMaster> names = {};
};

struct SingleFiles {
    std::vector<SingleFile> kinds;
    /// Told when a path bears the name of no kind, with the names that it takes.
    QString notOfSet;

    /// The names of the files that an import takes, as the clerk reads them: "檔名含 A.DBF 或 B.DBF".
    QString namesTaken() const;
};

/// What becomes of the rows whose key the store holds.
enum class Duplicates { replace = 1, skip, cancel };

/// Asked before anything is written.
struct FileQuestions {
    /// At the first row whose key the store holds, if there is one.
    std::function<Duplicates()> duplicates;
    /// Where the kind offers a repricing, after that: whether to price afresh. Nothing ends the import.
    std::function<std::optional<bool>()> reprice = {};
};

/// Imports the file that the typed path names and the other files of its pair, found under the same name with their
/// own suffixes, in one transaction. Refuses a path that bears the name of no kind; does nothing for one that bears
/// several. Where the files name masters that the store lacks, the clerk is asked first. Returns whether it stored,
/// which it does also when every row was left out, and not for files without rows or a cancelled import. A file of
/// the pair that is missing, damaged or of another kind is an Error naming it, raised before anything is written, and
/// a write that fails a StoreError. Nothing is posted and no counter moves.
bool importFile(Session& session, const SingleFiles& kinds, const QString& typed, const FileQuestions& ask);

/// The questions as the dialogs `inchoice` and `overpri`.
FileQuestions askedBy(Form& form);

/// A button of an import window that imports the pair of files of the one named in its path box.
Command importingFile(const QString& caption, const SingleFiles& kinds);
/// What that button takes, as the window tells it.
QString takenBy(const QString& caption, const SingleFiles& kinds);

/// The dialogs of the questions.
void registerFileQuestions(FormRegistry& forms);

/// The sales import's button for a file of the older pair of slips, which the sales import window carries, and what
/// it takes.
Command olderSlipImport();
QString olderSlipsTaken();

} // namespace qnvex::app::exchange
