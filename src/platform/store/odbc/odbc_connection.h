#pragma once

#include "platform/store/connection.h"
#include "platform/store/odbc/server_login.h"

#include <QDeadlineTimer>

#include <chrono>
#include <map>
#include <set>

#include <unordered_map>
#include <unordered_set>

class QSqlDatabase;
class QTimer;
class QSqlError;
class QSqlQuery;

namespace qnvex {

struct Dialect;

/// A store on an SQL server. Writers take turns, as they do on a file. Texts are in the order of the dialect.
/// A connection that was lost is opened again by the next statement, but never in the middle of a transaction.
class OdbcConnection final : public Connection {
public:
    /// Fails as `unreachable`.
    explicit OdbcConnection(const ServerLogin& login, bool speaksEnglish = false);
    ~OdbcConnection() override;

    /// Is asked, when a transaction cannot begin for want of the server, whether to make that next attempt.
    std::function<bool(int attempt)> triesAgain = [](int) { return false; };
    /// Hears of each failure that the server explains, before it is thrown: its message is for the person, and its
    /// detail, the server's own words, is for a record that the person does not read.
    std::function<void(const StoreError&)> heard = [](const StoreError&) {};

    /// Says to the server that a workstation works in its books, for as long as the connection lives and again each
    /// time that it connects anew: no workstation is then alone in them. Fails as `locked` while another is.
    void stayPresent();

    /// Is called when a connection that was lost is opened again, once the hold that it had is taken back and before
    /// anything else is sent. What it throws fails the statement that reconnected, and the connection closes again.
    std::function<void()> reconnected = {};
    /// Is called as the connection closes for good, while it may still be open; what fails there is not heard.
    std::function<void()> leaving = {};
    /// Calls `beat` every `every` while the program waits for the person and no transaction is open, for as long as
    /// the connection lives; a `beat` that fails is not heard, and the next one tries again.
    void keepAlive(std::chrono::milliseconds every, std::function<void()> beat);
    /// The server's clock in whole seconds, in its own words, for a statement of `run`.
    std::string_view clock() const;
    /// What the owner of the connection keeps with it: the name under which this workstation is present in the books,
    /// the mark that the books bore when it last looked, and for how long a workstation that stopped saying that it is
    /// present still counts as in the books.
    QString station;
    QString booksMark;
    std::chrono::seconds presenceLasts{60};

    /// Keeps every other workstation out of the books for as long as it lives, as maintenance needs them. Fails as
    /// `locked` while another is present or alone in them; its own presence does not count.
    class Alone {
    public:
        explicit Alone(OdbcConnection& connection);
        Alone(const Alone&) = delete;
        ~Alone();

    private:
        OdbcConnection& connection_;
    };

    /// What has come back over the network since the connection was made: the rows. What goes out is told to
    /// `sending`.
    struct Traffic {
        qint64 rows = 0;
    };
    const Traffic& traffic() const { return traffic_; }
    /// Is told each statement as it goes to the server, each a round trip, and `"COMMIT"` for the commit of a
    /// transaction: to trace what a piece of work sends.
    std::function<void(const std::string& statement)> sending = {};

    /// Runs a statement in the server's own words. The result's columns are named and typed by the server.
    WorkTable run(const Sql& sql);

    void query(const Sql& sql, const Visitor& visit) override;
    void queryTogether(std::span<const Sql> reads, const PlacedCellVisitor& visit) override;
    bool asksAhead() const override { return true; }
    void askAhead(std::span<const Sql> reads) override;
    void forgetAhead() override;
    qint64 execute(const Sql& sql) override;
    RowId insert(const Sql& sql) override;
    void insertAll(const TableDef& table, std::span<const Value> values) override;

    void begin(int depth, Transaction::Mode mode) override;
    void commit(int depth) override;
    void rollBack(int depth) noexcept override;

    void createTable(const TableDef& table) override;
    bool hasTable(const Name& name) override;
    /// Every table of the database with the names of its columns, all in lower case.
    std::map<QString, std::set<QString>> tables();
    /// To a table that lacks it, blank in every row.
    void addColumn(const TableDef& table, const ColumnDef& column);
    /// Tables and columns made from now on order their texts as that column does, so that their texts compare with
    /// those of tables made before texts had the order of our own. Nothing changes where there is no such column.
    void keepTextOrderOf(const Name& table, const Name& column);
    /// Gives the table's texts the order of the file where its indexes do not have it yet, as createTable() does: each
    /// index over the columns that the table has there, in lower case as tables() gives them.
    void orderTextsOf(const TableDef& table, const std::set<QString>& columns);
    /// Gives the ranges of numbers whose bounds the server casts, as an older program made them, bounds that it reads
    /// at once, under the same names.
    void boundRangesAnew(const std::vector<TableDef>& tables);
    /// Of the tables, whose rows are changed where they stand, those whose pages keep no room for the change.
    std::vector<const TableDef*> packed(std::span<const TableDef* const> tables);
    /// Has the table's pages keep that room, as they are rewritten now and as they are filled from now on.
    void leaveRoomIn(const TableDef& table);
    /// Has the server learn what its tables hold and mark the pages that every reader sees, as it otherwise does some
    /// time after they were filled.
    void studyTables();
    bool ordersTextsInBig5() const override;
    bool bringsRowsCheaply() const override { return false; }
    bool queriesRecursively() const override;
    /// Logs in anew as this connection did, without saying that a workstation is present: it only reads.
    Opener openerBeside() override;
    /// Is given each connection that `openerBeside` opens, on the thread that opened it, before it reads anything.
    std::function<void(OdbcConnection& beside)> openedBeside = {};
    void holdWrites(bool hold) override;
    bool holdsWrites() const override;
    bool heldUpdateOfFirst(const TableDef& table, const Sql& update, std::span<const Name> key,
                           std::span<const Value> values) override;
    void attach(const QString& path, const Name& database) override;
    Sql fitted(const ColumnDef& column, const Term& term) const override;

private:
    // A transaction in which a statement failed within a level takes nothing until that level is undone.
    enum class State { idle, inTransaction, untilUndone, doomed };

    QSqlDatabase database() const;
    void open();
    /// The statement's result, until the next is sent.
    QSqlQuery& send(const Sql& sql, bool keep = false);
    QSqlQuery& sendWrite(const Sql& write);
    /// The execution of the write as the server has prepared it under that name.
    Sql executing(const std::string& name, const Sql& write) const;
    /// Whether the write was held, to go with what is sent next.
    bool held(const Sql& write);
    /// Puts the write after those held.
    void hold(const Sql& write);
    /// Puts the rows held for one table after the other writes held.
    void holdRows();
    /// Puts the updates held for the table, or for every table, after the other writes held.
    void holdUpdates(std::string_view table);
    void holdEveryUpdate();
    void sendHeld();
    std::string preparedAs(const Sql& write);
    /// The same of a read, which is prepared only within a writer's turn.
    std::string readPreparedAs(const Sql& read);
    qint64 written(const std::function<qint64()>& write);
    using Answer = std::vector<std::vector<Value>>;
    /// The rows of each read, sent together in one round trip with the writes held.
    std::vector<Answer> answersTogether(std::span<const Sql> reads);
    /// The answer of the read where it was asked ahead.
    std::optional<Answer> answeredAhead(const Sql& read) const;
    /// Forgets the answers asked ahead of the reads that name any of the tables that the write names, or all of them
    /// where it names none.
    void forgetAheadOf(std::string_view write);
    void beginDeferred();
    void beginNow(int depth, Transaction::Mode mode);
    void start(const Sql& lock);
    bool endsUnsent(int depth);
    void rollBackNow(int depth) noexcept;
    [[noreturn]] void fail(const QSqlError& error);
    StoreError unreachable(const char* chinese, const char* english, const QString& detail) const;
    StoreError told(StoreError failure) const;
    StoreError notOpened(const QSqlError& error) const;
    /// Takes the lock of the statement, which answers 1 where it got it, or fails as `locked`.
    void take(std::string_view lock);
    void takeWhatIsHeld();
    QString words(const char* chinese, const char* english) const;

    const Dialect& dialect_;
    const ServerLogin login_; // for a connection beside this one
    const QString name_;      // under which Qt keeps the connection
    const QString server_, database_;
    const bool speaksEnglish_;
    State state_ = State::idle;
    std::string textOrder_;                            // of the texts of tables and columns made by this connection
    Transaction::Mode held_ = Transaction::Mode::read; // the turn that the transaction has taken
    // The levels begun but not yet sent, outermost first, which the next statement begins on the server; those below
    // `begun_` have been.
    struct Deferred {
        int depth;
        Transaction::Mode mode;
    };
    std::vector<Deferred> deferred_;
    int begun_ = 0;
    QDeadlineTimer resting_; // after an attempt to connect that timed out
    bool tells_ = true;      // false while a failure is expected and handled here
    Traffic traffic_;
    bool wasOpen_ = false; // the connection has been open, so that opening it again is coming back
    bool present_ = false; // holds the books shared with other workstations, or
    bool alone_ = false;   // alone
    // The writes that the server keeps prepared for this connection, by their text, each under its name (empty where
    // the server would not prepare it), and those sent once, which are prepared when they come again. The driver keeps
    // the statement that executes each, by its text; any other statement lives until the next is sent.
    std::unordered_map<std::string, std::string> prepared_;
    std::unordered_set<std::string> sentOnce_;
    std::unordered_map<std::string, std::unique_ptr<QSqlQuery>> kept_;
    std::unique_ptr<QSqlQuery> last_;
    std::unique_ptr<QTimer> keepingAlive_;
    std::set<QString> tablesFound_;
    bool holding_ = false;
    Sql heldWrites_; // one statement of many, sent with the next
    int heldCount_ = 0;
    // The rows held for one table and columns, one after another, which go as one statement of them all: the server
    // works out once what it does for each statement that writes a table, as checking its ranges. Its head is what
    // precedes the values.
    Sql heldRows_;
    std::string heldRowsHead_;
    // The updates of the first row of a key held for one table, by the same assignments and key columns, which go as
    // one statement of them all; one for each table at most, in the order begun. They go before any other write and
    // any other statement but those of the other tables' updates, since each reads and writes its own table alone.
    struct HeldUpdates {
        std::string table;         // as statements name it
        std::string update;        // UPDATE … SET, in the server's words
        std::vector<Name> key;     // the columns
        std::vector<bool> numbers; // which of a row's values are numbers, the assignments' and then the key's
        std::vector<std::vector<Value>> rows; // each row's values in that order
        std::set<std::vector<QString>> keys;  // held, each once
        size_t parameters = 0;
    };
    std::vector<HeldUpdates> heldUpdates_;
    // The reads asked ahead, each with the tables that it names and its answer.
    struct Answered {
        Sql read;
        std::vector<std::string> tables;
        Answer rows;
    };
    std::vector<Answered> ahead_;
};

} // namespace qnvex
