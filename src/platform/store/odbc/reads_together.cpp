// Reads that go to the server together in one round trip, after the writes held: those asked together now, and those
// asked ahead of the steps that will ask them, whose answers are kept until a write names their tables.

#include "platform/store/odbc/dialect.h"
#include "platform/store/odbc/odbc_connection.h"
#include "platform/store/odbc/rows.h"

#include <QSqlError>
#include <QSqlQuery>

#include <algorithm>

namespace qnvex {

void OdbcConnection::queryTogether(std::span<const Sql> reads, const PlacedCellVisitor& visit) {
    // Those asked ahead are answered already; the others go together.
    std::vector<std::optional<Answer>> answers;
    std::vector<Sql> unanswered;
    for (const Sql& read : reads) {
        answers.push_back(answeredAhead(read));
        if (!answers.back())
            unanswered.push_back(read);
    }
    if (reads.size() == 1 && !answers[0]) {
        Connection::queryTogether(reads, visit);
        return;
    }
    std::vector<Answer> asked = unanswered.empty() ? std::vector<Answer>() : answersTogether(unanswered);
    for (size_t read = 0, next = 0; read < reads.size(); ++read) {
        const Answer& rows = answers[read] ? *answers[read] : asked[next++];
        for (const std::vector<Value>& row : rows)
            visit(read, ValueCells(row));
    }
}

std::vector<OdbcConnection::Answer> OdbcConnection::answersTogether(std::span<const Sql> reads) {
    // One statement of them all, each as it would go alone, whose results come one after another.
    Sql together;
    for (const Sql& read : reads) {
        const Sql asked = translated(dialect_, read);
        const std::string name = readPreparedAs(asked);
        together << (together.text.empty() ? "" : ";\n") << (name.empty() ? asked : executing(name, asked));
    }
    // Past the results of the writes held, at the first read's.
    QSqlQuery& result = send(together);
    std::vector<Answer> answers;
    QSqlError error;
    for (size_t read = 0; read < reads.size() && !error.isValid(); ++read) {
        if (read > 0 && !result.nextResult()) {
            error = result.lastError();
            break;
        }
        answers.push_back(rowsOf(result, error));
        traffic_.rows += qint64(answers.back().size());
        if (!error.isValid())
            error = result.lastError();
    }
    result.clear();
    if (error.isValid())
        fail(error);
    return answers;
}

namespace {

/// The tables that a statement names, as `Sql << TableDef` writes them: after the mark of their database, quoted.
std::vector<std::string> tablesNamed(std::string_view statement) {
    static constexpr std::string_view marked = "*/\"";
    std::vector<std::string> tables;
    for (size_t at = statement.find(marked); at != std::string_view::npos; at = statement.find(marked, at)) {
        at += marked.size();
        const size_t end = statement.find('"', at);
        if (end == std::string_view::npos)
            break;
        tables.emplace_back(statement.substr(at, end - at));
        at = end;
    }
    return tables;
}

} // namespace

void OdbcConnection::askAhead(std::span<const Sql> reads) {
    if (reads.empty())
        return;
    std::vector<Answer> answers = answersTogether(reads);
    for (size_t read = 0; read < reads.size(); ++read)
        ahead_.push_back({reads[read], tablesNamed(reads[read].text), std::move(answers[read])});
}

void OdbcConnection::forgetAhead() {
    ahead_.clear();
}

std::optional<OdbcConnection::Answer> OdbcConnection::answeredAhead(const Sql& read) const {
    for (const Answered& answered : ahead_)
        if (answered.read.text == read.text && answered.read.parameters == read.parameters)
            return answered.rows;
    return std::nullopt;
}

void OdbcConnection::forgetAheadOf(std::string_view write) {
    if (ahead_.empty())
        return;
    const std::vector<std::string> written = tablesNamed(write);
    if (written.empty()) {
        ahead_.clear();
        return;
    }
    std::erase_if(ahead_, [&](const Answered& answered) {
        return std::ranges::any_of(answered.tables, [&](const std::string& table) {
            return std::ranges::find(written, table) != written.end();
        });
    });
}

} // namespace qnvex
