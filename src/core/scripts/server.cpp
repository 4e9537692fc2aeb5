// The SQL server for scripts. Table and column names come from the script and go into the statements as they are;
// values are always parameters.

#include "core/server/server.h"
#include "core/scripts/offer.h"
#include "core/session/waiting.h"
#include "platform/store/odbc/odbc_connection.h"

#include <deque>

namespace qnvex {
namespace {

using Arguments = Script::Arguments;

/// The connections that a script knows by number: 1 is the program's, the others end with the script.
class Handles {
public:
    explicit Handles(Session& session) : session_(session) {}

    int current = 1;

    int open(const QString& server, const QString& database) {
        try {
            opened_.push_back(getcnt(session_, server, database));
            return int(opened_.size()) + 1;
        } catch (const StoreError&) {
            return -1;
        }
    }

    WorkTable run(const Sql& sql) {
        begin(current);
        return dynamic_cast<OdbcConnection&>(store(current).connection()).run(sql);
    }

    /// Going back to automatic commits rolls back what was not committed.
    void setManual(int handle, bool manual) {
        if (!manual)
            return void(manual_.erase(handle));
        manual_.try_emplace(handle);
        begin(handle);
    }

    void commit(int handle) {
        if (const auto found = manual_.find(handle); found != manual_.end() && found->second)
            std::exchange(found->second, nullptr)->commit();
    }

private:
    Store& store(int handle) {
        if (handle < 1 || handle > std::ssize(opened_) + 1)
            throw StoreError(StoreError::Reason::unreachable, QString("沒有通道 %1").arg(handle));
        return handle == 1 ? session_.onServer().store : opened_[handle - 2];
    }

    void begin(int handle) {
        if (const auto found = manual_.find(handle); found != manual_.end() && !found->second)
            found->second = std::make_unique<Transaction>(store(handle));
    }

    Session& session_;
    std::deque<Store> opened_;
    std::map<int, std::unique_ptr<Transaction>> manual_;
};

/// The arguments are the keys, the table, the key columns, the select list and the result column.
/// A blank stands for "not found", and null for a server that did not answer.
Value lookUp(Session& session, Handles& handles, const Arguments& given, size_t keyCount) {
    if (argument(given, 0).isNull())
        return " ";
    const auto name = [&](size_t index) { return argument(given, keyCount + index).toText().trimmed().toStdString(); };
    Sql sql{"SELECT " + name(keyCount + 1) + " FROM " + name(0)};
    for (size_t index = 0; index < keyCount; ++index) {
        const Value key = argument(given, index);
        sql << (index == 0 ? " WHERE " : " AND ") << name(index + 1) << " = ";
        sql.bind(key.is<Decimal>() && keyCount == 2 ? Value(key.toDecimal().rounded(4)) : key.toText());
    }
    const auto answer = askServer(session, [&]() -> Value {
        const WorkTable rows = handles.run(sql);
        const int index = rows.shape()->find(Name(name(keyCount + 2)));
        if (index < 0)
            return {};
        // A null answer is the empty value of its column, not a server that failed to answer.
        const Value blank = rows.shape()->blanks()[index];
        const Value found = rows.empty() || rows[0].at(index).isNull() ? blank : rows[0].at(index);
        return found == "" ? " " : found;
    });
    return answer.value_or(Value());
}

/// sqlrun(statement, a value for each "?" …, the name of the array that takes the result).
bool sqlrun(Script& script, Session& session, Handles& handles, const Arguments& given) {
    const QString statement = argument(given, 0).toText();
    static const QRegularExpression literal("'[^']*'");
    const size_t count = QString(statement).remove(literal).count(u'?');
    Sql sql{statement.toStdString()};
    for (size_t index = 1; index <= count; ++index)
        sql.parameters.push_back(argument(given, index));
    try {
        const QString result = argument(given, count + 1).toText();
        script.bindRows(result.isEmpty() ? "sqlresult" : result, handles.run(sql));
        return true;
    } catch (const StoreError& failure) {
        session.prompter.stop(
            session.inLanguage("通道無法建立,請重新進入", "Connection can not be established, please re-enter the") +
            "\n" + failure.detail);
        return false;
    }
}

int reported(Session& session, const std::function<void()>& step) {
    try {
        step();
        return 1;
    } catch (const StoreError& failure) {
        session.prompter.stop(failure.message());
        return -1;
    }
}

} // namespace

void bindServer(Script& script, Session& session) {
    const auto handles = std::make_shared<Handles>(session);
    script.bindProperty(
        "_xconnectionid", [handles] { return handles->current; },
        [handles](const Value& handle) { handles->current = handle.to<int>(); });
    offer<QString, QString>(script, "getcnt", std::bind_front(&Handles::open, handles));
    offer<int, int>(script, "sqlsettrans", [handles, &session](int handle, int mode) {
        return reported(session, [&] { handles->setManual(handle, mode == 2); });
    });
    offer<int>(script, "sqlsetcomi",
               [handles, &session](int handle) { return reported(session, [&] { handles->commit(handle); }); });
    script.bindFunction("sqlrun",
                        [&, handles](const Arguments& given) { return sqlrun(script, session, *handles, given); });
    for (size_t keyCount = 0; const char* name : {"getsqlname", "get2sqlname", "get3sqlname"})
        script.bindFunction(name, [&session, handles, keys = ++keyCount](const Arguments& given) {
            return lookUp(session, *handles, given, keys);
        });
    offer<QString, QString>(script, "savesqlmark", std::bind_front(savesqlmark, std::ref(session)));
    offer<QString>(script, "getsqlmark", std::bind_front(getsqlmark, std::ref(session)));
    offer<QString>(script, "GetSQLServersList", [&](const QString& array) {
        const Waiting waiting(session.prompter, "尋找可用的 SQL 伺服器 ... 請稍待");
        const QStringList names = visibleServers();
        script.bindList(array,
                        names.isEmpty() ? std::vector<Value>{""} : std::vector<Value>(names.begin(), names.end()));
        return true;
    });
}

} // namespace qnvex
