#pragma once

#include "platform/store/connection.h"

#include <QCache>
#include <QDeadlineTimer>

#include <chrono>
#include <functional>

struct sqlite3;
struct sqlite3_stmt;

namespace qnvex {

/// A store in one SQLite file, with a rollback journal that is emptied rather than deleted, and full sync, so that it
/// may lie on a shared folder and what was committed survives a power cut.
class SqliteConnection final : public Connection {
public:
    static std::unique_ptr<SqliteConnection> open(const QString& path);
    static std::unique_ptr<SqliteConnection> create(const QString& path);
    static std::unique_ptr<SqliteConnection> inMemory();
    ~SqliteConnection() override;

    /// For what only SQLite can do, such as backups.
    sqlite3* handle() const { return database_.get(); }
    /// The page cache of the store's connection, and of a reader beside it, which reads a stretch of a table once: as
    /// `PRAGMA cache_size` takes it, KiB below 0.
    static constexpr int cacheSize = -32768, readerCacheSize = -512;
    /// How long to wait for another workstation before giving up.
    void setLockWait(std::chrono::milliseconds wait) { lockWait_ = wait; }
    /// Throws the StoreError for a result code that is not a success.
    void check(int result);
    /// Runs what ends in committing the main file, and throws what it throws unless the commit came through all the
    /// same, as when only syncing the emptied journal failed: nothing will roll it back, so it is no failure.
    void commitBy(const std::function<void()>& commit);

    void query(const Sql& sql, const Visitor& visit) override;
    void queryCells(const Sql& sql, const CellVisitor& visit) override;
    qint64 execute(const Sql& sql) override;
    RowId insert(const Sql& sql) override;

    void begin(int depth, Transaction::Mode mode) override;
    void commit(int depth) override;
    void rollBack(int depth) noexcept override;

    void createTable(const TableDef& table) override;
    bool hasTable(const Name& name) override;
    void attach(const QString& path, const Name& database) override;
    Sql fitted(const ColumnDef& column, const Term& term) const override;
    bool ordersTextsInBig5() const override { return true; }
    bool queriesRecursively() const override { return true; }
    ReadBeside readerBeside() override;
    std::unique_ptr<Connection> readerOfItsOwn() override;

private:
    struct Statement;
    struct Readers;

    explicit SqliteConnection(const QString& path);
    void step(const Sql& sql, const std::function<void(sqlite3_stmt*)>& eachRow);
    std::unique_ptr<Statement> prepare(const std::string& portable);
    void configure();
    void checkIsStore(const Name& database);
    /// The names under which its files are open: main's and the attached ones'.
    std::vector<Name> fileNames() const;
    std::optional<Name> nameOfOpenFile(const QString& path);
    void attachFile(const QString& path, const Name& database);
    bool waitForLock(int attempts);
    std::optional<quint32> storedCommits();
    /// Its files by the names under which they are open, main's first; none where one is not a file.
    std::optional<std::vector<std::pair<Name, QString>>> openFiles() const;
    /// A connection to those files, attached as this one has them.
    static std::unique_ptr<SqliteConnection> openedBeside(const std::vector<std::pair<Name, QString>>& files,
                                                          const std::vector<std::pair<Name, Name>>& attached);
    bool stoodDespiteFailure(quint32 commitsBefore);

    QString path_; // for messages: the file or files that a failure may lie in
    std::unique_ptr<sqlite3, int (*)(sqlite3*)> database_;
    QCache<std::string, std::shared_ptr<Statement>> statements_;
    std::vector<std::pair<Name, Name>> attached_; // a database, and the name under which its file is open
    std::exception_ptr functionFailure_;
    std::chrono::milliseconds lockWait_ = std::chrono::seconds(15);
    QDeadlineTimer lockDeadline_;
    bool inTransaction_ = false;
    /// Whether the transaction has run a statement that may write, which no other connection sees until it commits.
    bool written_ = false;
    /// Connections that read beside this one, kept for the next time: each reads the schema when it opens.
    std::shared_ptr<Readers> readers_;
};

} // namespace qnvex
