// What the receivables work out in the large firm: the statement of the busiest customer over a year, and the aging of
// what every customer owes, each against bare SQLite reading the same slips.

#include "desk.h"
#include "firms.h"
#include "measure.h"

#include "core/calendar/accounts_month.h"
#include "core/output/layout_run.h"
#include "framework/kinds/report_form.h"
#include "schema/tables/outp.h"
#include "trade/settlement/statement.h"

#include <sqlite3.h>

#include <cstring>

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
    for (auto _ : state)
        benchmark::DoNotOptimize(trade::statementOf(firm.session(), trade::customerStatements(), {}, of));
}

/// What a bare program does for the statement, in one read transaction: every slip of the customer up to the last
/// month as the customer's index finds them, with the columns that the statement reckons with, each slip's figures
/// added up at its rate and the id kept of each of the year's slips still owed on; every return up to the month, with
/// those columns and what the default layout prints of it (its date, number and invoice), in the order listed; then
/// what that layout prints of each slip kept (its date, number, invoice, tax and total), found by its id, in the order
/// listed. Texts are compared as bytes, which orders these numbers as Big5 does.
void readingStatementBarely(benchmark::State& state) {
    Firm& firm = Firm::large();
    const auto [first, last] = lastYear(firm);
    const QByteArray customer = busiestCustomer(firm).toUtf8(), from = first.toUtf8(), to = last.toUtf8();
    const Bare slips(firm.bare(), R"(
        SELECT monthsec, tamount, moneypay, discount, amount, tax, exrate, taxmark, curtype, _id FROM outp
        WHERE ctmno = $1 AND monthsec <= $2)");
    const Bare returns(firm.bare(), R"(
        SELECT monthsec, tamount, moneypay, discount, amount, tax, exrate, taxmark, curtype, paymark, tradedate,
               tradeno, recpno FROM outback WHERE ctmno = $1 AND monthsec <= $2 ORDER BY tradedate, tradeno)");
    const Bare listedSlip(firm.bare(), "SELECT tradedate, tradeno, recpno, tax, tamount FROM outp WHERE _id = $1");
    const Bare begin(firm.bare(), "BEGIN"), commit(firm.bare(), "COMMIT");
    struct Listed {
        std::string date, number, invoice;
        double tax = 0, total = 0;
    };
    for (auto _ : state) {
        struct {
            double broughtForward = 0, unpaid = 0, openReturns = 0, amount = 0, tax = 0, settled = 0;
            int count = 0;
        } figures;
        std::vector<int> owedOn;
        std::vector<Listed> listedSlips, listedReturns;
        // A slip or a return, negative.
        const auto reckon = [&](sqlite3_stmt* row, int sign) {
            const double rate = sqlite3_column_double(row, 6) == 0 ? 1 : sqlite3_column_double(row, 6);
            const double paid = sqlite3_column_double(row, 2) + sqlite3_column_double(row, 3);
            const double owed = sqlite3_column_double(row, 1) - paid;
            benchmark::DoNotOptimize(sqlite3_column_int(row, 7));
            benchmark::DoNotOptimize(sqlite3_column_text(row, 8));
            if (std::strcmp(reinterpret_cast<const char*>(sqlite3_column_text(row, 0)), from.constData()) < 0) {
                figures.broughtForward += sign * owed * rate;
                return false;
            }
            ++figures.count;
            figures.amount += sign * sqlite3_column_double(row, 4) * rate;
            figures.tax += sign * sqlite3_column_double(row, 5) * rate;
            figures.settled += paid * rate;
            return true;
        };
        begin.run();
        slips.run({customer.constData(), to.constData()}, [&](sqlite3_stmt* row) {
            const double owed =
                sqlite3_column_double(row, 1) - sqlite3_column_double(row, 2) - sqlite3_column_double(row, 3);
            if (reckon(row, 1) && owed != 0) {
                figures.unpaid += owed * sqlite3_column_double(row, 6);
                owedOn.push_back(sqlite3_column_int(row, 9));
            }
        });
        returns.run({customer.constData(), to.constData()}, [&](sqlite3_stmt* row) {
            if (reckon(row, -1) && sqlite3_column_int(row, 9) == 1) {
                figures.openReturns += sqlite3_column_double(row, 1);
                listedReturns.push_back({textOf(row, 10), textOf(row, 11), textOf(row, 12)});
            }
        });
        for (const int id : owedOn)
            listedSlip.run({id}, [&](sqlite3_stmt* row) {
                listedSlips.push_back({textOf(row, 0), textOf(row, 1), textOf(row, 2), sqlite3_column_double(row, 3),
                                       sqlite3_column_double(row, 4)});
            });
        std::ranges::stable_sort(listedSlips, {},
                                 [](const Listed& document) { return std::tie(document.date, document.number); });
        commit.run();
        benchmark::DoNotOptimize(figures);
        benchmark::DoNotOptimize(listedSlips.data());
        benchmark::DoNotOptimize(listedReturns.data());
    }
}

/// The totals of every customer at today, as its preview would gather them.
void runningAging(benchmark::State& state) {
    Desk desk(Firm::large(), "poutday");
    constexpr int totals = 2;
    desk.form().set(integerColumn("ktype"), totals);
    auto& report = dynamic_cast<ReportForm&>(desk.form());
    for (auto _ : state)
        benchmark::DoNotOptimize(report.gather(ReportForm::Gathering::forLayout));
}

/// What each customer owes at today, by the report's seven buckets of 30 days, each bounded by the date that begins
/// it. Customer codes are compared as bytes, which orders them as Big5 does.
void readingAgingBarely(benchmark::State& state) {
    Firm& firm = Firm::large();
    QString buckets;
    for (int bucket = 1; bucket <= 6; ++bucket)
        buckets += QString("sum(CASE WHEN tradedate >= $%1 %2 THEN tamount - moneypay - discount END), ")
                       .arg(bucket + 1)
                       .arg(bucket == 1 ? QString() : QString("AND tradedate < $%1").arg(bucket));
    const Bare aging(firm.bare(), qPrintable(QString(R"(
        SELECT ctmno COLLATE BINARY AS customer, %1
               sum(CASE WHEN tradedate < $7 THEN tamount - moneypay - discount END),
               sum(tamount - moneypay - discount)
        FROM outp WHERE tradedate <= $1
        GROUP BY customer HAVING sum(tamount - moneypay - discount) <> 0 ORDER BY customer)")
                                                 .arg(buckets)));
    const Date today = firm.session().today();
    std::vector<QByteArray> dates{today.toIso().toUtf8()};
    for (int bucket = 1; bucket <= 6; ++bucket)
        dates.push_back(today.addDays(-30 * bucket).toIso().toUtf8());
    std::vector<std::variant<int, const char*>> values;
    for (const QByteArray& date : dates)
        values.emplace_back(date.constData());
    for (auto _ : state)
        aging.run(values);
}

constexpr int few = 5;

const Measure measures[] = {
    {"work out the busiest customer's statement of a year against bare SQLite reading its documents and what the "
     "default layout prints of those listed",
     1.5, workingOutStatement, readingStatementBarely},
    {"run the aging of every customer against one bare query over the slips", 3, runningAging, readingAgingBarely, few},
};

} // namespace
} // namespace qnvex::bench
