#include "platform/store/sqlite/sqlite_connection.h"

#include "platform/store/sqlite/functions.h"

#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QScopeGuard>
#include <QThread>

#include <mutex>
#include <ranges>

#include <sqlite3.h>

namespace qnvex {
namespace {

using Reason = StoreError::Reason;

constexpr int cachedStatements = 256;

struct Failure {
    int code;
    Reason reason;
    const char* message;
};

constexpr Failure failures[] = {
    {SQLITE_BUSY, Reason::locked, "目前檔案被鎖定,請重試"},
    {SQLITE_LOCKED, Reason::locked, "檔案使用中，請稍後再試"},
    {SQLITE_CONSTRAINT_UNIQUE, Reason::duplicate, "資料重複，無法存檔"},
    {SQLITE_READONLY, Reason::readOnly, "資料檔為唯讀，無法存檔"},
    {SQLITE_PERM, Reason::readOnly, "沒有寫入資料檔的權限"},
    {SQLITE_FULL, Reason::full, "磁碟空間不足，無法存檔"},
    {SQLITE_CORRUPT, Reason::damaged, "資料檔已損毀，請由備份回存"},
    {SQLITE_NOTADB, Reason::damaged, "資料檔已損毀，請由備份回存"},
    {SQLITE_CANTOPEN, Reason::other, "無法開啟資料檔，請檢查資料夾的權限及網路連線"},
    {SQLITE_IOERR, Reason::other, "資料檔讀寫失敗，請檢查磁碟及網路連線"},
};

StoreError errorOf(int result, const QString& path, const QString& detail) {
    Failure failure{result, detail.startsWith("no such table") ? Reason::missing : Reason::other, "資料存取失敗"};
    for (const Failure& known : failures)
        if (known.code == result || known.code == (result & 0xff))
            failure = known;
    return {failure.reason, QString("%1\n%2 (%3)").arg(failure.message, QDir::toNativeSeparators(path), detail)};
}

/// Absolute, so that SQLite never takes it for a URI.
QString existingFile(const QString& path) {
    const QFileInfo file(path);
    if (!file.isFile())
        throw StoreError(Reason::missing, QString("找不到資料檔 %1").arg(QDir::toNativeSeparators(path)));
    return file.absoluteFilePath();
}

int bind(sqlite3_stmt* statement, int index, const Value& value) {
    if (value.isNull())
        return sqlite3_bind_null(statement, index);
    if (value.is<Decimal>() || value.is<bool>()) {
        const Decimal number = value.toDecimal();
        if (const auto whole = wholeOf(number))
            return sqlite3_bind_int64(statement, index, *whole);
        return sqlite3_bind_double(statement, index, number.toDouble());
    }
    // Bound up to its terminator, a text is known to the engine to have one: a row that reads it back, as a constant
    // column of every row of a year of lines, then gets it as it is, where otherwise each row would copy it to end it.
    if (value.isBlank())
        return sqlite3_bind_text(statement, index, "", -1, SQLITE_STATIC);
    const QByteArray text = value.toText().toUtf8();
    if (!text.contains('\0'))
        return sqlite3_bind_text(statement, index, text.constData(), -1, SQLITE_TRANSIENT);
    return sqlite3_bind_text64(statement, index, text.constData(), text.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
}

/// The row where the statement stands. Each cell is read through its value, found once a row, which spares the checks
/// that every column call makes of the statement again.
class StatementCells final : public Cells {
public:
    explicit StatementCells(sqlite3_stmt* statement)
        : statement_(statement), cells_(size_t(sqlite3_column_count(statement))) {}

    /// After the statement has stepped to its next row.
    void moved() { std::ranges::fill(cells_, nullptr); }

    int size() const override { return int(cells_.size()); }
    bool isNull(int index) const override { return sqlite3_value_type(cell(index)) == SQLITE_NULL; }
    QByteArrayView text(int index) const override {
        sqlite3_value* const value = cell(index);
        const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(value));
        return trimmedEnd(QByteArrayView(text, sqlite3_value_bytes(value)));
    }
    Decimal number(int index) const override {
        sqlite3_value* const value = cell(index);
        switch (sqlite3_value_type(value)) {
        case SQLITE_INTEGER:
            return qint64(sqlite3_value_int64(value));
        case SQLITE_FLOAT:
            return Decimal::fromDouble(sqlite3_value_double(value));
        case SQLITE_NULL:
            return {};
        default:
            return valueOf(value).toDecimal();
        }
    }
    Value value(int index) const override { return valueOf(cell(index)); }
    std::optional<QByteArrayView> storedText(int index) const override {
        sqlite3_value* const value = cell(index);
        if (sqlite3_value_type(value) != SQLITE_TEXT)
            return std::nullopt;
        return textOf(value);
    }
    Stored stored(int index) const override {
        sqlite3_value* const value = cell(index);
        switch (sqlite3_value_type(value)) {
        case SQLITE_NULL:
            return {.type = Stored::Type::null};
        case SQLITE_INTEGER:
            return {.type = Stored::Type::integer, .integer = sqlite3_value_int64(value)};
        case SQLITE_FLOAT:
            return {.type = Stored::Type::real, .real = sqlite3_value_double(value)};
        case SQLITE_TEXT:
            return {.type = Stored::Type::text, .text = textOf(value)};
        }
        return {};
    }
    /// By the type that the engine holds, looked at once.
    Value valueAs(const ColumnDef& column, int index) const override {
        sqlite3_value* const value = cell(index);
        switch (sqlite3_value_type(value)) {
        case SQLITE_NULL:
            return column.convert(Value());
        case SQLITE_TEXT:
            if (std::optional<Value> held = textAs(column, textOf(value)))
                return *std::move(held);
            break;
        default:
            if (holdsNumber(column, value))
                return storedNumber(column, value);
            break;
        }
        return column.convert(valueOf(value));
    }

    /// A stored number straight to a decimal, without a value in between: a statement reads several of each slip.
    Decimal numberAs(const ColumnDef& column, int index) const override {
        if (sqlite3_value* const value = cell(index); holdsNumber(column, value))
            return storedNumber(column, value);
        return valueAs(column, index).toDecimal();
    }

private:
    /// Whether the engine holds a number, of a number column.
    static bool holdsNumber(const ColumnDef& column, sqlite3_value* value) {
        if (column.kind != Kind::number && column.kind != Kind::integer)
            return false;
        const int type = sqlite3_value_type(value);
        return type == SQLITE_INTEGER || type == SQLITE_FLOAT;
    }

    /// That number at the column's decimals. Made where it is returned: a decimal kept aside and copied on at once,
    /// as from an optional, is read back whole from the halves just written, which the processor waits to store.
    static Decimal storedNumber(const ColumnDef& column, sqlite3_value* value) {
        if (sqlite3_value_type(value) == SQLITE_FLOAT)
            return Decimal::fromDouble(sqlite3_value_double(value)).rounded(column.decimals);
        const qint64 whole = sqlite3_value_int64(value);
        if (column.decimals >= 0)
            return whole;
        return Decimal(whole).rounded(column.decimals);
    }

    static QByteArrayView textOf(sqlite3_value* value) {
        const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(value));
        return {text, sqlite3_value_bytes(value)};
    }

    sqlite3_value* cell(int index) const {
        sqlite3_value*& cell = cells_[size_t(index)];
        if (!cell)
            cell = sqlite3_column_value(statement_, index);
        return cell;
    }

    sqlite3_stmt* statement_;
    mutable std::vector<sqlite3_value*> cells_;
};

std::string_view typeOf(Kind kind) {
    switch (kind) {
    case Kind::text:
    case Kind::memo:
        return "TEXT COLLATE big5";
    case Kind::date:
    case Kind::dateTime:
        return "TEXT";
    case Kind::number:
        return "NUMERIC";
    case Kind::integer:
    case Kind::logical:
        break;
    }
    return "INTEGER";
}

Sql indexDefinition(const TableDef& table, const TagDef& tag) {
    Sql sql{tag.unique ? "CREATE UNIQUE INDEX \"" : "CREATE INDEX \""};
    sql << table.name.view() << "_" << tag.name.view() << "\" ON " << table.name;
    for (const Name& column : tag.columns)
        sql << (&column == tag.columns.data() ? " (" : ", ") << column;
    return sql << ")";
}

/// A read of the file open under `name` that, inside a transaction, takes its shared lock until the transaction ends.
Sql sharedLockOf(const Name& name) {
    return Sql{"SELECT 1 FROM "} << name << ".sqlite_master LIMIT 1";
}

Sql savepoint(const char* verb, int depth) {
    return Sql{verb} << " level" << std::to_string(depth);
}

/// Before the engine's first connection: it then keeps no count of the memory that it takes, which nothing here reads
/// and which it would keep under one lock for every connection at once. Readers opened beside each other, each reading
/// the schema, had waited on each other for a tenth of a second at the start of a year's report.
void configureEngine() {
    static const int configured = sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0);
    // Where something in the program opened a connection first, the engine keeps its count.
    (void)configured;
}

} // namespace

struct SqliteConnection::Statement {
    std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt*)> handle;
    /// While its rows are read: a visitor that asks for the same text again gets a statement of its own.
    bool running = false;
};

SqliteConnection::SqliteConnection(const QString& path)
    : path_(path), database_(nullptr, sqlite3_close_v2), statements_(cachedStatements) {
    configureEngine();
    sqlite3* database = nullptr;
    // Never with SQLITE_OPEN_CREATE: a file that has gone must not come back empty.
    const int result = sqlite3_open_v2(path.toUtf8().constData(), &database,
                                       SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX | SQLITE_OPEN_EXRESCODE, nullptr);
    database_.reset(database);
    check(result);
    configure();
}

SqliteConnection::~SqliteConnection() = default;

void SqliteConnection::configure() {
    // Otherwise a misspelt column in quotes is taken for a text.
    check(sqlite3_db_config(handle(), SQLITE_DBCONFIG_DQS_DML, 0, nullptr));
    check(sqlite3_busy_handler(
        handle(),
        [](void* self, int attempts) { return int(static_cast<SqliteConnection*>(self)->waitForLock(attempts)); },
        this));
    check(registerFunctions(handle(), functionFailure_));
    // A commit ends by emptying the journal and syncing that. Were the journal deleted instead, a power cut before the
    // folder reached the disk would bring it back, and the next start would roll the commit back.
    execute({"PRAGMA journal_mode = TRUNCATE"});
    execute({"PRAGMA synchronous = FULL"});
    // A large transaction that spills its cache locks the readers out until it ends.
    execute(Sql{"PRAGMA cache_size = "} << std::to_string(cacheSize));
}

std::unique_ptr<SqliteConnection> SqliteConnection::open(const QString& path) {
    std::unique_ptr<SqliteConnection> connection(new SqliteConnection(existingFile(path)));
    connection->checkIsStore("main");
    return connection;
}

std::unique_ptr<SqliteConnection> SqliteConnection::create(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        throw StoreError(file.exists() ? Reason::duplicate : Reason::readOnly,
                         QString("無法建立資料檔 %1 (%2)").arg(QDir::toNativeSeparators(path), file.errorString()));
    file.close();
    auto removal = qScopeGuard([&] { file.remove(); });
    std::unique_ptr<SqliteConnection> connection(new SqliteConnection(existingFile(path)));
    // Writes the first page, which tells a store without tables from a file that was emptied.
    connection->execute({"PRAGMA user_version = 1"});
    removal.dismiss();
    return connection;
}

std::unique_ptr<SqliteConnection> SqliteConnection::inMemory() {
    return std::unique_ptr<SqliteConnection>(new SqliteConnection(":memory:"));
}

void SqliteConnection::checkIsStore(const Name& database) {
    query(Sql{"PRAGMA "} << database << ".page_count", [&](std::span<const Value> row) {
        if (row[0].isBlank())
            throw errorOf(SQLITE_NOTADB, path_, "0 bytes");
    });
}

/// Short pauses of random length: with SQLite's own growing ones, whoever has waited longest has the least chance.
bool SqliteConnection::waitForLock(int attempts) {
    if (attempts == 0)
        lockDeadline_.setRemainingTime(lockWait_);
    if (lockDeadline_.hasExpired())
        return false;
    QThread::msleep(QRandomGenerator::global()->bounded(1, 10));
    return true;
}

void SqliteConnection::check(int result) {
    if (result == SQLITE_OK || result == SQLITE_ROW || result == SQLITE_DONE)
        return;
    try {
        if (functionFailure_)
            std::rethrow_exception(std::exchange(functionFailure_, nullptr));
    } catch (const Error& error) {
        throw StoreError(Reason::other, error.message());
    }
    throw errorOf(result, path_, QString::fromUtf8(sqlite3_errmsg(handle())));
}

std::unique_ptr<SqliteConnection::Statement> SqliteConnection::prepare(const std::string& portable) {
    QByteArray text = QByteArray::fromStdString(portable);
    for (const auto& [database, file] : attached_)
        text.replace(databaseMark(database).c_str(), (Sql() << file << ".").text.c_str());

    sqlite3_stmt* prepared = nullptr;
    const char* rest = nullptr;
    check(sqlite3_prepare_v3(handle(), text.constData(), -1, SQLITE_PREPARE_PERSISTENT, &prepared, &rest));
    auto statement = std::make_unique<Statement>(Statement{{prepared, sqlite3_finalize}});
    if (!prepared || !QByteArray(rest).trimmed().isEmpty())
        throw errorOf(SQLITE_MISUSE, path_, "一次只能執行一個指令");
    return statement;
}

void SqliteConnection::step(const Sql& sql, const std::function<void(sqlite3_stmt*)>& eachRow) {
    // After some failures SQLite rolls back by itself. What followed would be stored without what went before.
    if (inTransaction_ && sqlite3_get_autocommit(handle()))
        throw StoreError(Reason::other, "存檔已因先前的錯誤而取消");

    // Held here as well while it runs, which the cache may let go of meanwhile.
    std::shared_ptr<Statement> statement;
    if (const std::shared_ptr<Statement>* kept = statements_.object(sql.text)) {
        statement = (*kept)->running ? prepare(sql.text) : *kept;
    } else {
        statement = prepare(sql.text);
        statements_.insert(sql.text, new std::shared_ptr<Statement>(statement));
    }
    sqlite3_stmt* const prepared = statement->handle.get();
    written_ = written_ || !sqlite3_stmt_readonly(prepared);
    statement->running = true;
    const auto putBack = qScopeGuard([&] {
        sqlite3_reset(prepared);
        statement->running = false;
    });

    if (sqlite3_bind_parameter_count(prepared) != std::ssize(sql.parameters))
        throw errorOf(SQLITE_RANGE, path_, "參數個數不符");
    for (int index = 0; const Value& value : sql.parameters)
        check(bind(prepared, ++index, value));

    int result = SQLITE_OK;
    while ((result = sqlite3_step(prepared)) == SQLITE_ROW)
        eachRow(prepared);
    check(result);
}

void SqliteConnection::query(const Sql& sql, const Visitor& visit) {
    std::vector<Value> row;
    step(sql, [&](sqlite3_stmt* prepared) {
        const int columns = sqlite3_column_count(prepared);
        row.clear();
        row.reserve(columns);
        for (int index = 0; index < columns; ++index)
            row.push_back(valueOf(sqlite3_column_value(prepared, index)));
        visit(row);
    });
}

void SqliteConnection::queryCells(const Sql& sql, const CellVisitor& visit) {
    std::optional<StatementCells> cells;
    step(sql, [&](sqlite3_stmt* prepared) {
        cells ? cells->moved() : void(cells.emplace(prepared));
        visit(*cells);
    });
}

qint64 SqliteConnection::execute(const Sql& sql) {
    const qint64 before = sqlite3_total_changes64(handle());
    step(sql, [](sqlite3_stmt*) {});
    return sqlite3_total_changes64(handle()) - before;
}

RowId SqliteConnection::insert(const Sql& sql) {
    execute(sql);
    return sqlite3_last_insert_rowid(handle());
}

void SqliteConnection::begin(int depth, Transaction::Mode mode) {
    execute(depth > 0 ? savepoint("SAVEPOINT", depth)
                      : Sql{mode == Transaction::Mode::write ? "BEGIN IMMEDIATE" : "BEGIN"});
    if (depth == 0)
        written_ = false;
    inTransaction_ = true;
}

void SqliteConnection::commit(int depth) {
    if (depth > 0)
        return void(execute(savepoint("RELEASE", depth)));
    const auto run = [this] { execute({"COMMIT"}); };
    // A reader's commit has nothing to lose, and spares a shared folder the look at the header.
    sqlite3_txn_state(handle(), nullptr) == SQLITE_TXN_WRITE ? commitBy(run) : run();
    inTransaction_ = false;
}

void SqliteConnection::commitBy(const std::function<void()>& commit) {
    const std::optional<quint32> before = storedCommits();
    try {
        commit();
    } catch (const StoreError&) {
        if (!sqlite3_get_autocommit(handle()) || !before || !stoodDespiteFailure(*before))
            throw;
    }
}

/// The count of commits in the file's header, as the disk has it: SQLite changes it in the first step of a commit,
/// and a rollback puts it back.
std::optional<quint32> SqliteConnection::storedCommits() {
    sqlite3_file* file = nullptr;
    unsigned char bytes[4] = {};
    if (sqlite3_file_control(handle(), "main", SQLITE_FCNTL_FILE_POINTER, &file) != SQLITE_OK || !file ||
        !file->pMethods || file->pMethods->xRead(file, bytes, sizeof bytes, 24) != SQLITE_OK)
        return std::nullopt;
    return quint32(bytes[0]) << 24 | quint32(bytes[1]) << 16 | quint32(bytes[2]) << 8 | bytes[3];
}

/// A commit that failed only in syncing its emptied journal has come through, and nothing will roll it back.
bool SqliteConnection::stoodDespiteFailure(quint32 commitsBefore) {
    const QFileInfo journal(QString::fromUtf8(sqlite3_db_filename(handle(), "main")) + "-journal");
    return (!journal.exists() || journal.size() == 0) && storedCommits().value_or(commitsBefore) != commitsBefore;
}

void SqliteConnection::rollBack(int depth) noexcept {
    const auto run = [this](const Sql& sql) {
        return sqlite3_exec(handle(), sql.text.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK;
    };
    inTransaction_ = depth > 0;
    if (depth > 0 && run(savepoint("ROLLBACK TO", depth)) && run(savepoint("RELEASE", depth)))
        return;
    // Should even this fail, the journal stays behind and the next reader plays it back.
    run({"ROLLBACK"});
}

void SqliteConnection::createTable(const TableDef& table) {
    const Name id = rowId(table).name;
    Sql sql{"CREATE TABLE "};
    sql << table.name << " (";
    for (const ColumnDef& column : table.columns)
        sql << column.name << " " << typeOf(column.kind) << (column.nullable ? "" : " NOT NULL") << " DEFAULT "
            << sql::blank(column.kind) << ", ";
    execute(sql << id << " INTEGER PRIMARY KEY AUTOINCREMENT)");

    for (const TagDef& tag : indexesOf(table))
        execute(indexDefinition(table, tag));
    // count(*) goes through the narrowest index. Other tools lack our collation, so that one must do without it.
    if (!table.tags.empty())
        execute(indexDefinition(table, {id, {&id, 1}}));
}

bool SqliteConnection::hasTable(const Name& name) {
    bool found = false;
    for (const Name& file : fileNames())
        query(
            (Sql{"SELECT 1 FROM "} << file << ".sqlite_master WHERE type = 'table' AND name = ").bind(name.toString()),
            [&](auto) { found = true; });
    return found;
}

std::optional<Name> SqliteConnection::nameOfOpenFile(const QString& path) {
    std::optional<Name> name;
    const QString wanted = QFileInfo(existingFile(path)).canonicalFilePath();
    query({"SELECT name, file FROM pragma_database_list"}, [&](std::span<const Value> row) {
        if (QFileInfo(row[1].toText()).canonicalFilePath() == wanted)
            name = Name(row[0].toText());
    });
    return name;
}

void SqliteConnection::attach(const QString& path, const Name& database) {
    // A file that is open twice would wait for its own lock.
    const std::optional<Name> open = nameOfOpenFile(path);
    if (!open)
        attachFile(path, database);
    attached_.emplace_back(database, open.value_or(database));
    statements_.clear();
    // Readers kept for later have the files attached as they were.
    readers_.reset();
}

void SqliteConnection::attachFile(const QString& path, const Name& database) {
    const QString earlier = std::exchange(path_, path);
    auto restore = qScopeGuard([&] { path_ = earlier; });
    execute(Sql{"ATTACH "}.bind(existingFile(path)) << " AS " << database);
    try {
        checkIsStore(database);
    } catch (const StoreError&) {
        execute(Sql{"DETACH "} << database);
        throw;
    }
    restore.dismiss();
    path_ = earlier + ", " + path;
}

Sql SqliteConnection::fitted(const ColumnDef& column, const Term& term) const {
    return fitCall(column, term);
}

std::vector<Name> SqliteConnection::fileNames() const {
    std::vector<Name> names{"main"};
    for (const auto& [database, file] : attached_)
        if (std::ranges::find(names, file) == names.end())
            names.push_back(file);
    return names;
}

struct SqliteConnection::Readers {
    std::mutex mutex;
    std::vector<std::unique_ptr<SqliteConnection>> idle;
};

std::optional<std::vector<std::pair<Name, QString>>> SqliteConnection::openFiles() const {
    std::vector<std::pair<Name, QString>> files;
    for (const Name& name : fileNames()) {
        const QByteArray schema = name.toString().toUtf8();
        const char* const file = sqlite3_db_filename(handle(), schema.constData());
        if (!file || !*file)
            return std::nullopt;
        files.emplace_back(name, QString::fromUtf8(file));
    }
    return files;
}

std::unique_ptr<SqliteConnection> SqliteConnection::openedBeside(const std::vector<std::pair<Name, QString>>& files,
                                                                 const std::vector<std::pair<Name, Name>>& attached) {
    std::unique_ptr<SqliteConnection> reader(new SqliteConnection(files.front().second));
    for (const auto& [name, path] : files | std::views::drop(1))
        reader->attachFile(path, name);
    reader->attached_ = attached;
    return reader;
}

std::unique_ptr<Connection> SqliteConnection::readerOfItsOwn() {
    const auto files = openFiles();
    if (!files)
        return nullptr;
    std::unique_ptr<SqliteConnection> reader = openedBeside(*files, attached_);
    // A lock that is not to be had at once is one that a writer waits for, perhaps for this connection's own reading,
    // which may be waiting for the reader: its reading fails at once, and the caller reads on its own.
    sqlite3_busy_handler(reader->handle(), nullptr, nullptr);
    // It reads a stream's parts in order, each page about once: a cache as large as this connection's only holds
    // memory.
    reader->execute(Sql{"PRAGMA cache_size = "} << std::to_string(readerCacheSize));
    return reader;
}

Connection::ReadBeside SqliteConnection::readerBeside() {
    // What this transaction has written, no other connection sees. One that is to write but has not yet holds the
    // file against other writers, and a reader sees what it sees.
    if (!inTransaction_ || written_)
        return {};
    const auto files = openFiles();
    if (!files)
        return {};
    for (const auto& [name, path] : *files) {
        const QByteArray schema = name.toString().toUtf8();
        // Holding each file's shared lock from here on, this transaction lets no one commit until it ends; a reader
        // that takes its own lock meanwhile sees the same rows.
        if (sqlite3_txn_state(handle(), schema.constData()) == SQLITE_TXN_NONE)
            execute(sharedLockOf(name));
    }
    if (!readers_)
        readers_ = std::make_shared<Readers>();
    return [files = *files, attached = attached_, readers = readers_](const Sql& sql, const CellVisitor& visit) {
        std::unique_ptr<SqliteConnection> reader;
        {
            const std::scoped_lock taking(readers->mutex);
            if (!readers->idle.empty()) {
                reader = std::move(readers->idle.back());
                readers->idle.pop_back();
            }
        }
        try {
            if (!reader) {
                reader = openedBeside(files, attached);
                // A lock that is not to be had at once is one that a writer waits for: the caller reads on its own.
                sqlite3_busy_handler(reader->handle(), nullptr, nullptr);
                // It reads a stretch of a table once: a cache as large as the store's would only add to what the
                // program holds while the stretches are read, each reader's filled with pages that it never reads
                // again.
                reader->execute(Sql{"PRAGMA cache_size = "} << std::to_string(readerCacheSize));
            }
            reader->begin(0, Transaction::Mode::read);
            for (const auto& [name, path] : files)
                reader->execute(sharedLockOf(name));
        } catch (const StoreError&) {
            return false;
        }
        // A failure of the reading itself is the caller's; the reader is dropped with it.
        reader->queryCells(sql, visit);
        reader->commit(0);
        // Its cache is of no use to the next reading, which reads pages that others may have written since.
        sqlite3_db_release_memory(reader->handle());
        const std::scoped_lock putting(readers->mutex);
        readers->idle.push_back(std::move(reader));
        return true;
    };
}

} // namespace qnvex
