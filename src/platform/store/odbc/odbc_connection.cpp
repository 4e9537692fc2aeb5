#include "platform/store/odbc/odbc_connection.h"

#include "platform/store/odbc/bound_values.h"
#include "platform/store/odbc/dialect.h"
#include "platform/store/odbc/rows.h"

#include <QElapsedTimer>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSqlError>
#include <QSqlQuery>
#include <QTimer>
#include <QUuid>

namespace qnvex {
namespace {

using Reason = StoreError::Reason;

constexpr auto noChannel = "通道無法建立,請重新進入";
constexpr auto noChannelInEnglish = "Connection can not be established, please re-enter the";

const char* messageOf(Reason reason) {
    switch (reason) {
    case Reason::locked:
        return "目前檔案被鎖定,請重試";
    case Reason::duplicate:
        return "資料重複，無法存檔";
    case Reason::readOnly:
        return "沒有使用伺服器資料表的權限";
    case Reason::full:
        return "伺服器的磁碟空間不足，無法存檔";
    default:
        return "伺服器不接受這項存取";
    }
}

/// Whether the error bears the sign: its error number where the sign is one, else part of its words.
bool bears(const QSqlError& error, const QString& sign) {
    return sign[0].isDigit() ? error.nativeErrorCode().split(u';').contains(sign) : error.text().contains(sign);
}

bool bearsAny(const QSqlError& error, std::span<const char* const> signs) {
    return std::ranges::any_of(signs, [&](const char* sign) { return bears(error, sign); });
}

/// A number too wide for its column breaks the range that is named after the column, and the message names it too.
QString brokenRange(const QString& detail) {
    static const QRegularExpression range(R"range(CHECK constraint "([^".]+\.[^"]+)")range",
                                          QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch broken = range.match(detail);
    return broken.hasMatch() ? QString("數值超出欄位 %1 的長度").arg(broken.captured(1)) : QString();
}

/// The statement with its parameters numbered $1, $2… in place of its question marks, as a prepared one names them.
std::string numbered(std::string_view text) {
    return withParameters(text, [](int parameter) { return "$" + std::to_string(parameter); });
}

Sql level(std::string_view pattern, int depth) {
    return filled(pattern, {{"level" + std::to_string(depth)}});
}

} // namespace

OdbcConnection::OdbcConnection(const ServerLogin& login, bool speaksEnglish)
    : dialect_(dialectOf(login.driver)), login_(login), name_(QUuid::createUuid().toString()), server_(login.server),
      database_(login.database), speaksEnglish_(speaksEnglish), textOrder_(dialect_.textOrderName) {
    auto removal = qScopeGuard([this] { QSqlDatabase::removeDatabase(name_); });
    QSqlDatabase::addDatabase("QODBC", name_).setDatabaseName(connectionString(login));
    database().setConnectOptions("SQL_ATTR_ODBC_VERSION=SQL_OV_ODBC3;SQL_ATTR_LOGIN_TIMEOUT=5");
    open();
    removal.dismiss();
}

OdbcConnection::~OdbcConnection() {
    keepingAlive_.reset();
    if (leaving && state_ == State::idle && database().isOpen()) {
        tells_ = false;
        try {
            leaving();
        } catch (const StoreError&) { // the server forgets a workstation that stopped saying that it is there
        }
    }
    kept_.clear();
    last_.reset();
    QSqlDatabase::removeDatabase(name_);
}

Connection::Opener OdbcConnection::openerBeside() {
    return [login = login_, speaksEnglish = speaksEnglish_, opened = openedBeside]() -> std::unique_ptr<Connection> {
        auto beside = std::make_unique<OdbcConnection>(login, speaksEnglish);
        if (opened)
            opened(*beside);
        return beside;
    };
}

QSqlDatabase OdbcConnection::database() const {
    return QSqlDatabase::database(name_, false);
}

StoreError OdbcConnection::unreachable(const char* chinese, const char* english, const QString& detail) const {
    return {Reason::unreachable, words(chinese, english), detail.trimmed()};
}

/// Says whether the server turned the login away or could not be reached at all, since the clerk goes on differently.
StoreError OdbcConnection::notOpened(const QSqlError& error) const {
    const QString why =
        bearsAny(error, dialect_.refusedLogin)
            ? words("伺服器不接受這個使用者代號或密碼", "The server does not take this user or password")
        : bearsAny(error, dialect_.noSuchDatabase)
            ? words("伺服器 %1 上沒有資料庫 %2", "The server %1 has no database %2").arg(server_, database_)
            : words("連不上伺服器 %1:請確認伺服器已開機、網路相通", "The server %1 cannot be reached: check that it is "
                                                                    "running and that the network is up")
                  .arg(server_);
    return {Reason::unreachable, words(noChannel, noChannelInEnglish) + "\n" + why, error.text().trimmed()};
}

QString OdbcConnection::words(const char* chinese, const char* english) const {
    return speaksEnglish_ ? english : chinese;
}

StoreError OdbcConnection::told(StoreError failure) const {
    if (tells_)
        heard(failure);
    return failure;
}

void OdbcConnection::open() {
    QSqlDatabase server = database();
    if (server.isOpen())
        return;
    // A screen asks many questions, and must not sit through a time-out for each of them.
    if (!resting_.hasExpired())
        throw notOpened(server.lastError());
    QElapsedTimer attempt;
    attempt.start();
    if (!server.open()) {
        resting_.setRemainingTime(attempt.hasExpired(1000) ? attempt.elapsed() : 0);
        throw told(notOpened(server.lastError()));
    }
    QSqlQuery(server).exec(QString::fromUtf8(dialect_.opening));
    // A new session on the server knows none of the statements that an earlier one prepared, nor its locks.
    prepared_.clear();
    sentOnce_.clear();
    kept_.clear();
    try {
        takeWhatIsHeld();
        // Back after the connection was lost: whoever holds the books learns what became of them meanwhile before
        // anything is read or written.
        if (wasOpen_ && reconnected && (present_ || alone_))
            reconnected();
    } catch (const StoreError&) {
        // Not in the books without the hold, so the next statement tries again.
        server.close();
        throw;
    }
    wasOpen_ = true;
}

void OdbcConnection::keepAlive(std::chrono::milliseconds every, std::function<void()> beat) {
    keepingAlive_ = std::make_unique<QTimer>();
    keepingAlive_->setInterval(every);
    QObject::connect(keepingAlive_.get(), &QTimer::timeout, [this, beat = std::move(beat)] {
        if (state_ != State::idle || !deferred_.empty())
            return;
        const bool telling = std::exchange(tells_, false);
        try {
            beat();
        } catch (const StoreError&) { // an unreachable server is tried again at the next beat
        }
        tells_ = telling;
    });
    keepingAlive_->start();
}

std::string_view OdbcConnection::clock() const {
    return dialect_.clock;
}

void OdbcConnection::take(std::string_view lock) {
    if (run({std::string(lock)})[0].at(0) != 1)
        throw StoreError(Reason::locked, words("資料庫使用中,請稍後再試", "The database is in use, please try later"));
}

void OdbcConnection::takeWhatIsHeld() {
    if (alone_ || present_)
        take(alone_ ? dialect_.takeAlone : dialect_.takePresent);
}

void OdbcConnection::stayPresent() {
    if (present_)
        return;
    take(dialect_.takePresent);
    present_ = true;
}

OdbcConnection::Alone::Alone(OdbcConnection& connection) : connection_(connection) {
    if (connection.present_)
        connection.run({std::string(connection.dialect_.leavePresent)});
    try {
        connection.take(connection.dialect_.takeAlone);
    } catch (const StoreError&) {
        if (connection.present_)
            connection.take(connection.dialect_.takePresent);
        throw;
    }
    connection.alone_ = true;
}

OdbcConnection::Alone::~Alone() {
    connection_.alone_ = false;
    try {
        connection_.run({std::string(connection_.dialect_.leaveAlone)});
        if (connection_.present_)
            connection_.take(connection_.dialect_.takePresent);
    } catch (const StoreError&) { // a connection lost has lost its locks with it, and takes them again when it opens
    }
}

QSqlQuery& OdbcConnection::send(const Sql& sql, bool keep) {
    if (state_ == State::doomed)
        throw StoreError(Reason::other, "存檔已因先前的錯誤而取消");
    beginDeferred();
    holdEveryUpdate();
    holdRows();
    // The writes held go first, in the same round trip, and the statement's result is the last.
    const int held = std::exchange(heldCount_, 0);
    Sql together = held > 0 ? std::exchange(heldWrites_, {}) : Sql{};
    if (held > 0 && !sql.text.empty())
        together << ";\n" << sql;
    const Sql& asked = held > 0 ? together : sql;
    // Its values go written into it, as the driver writes in each value that it is given to bind, since the server
    // prepares nothing for the driver: given one by one through it, they had cost a save more of the program's time
    // than the server took for its rows. A statement so sent is kept only where it had no values.
    const Sql sent = asked.parameters.empty() ? asked : withValuesWritten(asked);
    const int before = sql.text.empty() ? held - 1 : held;
    keep = keep && held == 0 && asked.parameters.empty();
    open();
    if (sending)
        sending(sent.text);
    const auto found = keep ? kept_.find(sent.text) : kept_.end();
    bool ready = found != kept_.end();
    std::unique_ptr<QSqlQuery>& statement = ready ? found->second : keep ? kept_[sent.text] : last_;
    if (!ready) {
        statement = std::make_unique<QSqlQuery>(database());
        statement->setForwardOnly(true);
        statement->setNumericalPrecisionPolicy(QSql::HighPrecision);
        ready = statement->prepare(QString::fromStdString(sent.text));
    }
    if (ready) {
        bool done = statement->exec();
        for (int result = 0; done && result < before; ++result)
            done = statement->nextResult();
        if (done)
            return *statement;
    }
    const QSqlError error = statement->lastError();
    if (keep)
        kept_.erase(sent.text);
    else
        statement.reset();
    fail(error);
}

Sql OdbcConnection::executing(const std::string& name, const Sql& write) const {
    Sql arguments;
    for (size_t index = 0; index < write.parameters.size(); ++index)
        arguments.text += index == 0 ? "(?" : ", ?";
    if (!write.parameters.empty())
        arguments.text += ")";
    arguments.parameters = write.parameters;
    return filled(dialect_.executePrepared, {{name}, arguments});
}

QSqlQuery& OdbcConnection::sendWrite(const Sql& write) {
    const std::string name = preparedAs(write);
    if (name.empty())
        return send(write);
    return send(executing(name, write), true);
}

/// The name of the statement that the server has prepared for the write, or empty where it goes as it is. A write that
/// comes again is prepared, and the server then neither reads nor plans it again: a save sends the same few for each
/// of its lines.
std::string OdbcConnection::preparedAs(const Sql& write) {
    constexpr size_t mostPrepared = 256;
    constexpr size_t mostRemembered = 4096;
    if (dialect_.prepare.empty())
        return {};
    if (const auto kept = prepared_.find(write.text); kept != prepared_.end())
        return kept->second;
    if (prepared_.size() >= mostPrepared)
        return {};
    if (sentOnce_.size() >= mostRemembered)
        sentOnce_.clear();
    if (sentOnce_.insert(write.text).second)
        return {};
    sentOnce_.erase(write.text);
    // Within a transaction in a level of its own, which its refusal undoes and nothing else: what was held goes first,
    // so that its failure is not taken for the server's refusal to prepare. It may prepare statements of its own, so
    // the name is chosen after it.
    beginDeferred();
    sendHeld();
    if (const auto kept = prepared_.find(write.text); kept != prepared_.end())
        return kept->second;
    const std::string name = "qn" + std::to_string(prepared_.size() + 1);
    const int alone = state_ == State::inTransaction ? begun_ : 0; // its depth, or none
    try {
        // A refusal here is expected, and only the one that ends the write is told.
        tells_ = false;
        const auto telling = qScopeGuard([this] { tells_ = true; });
        if (alone > 0)
            beginNow(alone, Transaction::Mode::read);
        send(filled(dialect_.prepare, {{name}, {numbered(write.text)}}));
        if (alone > 0)
            commit(alone);
    } catch (const StoreError& failure) {
        if (alone > 0 && state_ != State::doomed && begun_ > alone)
            rollBackNow(alone);
        // One whose parameters the server cannot type on their own goes as it is.
        if (failure.reason == Reason::unreachable || state_ == State::doomed)
            throw told(failure);
        prepared_.emplace(write.text, "");
        return {};
    }
    prepared_.emplace(write.text, name);
    return name;
}

/// Finds out what the failure has left of the connection and of the transaction.
void OdbcConnection::fail(const QSqlError& error) {
    // What was asked ahead is asked again once the server answers, as the connection may be lost.
    ahead_.clear();
    bool refusing = false; // the transaction refuses what follows, but the server is there
    const auto answers = [&](std::string_view question) {
        QSqlQuery probe(database());
        probe.setForwardOnly(true);
        if (probe.exec(QString::fromUtf8(question)) && probe.next())
            return true;
        refusing = !dialect_.refusesUntilUndone.empty() &&
                   probe.lastError().text().contains(QString::fromUtf8(dialect_.refusesUntilUndone));
        return false;
    };
    // A failure within a level is undone with the level; one outside any has undone the transaction.
    if ((state_ == State::inTransaction || state_ == State::untilUndone) && !answers(dialect_.stillInTransaction))
        state_ = refusing && begun_ > 1 ? State::untilUndone : State::doomed;
    const QString detail = error.databaseText();
    if (!refusing && !answers("SELECT 1")) {
        database().close();
        throw told(unreachable(noChannel, noChannelInEnglish, detail));
    }
    const auto known = std::ranges::find_if(
        dialect_.symptoms, [&](const Dialect::Symptom& symptom) { return bears(error, symptom.sign); });
    const Reason reason = known == dialect_.symptoms.end() ? Reason::other : known->reason;
    const QString range = reason == Reason::other ? brokenRange(detail) : QString();
    throw told(StoreError(reason, range.isEmpty() ? messageOf(reason) : range, detail.trimmed()));
}

WorkTable OdbcConnection::run(const Sql& sql) {
    // A statement in the server's own words may make or drop a table, unless it only reads or writes rows, as the
    // beat of a workstation's presence does.
    static const QRegularExpression rowsOnly(R"(^\s*(SELECT|INSERT|UPDATE|DELETE)\s)",
                                             QRegularExpression::CaseInsensitiveOption);
    if (!rowsOnly.match(QString::fromStdString(sql.text)).hasMatch())
        tablesFound_.clear();
    // It may write what a read asked ahead names, in words of its own.
    forgetAheadOf(sql.text);
    QSqlQuery& result = send(sql);
    const std::vector<ColumnDef> columns = columnsOf(result);
    WorkTable table(columns);
    QSqlError unread;
    const auto rows = rowsOf(result, unread);
    if (unread.isValid())
        fail(unread);
    for (const std::vector<Value>& values : rows) {
        Row& row = table.append();
        for (size_t index = 0; index < columns.size(); ++index)
            row.set(columns[index], values[index]);
    }
    return table;
}

/// Within a writer's turn, as a save's, a read that comes again is prepared as writes are, so that the server plans it
/// once a connection: a save's reads took longer to plan than to run, the three that draw its number 0.7 ms. One whose
/// parameters the server cannot type on their own, as a term with one that it also groups by, goes as it is, its
/// values written in by the driver.
std::string OdbcConnection::readPreparedAs(const Sql& asked) {
    const bool writing = state_ == State::inTransaction && held_ == Transaction::Mode::write;
    return writing && asked.parameters.size() <= mostBound ? preparedAs(asked) : std::string();
}

void OdbcConnection::query(const Sql& sql, const Visitor& visit) {
    if (const std::optional<Answer> answer = answeredAhead(sql)) {
        for (const std::vector<Value>& row : *answer)
            visit(row);
        return;
    }
    const Sql asked = translated(dialect_, sql);
    const std::string name = readPreparedAs(asked);
    QSqlQuery& result = name.empty() ? send(asked) : send(executing(name, asked), true);
    QSqlError unread;
    const auto rows = rowsOf(result, unread);
    traffic_.rows += qint64(rows.size());
    // A connection that breaks while the rows arrive must not pass for their end.
    const QSqlError error = unread.isValid() ? unread : result.lastError();
    // A statement kept for the next time is kept ready.
    if (&result == last_.get())
        result.clear();
    else
        result.finish();
    if (error.isValid())
        fail(error);
    for (const std::vector<Value>& row : rows)
        visit(row);
}

qint64 OdbcConnection::execute(const Sql& sql) {
    forgetAheadOf(sql.text);
    if (held(translated(dialect_, sql)))
        return 0;
    return written([&] { return std::max(sendWrite(translated(dialect_, sql)).numRowsAffected(), 0); });
}

RowId OdbcConnection::insert(const Sql& sql) {
    forgetAheadOf(sql.text);
    const Sql whole = translated(dialect_, sql);
    if (held(whole))
        return 0;
    const size_t values = whole.text.find("VALUES");
    return written([&] {
        QSqlQuery& result = sendWrite(
            filled(dialect_.inserted, {{whole.text.substr(0, values)}, {whole.text.substr(values), whole.parameters}}));
        if (!result.next())
            fail(result.lastError());
        return result.value(0).toLongLong();
    });
}

void OdbcConnection::insertAll(const TableDef& table, std::span<const Value> values) {
    if (dialect_.insertedFromArrays.empty()) {
        Connection::insertAll(table, values);
        return;
    }
    // A statement of a few megabytes, which the server takes at once.
    constexpr size_t mostValues = 500'000;
    const size_t columns = table.columns.size();
    const size_t perStatement = std::max<size_t>(1, mostValues / columns) * columns;
    Sql into{"INSERT INTO "};
    into << table;
    Sql arrays;
    for (const ColumnDef& column : table.columns) {
        into << (&column == table.columns.data() ? " (" : ",") << column.name;
        const bool isNumber =
            column.kind == Kind::number || column.kind == Kind::integer || column.kind == Kind::logical;
        arrays << (&column == table.columns.data() ? "" : ", ")
               << (isNumber ? dialect_.arrayOfNumbers : dialect_.arrayOfTexts);
    }
    const Sql statement = filled(dialect_.insertedFromArrays, {into << ")", arrays});
    for (size_t first = 0; first < values.size(); first += perStatement) {
        const std::span<const Value> part = values.subspan(first, std::min(perStatement, values.size() - first));
        Sql sql{statement.text};
        for (size_t column = 0; column < columns; ++column)
            sql.parameters.emplace_back(arrayOf(part, column, columns));
        execute(sql);
    }
}

/// A write outside a transaction waits for its turn too.
qint64 OdbcConnection::written(const std::function<qint64()>& write) {
    beginDeferred();
    if (state_ != State::idle)
        return write();
    begin(0, Transaction::Mode::write);
    auto undo = qScopeGuard([this] { rollBack(0); });
    const qint64 result = write();
    commit(0);
    undo.dismiss();
    return result;
}

/// A reading, and a level within a transaction, are begun on the server with their first statement, so that one that
/// sends none costs no round trip: its begin and its end are never sent. A writer takes its turn at once.
void OdbcConnection::begin(int depth, Transaction::Mode mode) {
    // What was asked ahead outside the transaction is not what its reads see.
    if (depth == 0)
        ahead_.clear();
    // What was held before a level goes before its savepoint, which is sent with the level's first statement.
    if (depth > 0 || mode == Transaction::Mode::read) {
        deferred_.push_back({depth, mode});
        return;
    }
    beginDeferred();
    beginNow(depth, mode);
}

void OdbcConnection::beginDeferred() {
    // Taken first: beginning a level sends a statement too.
    for (const auto& [depth, mode] : std::exchange(deferred_, {}))
        beginNow(depth, mode);
}

void OdbcConnection::beginNow(int depth, Transaction::Mode mode) {
    const Sql lock{std::string(mode == Transaction::Mode::write ? dialect_.lockForWriting : dialect_.lockForReading)};
    if (depth > 0) {
        // The turn is held until the whole transaction ends; a reader's is taken again only to write.
        if (mode == Transaction::Mode::write && held_ == Transaction::Mode::read) {
            send(lock);
            held_ = mode;
        }
        send(level(dialect_.savepoint, depth));
        begun_ = depth + 1;
        return;
    }
    for (int attempt = 1;;) {
        try {
            held_ = mode;
            start(lock);
            begun_ = 1;
            return;
        } catch (const StoreError& failure) {
            rollBackNow(0);
            if (failure.reason != Reason::unreachable)
                throw;
            if (triesAgain(++attempt))
                continue;
            // A reading has nothing to save again: a report or a list is asked for again once the server is back.
            if (mode == Transaction::Mode::read)
                throw unreachable("與伺服器的連線中斷了,請確認伺服器與網路後再試一次",
                                  "The connection to the server was lost: check the server and the network, then try "
                                  "again",
                                  failure.detail);
            throw unreachable("通道連結不成功(Set Trans. Error),請重存",
                              "Connection is not successful(Set Trans. Error),please re-save", failure.detail);
        }
    }
}

void OdbcConnection::start(const Sql& lock) {
    open();
    if (!database().transaction())
        fail(database().lastError());
    state_ = State::inTransaction;
    send(lock);
}

/// Whether the level was never begun on the server, and is then done with here.
bool OdbcConnection::endsUnsent(int depth) {
    if (depth < begun_)
        return false;
    std::erase_if(deferred_, [depth](const Deferred& level) { return level.depth >= depth; });
    return true;
}

void OdbcConnection::commit(int depth) {
    if (endsUnsent(depth))
        return;
    // The release of a level takes them with it; the commit of the transaction cannot.
    if (depth == 0 || dialect_.release.empty())
        sendHeld();
    if (depth > 0 && !dialect_.release.empty())
        send(level(dialect_.release, depth));
    // Never a second attempt: the server has rolled back, and would report success for committing nothing.
    if (depth == 0 && sending && state_ == State::inTransaction)
        sending("COMMIT");
    if (state_ == State::doomed || state_ == State::untilUndone || (depth == 0 && !database().commit()))
        throw told(unreachable("存檔通道連結不成功(Set Commit. Error),請重存",
                               "Save connection is not successful(Set Commit. Error),please re-save",
                               database().lastError().databaseText()));
    begun_ = depth;
    if (depth == 0) {
        state_ = State::idle;
        ahead_.clear();
    }
}

void OdbcConnection::rollBack(int depth) noexcept {
    if (!endsUnsent(depth))
        rollBackNow(depth);
}

void OdbcConnection::rollBackNow(int depth) noexcept {
    // Held writes are the innermost level's, and go with it, as do the answers that the level's writes may have made.
    ahead_.clear();
    heldWrites_ = {};
    heldCount_ = 0;
    heldRows_ = {};
    heldRowsHead_.clear();
    heldUpdates_.clear();
    begun_ = std::min(begun_, depth);
    if (depth > 0) {
        try {
            send(level(dialect_.rollBackTo, depth));
            if (state_ == State::untilUndone)
                state_ = State::inTransaction;
        } catch (const StoreError&) {
            state_ = State::doomed;
        }
        return;
    }
    // A table made in the transaction goes with it. Qt goes back to automatic commits only after the rollback has
    // worked. Closing rolls back too.
    tablesFound_.clear();
    if (QSqlDatabase server = database(); server.isOpen() && !server.rollback())
        server.close();
    state_ = State::idle;
}

void OdbcConnection::attach(const QString&, const Name& database) {
    throw StoreError(Reason::other, "伺服器上的資料庫無法連結其他資料夾: " + database.toString());
}

} // namespace qnvex
