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

/// Every slip and return of the customer up to the last month, with the figures that the statement adds up, in the
/// order that it lists them; and of the documents of the year that it lists, the slips still owed on and the returns
/// not yet offset, what the default layout prints of them (their date, number, invoice, tax and total). All are read
/// at one moment.
void readingStatementBarely(benchmark::State& state) {
    Firm& firm = Firm::large();
    const auto [first, last] = lastYear(firm);
    const QByteArray customer = busiestCustomer(firm).toUtf8(), from = first.toUtf8(), to = last.toUtf8();
    const Bare documents(firm.bare(), R"(
        SELECT tradeno, tradedate, monthsec, tamount, moneypay, discount, amount, tax, exrate, taxmark, dtgno, recpno,
               curtype, 0 FROM outp WHERE ctmno = $1 AND monthsec <= $2
        UNION ALL
        SELECT tradeno, tradedate, monthsec, tamount, moneypay, discount, amount, tax, exrate, taxmark, dtgno, recpno,
               curtype, paymark FROM outback WHERE ctmno = $1 AND monthsec <= $2
        ORDER BY 2, 1)");
    const Bare listedSlips(firm.bare(), R"(
        SELECT tradedate, tradeno, recpno, tax, tamount FROM outp
        WHERE ctmno = $1 AND monthsec BETWEEN $2 AND $3 AND tamount - moneypay - discount <> 0
        ORDER BY tradedate, tradeno)");
    const Bare listedReturns(firm.bare(), R"(
        SELECT tradedate, tradeno, recpno, tax, tamount FROM outback
        WHERE ctmno = $1 AND monthsec BETWEEN $2 AND $3 AND paymark = 1 ORDER BY tradedate, tradeno)");
    const Bare begin(firm.bare(), "BEGIN"), commit(firm.bare(), "COMMIT");
    for (auto _ : state) {
        begin.run();
        documents.run({customer.constData(), to.constData()});
        listedSlips.run({customer.constData(), from.constData(), to.constData()});
        listedReturns.run({customer.constData(), from.constData(), to.constData()});
        commit.run();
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
