// What the receivables work out in the large firm: the statement of the busiest customer over a year, and the aging of
// what every customer owes, each against bare SQLite reading the same slips.

#include "desk.h"
#include "firms.h"
#include "measure.h"

#include "core/calendar/accounts_month.h"
#include "core/output/layout_run.h"
#include "framework/kinds/report_form.h"
#include "schema/tables/outp.h"
#include "trade/amounts/totals.h"
#include "trade/settlement/ledger.h"
#include "trade/settlement/statement.h"

#include <sqlite3.h>

#include <cmath>
#include <cstring>
#include <thread>
#include <unordered_map>

namespace qnvex::bench {
namespace {

/// The customer with the most slips before this month, which the measures that save slips of today leave as it is, so
/// that the statement is of one customer whether or not they ran first.
QString busiestCustomer(Firm& firm) {
    static const QString customer = [&] {
        QString found;
        const QByteArray first = firm.session().today().firstOfMonth().toIso().toUtf8();
        Bare(firm.bare(),
             "SELECT ctmno FROM outp WHERE tradedate < $1 GROUP BY ctmno ORDER BY count(*) DESC, ctmno LIMIT 1")
            .run({first.constData()}, [&](sqlite3_stmt* row) {
                found = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(row, 0)));
            });
        return found;
    }();
    return customer;
}

/// The twelve accounts months up to last month's.
std::pair<QString, QString> lastYear(Firm& firm) {
    Session& session = firm.session();
    const Date first = session.today().firstOfMonth();
    return {accountsMonth(session, first.addMonths(-12)), accountsMonth(session, first.addDays(-1))};
}

/// As the mailed statement of a range of months gathers it for its default layout.
void workingOutStatement(benchmark::State& state) {
    Firm& firm = Firm::large();
    const auto [first, last] = lastYear(firm);
    const trade::StatementOf of{.partner = busiestCustomer(firm),
                                .firstMonth = first,
                                .lastMonth = last,
                                .reads = namesReadBy(firm.session(), "rpctmde5")};
    eachRunTimed(state, [&] {
        benchmark::DoNotOptimize(trade::statementOf(firm.session(), trade::customerStatements(), {}, of));
    });
}

/// What a statement comes to, by which the floor's is checked against the program's.
struct StatementRead {
    double broughtForward = 0, unpaid = 0, openReturns = 0, amount = 0, tax = 0, settled = 0;
    int slips = 0, returns = 0;
    std::vector<std::string> listedSlips, listedReturns; // their numbers, in the order listed
};

/// What a bare program does for the statement, in one read transaction: every slip of the customer up to the last
/// month as the customer's index finds them, with the columns that the statement reckons with, each slip's figures
/// added up at its rate and the id kept of each of the year's slips still owed on; every return up to the month, with
/// those columns and the rest of what the default layout prints of it (its date, number and invoice), in the order
/// listed; then the rest of what that layout prints of each slip kept (its date, number and invoice), found by its id,
/// in the order listed. What the layout prints of a listed document's figures and month is kept as it was reckoned
/// with. Texts are compared as bytes, which orders these numbers as Big5 does.
class StatementBarely {
public:
    explicit StatementBarely(const BareFile& file)
        : slips_(file, R"(
            SELECT monthsec, tamount, moneypay, discount, amount, tax, exrate, taxmark, curtype, _id FROM outp
            WHERE ctmno = $1 AND monthsec <= $2)"),
          returns_(file, R"(
            SELECT monthsec, tamount, moneypay, discount, amount, tax, exrate, taxmark, curtype, paymark, tradedate,
                   tradeno, recpno FROM outback WHERE ctmno = $1 AND monthsec <= $2 ORDER BY tradedate, tradeno)"),
          listedSlip_(file, "SELECT tradedate, tradeno, recpno FROM outp WHERE _id = $1"), begin_(file, "BEGIN"),
          commit_(file, "COMMIT") {
        Firm& firm = Firm::large();
        const auto [first, last] = lastYear(firm);
        customer_ = busiestCustomer(firm).toUtf8();
        from_ = first.toUtf8();
        to_ = last.toUtf8();
    }

    StatementRead operator()() const {
        // What the layout prints of a listed document: its month, its total, received, discount, amount and tax as
        // the reckoning read them, and its rate.
        struct Listed {
            std::string month;
            double figures[6] = {};
            std::string date, number, invoice;
        };
        const auto listed = [](sqlite3_stmt* row, double rate) {
            Listed document{.month = textOf(row, 0)};
            for (int column = 1; column <= 5; ++column)
                document.figures[column - 1] = sqlite3_column_double(row, column);
            document.figures[5] = rate;
            return document;
        };
        StatementRead figures;
        std::vector<std::pair<int, Listed>> owedOn; // by their ids
        std::vector<Listed> listedSlips, listedReturns;
        // A document's rate, and its columns that the statement reckons with but does not add up here (the tax mark
        // and the currency, which decide how its figures are taken).
        const auto rateOf = [](sqlite3_stmt* row) {
            benchmark::DoNotOptimize(sqlite3_column_int(row, 7));
            benchmark::DoNotOptimize(sqlite3_column_text(row, 8));
            return sqlite3_column_double(row, 6) == 0 ? 1 : sqlite3_column_double(row, 6);
        };
        const auto earlier = [&](sqlite3_stmt* row) {
            return std::strcmp(reinterpret_cast<const char*>(sqlite3_column_text(row, 0)), from_.constData()) < 0;
        };
        // A slip or an open return of the months in their totals, the return negative.
        const auto total = [&](sqlite3_stmt* row, double rate, int sign) {
            figures.amount += sign * sqlite3_column_double(row, 4) * rate;
            figures.tax += sign * sqlite3_column_double(row, 5) * rate;
            figures.settled += (sqlite3_column_double(row, 2) + sqlite3_column_double(row, 3)) * rate;
        };
        begin_.run();
        slips_.run({customer_.constData(), to_.constData()}, [&](sqlite3_stmt* row) {
            const double rate = rateOf(row);
            const double owed =
                sqlite3_column_double(row, 1) - sqlite3_column_double(row, 2) - sqlite3_column_double(row, 3);
            if (earlier(row)) {
                figures.broughtForward += owed * rate;
                return;
            }
            ++figures.slips;
            total(row, rate, 1);
            if (owed != 0) {
                figures.unpaid += owed * rate;
                owedOn.emplace_back(sqlite3_column_int(row, 9), listed(row, rate));
            }
        });
        // A return not yet offset takes its total off what is owed.
        returns_.run({customer_.constData(), to_.constData()}, [&](sqlite3_stmt* row) {
            const double rate = rateOf(row);
            const bool open = sqlite3_column_int(row, 9) == 1;
            if (earlier(row)) {
                if (open)
                    figures.broughtForward -= sqlite3_column_double(row, 1) * rate;
                return;
            }
            ++figures.returns;
            if (open) {
                total(row, rate, -1);
                figures.openReturns += sqlite3_column_double(row, 1) * rate;
                Listed& document = listedReturns.emplace_back(listed(row, rate));
                document.date = textOf(row, 10);
                document.number = textOf(row, 11);
                document.invoice = textOf(row, 12);
            }
        });
        for (auto& [id, document] : owedOn)
            listedSlip_.run({id}, [&](sqlite3_stmt* row) {
                document.date = textOf(row, 0);
                document.number = textOf(row, 1);
                document.invoice = textOf(row, 2);
                listedSlips.push_back(std::move(document));
            });
        std::ranges::stable_sort(listedSlips, {},
                                 [](const Listed& document) { return std::tie(document.date, document.number); });
        commit_.run();
        for (const auto& [listed, numbers] :
             {std::pair(&listedSlips, &figures.listedSlips), std::pair(&listedReturns, &figures.listedReturns)})
            for (const Listed& document : *listed)
                numbers->push_back(document.number);
        return figures;
    }

private:
    Bare slips_, returns_, listedSlip_, begin_, commit_;
    QByteArray customer_, from_, to_;
};

/// Figure by figure and document by document, against the program's statement.
void expectTheProgramsStatement(const StatementRead& floor, const trade::Statement& program) {
    const trade::StatementFigures& figures = program.figures;
    const auto differs = [](double a, const Decimal& b) { return std::abs(a - b.toDouble()) >= 0.005; };
    const std::pair<const char*, std::pair<double, Decimal>> sums[] = {
        {"brought forward", {floor.broughtForward, figures.broughtForward}},
        {"unpaid", {floor.unpaid, figures.unpaid}},
        {"open returns", {floor.openReturns, figures.openReturns}},
        {"amount", {floor.amount, figures.amount}},
        {"tax", {floor.tax, figures.tax}},
        {"settled", {floor.settled, figures.settled}},
    };
    for (const auto& [name, sum] : sums)
        if (differs(sum.first, sum.second))
            throw Error(QString("the statement: bare SQLite has %1 %2, the program %3")
                            .arg(sum.first, 0, 'f', 2)
                            .arg(name, sum.second.toString()));
    if (floor.slips != figures.slipCount || floor.returns != figures.returnCount)
        throw Error(QString("the statement: bare SQLite counts %1 slips and %2 returns, the program %3 and %4")
                        .arg(floor.slips)
                        .arg(floor.returns)
                        .arg(figures.slipCount)
                        .arg(figures.returnCount));
    for (const auto& [numbers, listed] :
         {std::pair(&floor.listedSlips, &program.slips), std::pair(&floor.listedReturns, &program.returns)}) {
        QStringList mine, its;
        for (const std::string& number : *numbers)
            mine.push_back(QString::fromStdString(number));
        for (const Row& row : *listed)
            its.push_back(row.value("tradeno").toText());
        if (mine != its)
            throw Error(
                QString("the statement: bare SQLite lists %1, the program %2").arg(mine.join(' '), its.join(' ')));
    }
}

void readingStatementBarely(benchmark::State& state) {
    static const bool checked = [] {
        Firm& firm = Firm::large();
        const auto [first, last] = lastYear(firm);
        const trade::Statement program = trade::statementOf(firm.session(), trade::customerStatements(), {},
                                                            {.partner = busiestCustomer(firm),
                                                             .firstMonth = first,
                                                             .lastMonth = last,
                                                             .reads = namesReadBy(firm.session(), "rpctmde5")});
        expectTheProgramsStatement(StatementBarely(firm.bareInPlace())(), program);
        return true;
    }();
    benchmark::DoNotOptimize(checked);
    // Of the firm's file as it stands, as the program reads it: other measures save slips of the customer.
    const StatementBarely statement(Firm::large().bareInPlace());
    eachRunTimed(state, [&] { benchmark::DoNotOptimize(statement()); });
}

/// The aging's layout of a row for each customer.
constexpr int agingTotals = 2;

/// The totals of every customer at today, as its preview would gather them.
void runningAging(benchmark::State& state) {
    Desk desk(Firm::large(), "poutday");
    desk.form().set(integerColumn("ktype"), agingTotals);
    auto& report = dynamic_cast<ReportForm&>(desk.form());
    for (auto _ : state)
        benchmark::DoNotOptimize(report.gather(ReportForm::Gathering::forLayout));
}

/// What each customer owes at today, by the report's seven buckets of 30 days, and in all.
struct Owes {
    double buckets[7] = {};
    double total = 0;
};
using Aging = std::unordered_map<std::string, Owes>;

/// What the aging of every customer at today works out, as the best bare program would: the write-offs dated after
/// today, which open again what they settled, read once into a hash; then every slip up to today, in the file's order
/// in as many stretches of its ids at once as the program reads them in, each on a plain connection and a thread of its
/// own, its open amount taken to home currency at its rate and rounded as the program rounds it, and added into its
/// customer's bucket by its date, each bounded by the date that begins it, in a hash of the thread's; the threads' sums
/// are then added together, and the customers who owe nothing left out.
class AgingBarely {
public:
    explicit AgingBarely(const BareFile& file) : file_(file) {
        Session& session = Firm::large().session();
        const Date today = session.today();
        today_ = today.toIso().toUtf8();
        for (int bucket = 1; bucket <= 6; ++bucket)
            starts_.push_back(today.addDays(-30 * bucket).toIso().toStdString());
        scale_ = std::pow(10.0, trade::amountDecimals(session, trade::receivables().decimals, Row()));
        for (int thread = 0; thread < stretchesAtOnce(); ++thread)
            readers_.push_back(file.reader());
    }

    Aging operator()() const {
        // What each reopened slip had been paid, the allowance included.
        std::unordered_map<std::string, double> undone;
        Bare(file_, "SELECT t.tradeno, t.tpay FROM cashtra t JOIN cashin c ON c.cashino = t.cashino "
                    "WHERE c.datadate > ?1")
            .run({today_.constData()},
                 [&](sqlite3_stmt* row) { undone[textOf(row, 0)] += sqlite3_column_double(row, 1); });
        sqlite3_int64 first = 0, last = -1;
        Bare(file_, "SELECT min(_id), max(_id) FROM outp").run({}, [&](sqlite3_stmt* row) {
            if (sqlite3_column_type(row, 0) != SQLITE_NULL) {
                first = sqlite3_column_int64(row, 0);
                last = sqlite3_column_int64(row, 1);
            }
        });
        std::vector<Aging> shares(readers_.size());
        const sqlite3_int64 each = (last - first) / sqlite3_int64(shares.size()) + 1;
        const auto stretch = [&](size_t thread) {
            sqlite3* reader = readers_[thread].get();
            sqlite3_stmt* slips = nullptr;
            if (sqlite3_prepare_v2(reader,
                                   "SELECT ctmno, tradedate, tradeno, tamount - moneypay - discount, exrate FROM outp "
                                   "WHERE _id BETWEEN ?1 AND ?2 AND +tradedate <= ?3",
                                   -1, &slips, nullptr) != SQLITE_OK)
                throw Error(QString("bare SQLite: ") + sqlite3_errmsg(reader));
            const std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt*)> owned(slips, sqlite3_finalize);
            sqlite3_bind_int64(slips, 1, first + each * sqlite3_int64(thread));
            sqlite3_bind_int64(slips, 2, first + each * sqlite3_int64(thread) + each - 1);
            sqlite3_bind_text(slips, 3, today_.constData(), -1, SQLITE_STATIC);
            Aging& mine = shares[thread];
            std::string customer;
            Owes* owes = nullptr;
            while (sqlite3_step(slips) == SQLITE_ROW) {
                double open = sqlite3_column_double(slips, 3);
                if (!undone.empty())
                    if (const auto found = undone.find(textOf(slips, 2)); found != undone.end())
                        open += found->second;
                const double rate = sqlite3_column_double(slips, 4);
                open = std::round(open * (rate == 0 ? 1 : rate) * scale_) / scale_;
                const auto view = [&](int column) {
                    return std::string_view(reinterpret_cast<const char*>(sqlite3_column_text(slips, column)),
                                            size_t(sqlite3_column_bytes(slips, column)));
                };
                // A customer's slips often follow each other.
                if (!owes || customer != view(0)) {
                    customer = view(0);
                    owes = &mine[customer];
                }
                const std::string_view date = view(1);
                size_t bucket = 0;
                while (bucket < starts_.size() && date < starts_[bucket])
                    ++bucket;
                owes->buckets[bucket] += open;
                owes->total += open;
            }
        };
        onThreads(int(shares.size()), stretch);
        Aging& all = shares.front();
        for (size_t share = 1; share < shares.size(); ++share)
            for (const auto& [customer, owes] : shares[share]) {
                Owes& sum = all[customer];
                for (size_t bucket = 0; bucket < std::size(sum.buckets); ++bucket)
                    sum.buckets[bucket] += owes.buckets[bucket];
                sum.total += owes.total;
            }
        std::erase_if(all, [](const auto& owed) { return std::abs(owed.second.total) < 0.0005; });
        return std::move(all);
    }

private:
    const BareFile& file_;
    QByteArray today_;
    /// The first day of each bucket after the first, the latest first.
    std::vector<std::string> starts_;
    double scale_ = 1;
    std::vector<BareConnection> readers_;
};

/// Customer by customer and bucket by bucket, against what the program gathers for the layout.
void expectTheProgramsAging(const Aging& floor, const WorkTable& program) {
    const auto differs = [](double a, double b) { return std::abs(a - b) >= 0.0005; };
    for (const Row& row : program) {
        const std::string customer = row.value("ctmno").toText().toStdString();
        const auto found = floor.find(customer);
        const Owes owes = found == floor.end() ? Owes() : found->second;
        for (int bucket = 0; bucket < 7; ++bucket)
            if (const double owed = row.value(QString("amount%1").arg(bucket + 1)).toDecimal().toDouble();
                differs(owes.buckets[bucket], owed))
                throw Error(QString("the aging: bare SQLite has %1 owed by %2 in bucket %3, the program %4")
                                .arg(owes.buckets[bucket])
                                .arg(QString::fromStdString(customer))
                                .arg(bucket + 1)
                                .arg(owed));
    }
    if (size_t(program.size()) != floor.size())
        throw Error(QString("the aging: bare SQLite has %1 customers who owe, the program %2")
                        .arg(floor.size())
                        .arg(program.size()));
}

void readingAgingBarely(benchmark::State& state) {
    static const bool checked = [] {
        Desk desk(Firm::large(), "poutday");
        desk.form().set(integerColumn("ktype"), agingTotals);
        const WorkTable program = dynamic_cast<ReportForm&>(desk.form()).gather(ReportForm::Gathering::forLayout).rows;
        // Of a copy of the file as it stands now: other measures save slips after the floor's copy is made.
        const BareFile now(Firm::large().session().store, Firm::large().storeFile());
        expectTheProgramsAging(AgingBarely(now)(), program);
        return true;
    }();
    benchmark::DoNotOptimize(checked);
    const AgingBarely aging(Firm::large().bare());
    const Bare begin(Firm::large().bare(), "BEGIN"), commit(Firm::large().bare(), "COMMIT");
    for (auto _ : state) {
        begin.run();
        benchmark::DoNotOptimize(aging());
        commit.run();
    }
}

constexpr int few = 5;

const Measure measures[] = {
    {"work out the busiest customer's statement of a year against bare SQLite reading its documents and what the "
     "default layout prints of those listed",
     1.5, workingOutStatement, readingStatementBarely, 15, Measure::Repetition::medianOfRuns},
    {"run the aging of every customer against a bare program reading the same slips", 3, runningAging,
     readingAgingBarely, few},
};

} // namespace
} // namespace qnvex::bench
