#pragma once

#include "core/session/environment.h"
#include "platform/store/odbc/server_login.h"
#include "sample/dice.h"
#include "sample/unattended.h"
#include "trade/document/document.h"

#include <QTemporaryDir>

struct sqlite3;
struct sqlite3_stmt;

namespace qnvex::bench {

class BareFile;

/// A copy of one of the sample firms that scripts/bench keeps in the build folder. It lasts as long as the run.
class Firm {
public:
    static Firm& small();
    static Firm& large();
    /// A further copy of the large firm, with all its rows moved to a new database of the test server, where
    /// session().onServer() reaches them and its data route takes every form; null when no test server runs.
    static Firm* onServer();
    /// How long the move of onServer() took, once it is made.
    static std::optional<double> secondsMovingToServer();

    Session& session() { return environment_.session(); }
    QString folder() const { return copy_.path(); }
    QString storeFile() const;
    const ServerLogin& serverLogin() const { return serverLogin_; }
    /// Made at the first call, from the firm's file as it is then.
    BareFile& bare();
    /// The firm's own file under a plain connection that only reads, made at the first call: for a floor that reads
    /// what the program reads as it stands, after the measures that write into the firm.
    BareFile& bareInPlace();

    /// A sales slip of today for one unit each of goods that warehouse A has plenty of; others at every call.
    trade::Document draftSale(int lines);
    /// A sales return of today of one unit each of goods and lots that warehouse A keeps, keyed by the firm's user in
    /// the user's group; others at every call.
    trade::Document draftReturn(int lines);
    /// A stocktaking of today in warehouse A of goods and lots that it keeps, each counted one more than the book
    /// quantity that the lot holds; others at every call, and a lot may come twice.
    trade::Document draftStocktake(int lines);
    /// A write-off of today in cash that pays 1 on each of the latest slips of a customer that still owe as much.
    trade::Document draftWriteOff(int lines);
    /// A customer order of today for one unit each of as many goods, due in a week and charged to the project
    /// `project`, which this makes if the firm has none; others at every call.
    trade::Document draftOrder(int lines);
    static constexpr const char* project = "P0001";
    /// A purchase order of today from supplier V00001 for one unit each of as many goods at 25, due in a week and
    /// charged to the project; others at every call.
    trade::Document draftPurchaseOrder(int lines);
    /// A transfer of today from warehouse A to warehouse B of one unit each of goods and lots that A has plenty of;
    /// others at every call.
    trade::Document draftTransfer(int lines);

    /// Until it is called again with null, every box is answered as a clerk at the screen answers it, by its default
    /// button, and kept in `boxes`, where otherwise a box that no measure expects fails it.
    void answerAsAClerk(std::vector<Box>* boxes) { prompter_.asAClerk = boxes; }

private:
    /// Takes note of low stock and of the end of a closing, and does not go on to another slip after a save.
    struct Operator : sample::Unattended {
        Answer show(const Box& box) override;

        std::vector<Box>* asAClerk = nullptr;
    };

    explicit Firm(const QString& name);
    void moveToServer();

    QTemporaryDir copy_;
    Operator prompter_;
    Environment environment_;
    std::unique_ptr<BareFile> bare_, bareInPlace_;
    ServerLogin serverLogin_;
    WorkTable lots_;
    WorkTable goods_;
    sample::Dice dice_;
};

using BareConnection = std::unique_ptr<sqlite3, int (*)(sqlite3*)>;

/// A copy of a store's file under a plain SQLite connection, with the journal mode, sync and page cache of the store's
/// own connection and nothing else of ours: no functions. Big5 order is there only for the indexes that writes keep;
/// reads compare as bytes.
class BareFile {
public:
    BareFile(Store& store, const QString& path);
    /// Of the file itself, not a copy, only to read.
    struct InPlace {};
    BareFile(Store& store, const QString& path, InPlace);
    BareFile(const BareFile&) = delete;
    ~BareFile();

    sqlite3* handle() const { return database_.get(); }
    void check(int result) const;
    /// Of the copy, or of the file read in place, for a further plain connection to it.
    QString path() const { return path_; }
    /// A further plain connection to the copy that only reads, for a thread of its own, with the page cache of the
    /// store's readers beside its connection.
    BareConnection reader() const;

private:
    void open(Store& store, int flags);

    QTemporaryDir folder_;
    QString path_;
    BareConnection database_;
};

/// Empties SQLite's page cache in the store of every firm made so far and in every bare file: each repetition of a
/// measure starts from the same state, whatever the measures before it read, so that a measure takes as long in a whole
/// run as alone. The pages stay in the system's cache. The heap keeps the memory that it holds, as a workstation's
/// does: given back before each repetition, the memory that an earlier measure had spread the heap over was faulted in
/// again by every repetition after it (some 2,500 to 4,000 pages a 10-line save after the move of the books), which no
/// workstation pays and which made a row slower in a whole run than alone.
void startAfresh();

/// A statement that SQLite runs on a bare file.
class Bare {
public:
    Bare(const BareFile& file, const char* sql);

    /// To its last row, handing each to `row` if it is given. The texts must be UTF-8.
    void run(const std::vector<std::variant<int, const char*>>& values = {},
             const std::function<void(sqlite3_stmt*)>& row = {}) const;

private:
    const BareFile& file_;
    std::shared_ptr<sqlite3_stmt> statement_;
};

/// "(?, ?…)" for the values, which it binds: a list for IN in a bare statement over a store's own connection.
Sql& listOf(Sql& sql, const std::vector<QString>& values);

/// A text cell of a row that a Bare statement hands over, as its bytes.
std::string textOf(sqlite3_stmt* row, int column);

} // namespace qnvex::bench
