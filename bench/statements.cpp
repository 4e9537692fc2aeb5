// Working out a customer's statement of a month, against bare SQLite reading the same documents.

#include "firms.h"
#include "measure.h"

#include "core/calendar/accounts_month.h"
#include "core/output/layout_run.h"
#include "platform/values/text.h"
#include "trade/settlement/statement.h"

namespace qnvex::bench {
namespace {

/// The month before today's, whose slips the sample firm has billed.
QString lastMonth(Firm& firm) {
    return accountsMonth(firm.session(), firm.session().today().firstOfMonth().addDays(-1));
}

QString anyCustomer(int& turn) {
    return "C" + zeroFilled(++turn % 900 + 1, 5);
}

void workingOut(benchmark::State& state) {
    Firm& firm = Firm::large();
    const QString month = lastMonth(firm);
    const std::set<QString> printed = namesReadBy(firm.session(), "rpctmde3");
    int turn = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(trade::statementOf(
            firm.session(), trade::customerStatements(), {},
            {.partner = anyCustomer(turn), .firstMonth = month, .lastMonth = month, .reads = printed}));
}

/// Every slip and return of the customer up to the month, with the figures that the statement adds up, in the order
/// that it lists them.
void readingBarely(benchmark::State& state) {
    Firm& firm = Firm::large();
    const QByteArray month = lastMonth(firm).toUtf8();
    const char* columns = "tradeno, tradedate, monthsec, tamount, moneypay, discount, amount, tax, exrate, taxmark, "
                          "dtgno, recpno, curtype";
    const Bare slips(firm.bare(), qPrintable(QString("SELECT %1 FROM outp WHERE ctmno = $1 AND monthsec <= $2 "
                                                     "ORDER BY tradedate, tradeno")
                                                 .arg(columns)));
    const Bare returns(firm.bare(), qPrintable(QString("SELECT %1, paymark FROM outback WHERE ctmno = $1 AND "
                                                       "monthsec <= $2 ORDER BY tradedate, tradeno")
                                                   .arg(columns)));
    int turn = 0;
    for (auto _ : state) {
        const QByteArray customer = anyCustomer(turn).toUtf8();
        slips.run({customer.constData(), month.constData()});
        returns.run({customer.constData(), month.constData()});
    }
}

/// A figure: the statement reads what the month's statement prints of the slips that it lists, beside the thirteen
/// columns that it reckons with.
const Measure measure("work out a customer's statement of a month against bare SQLite reading its documents", 0,
                      workingOut, readingBarely);

} // namespace
} // namespace qnvex::bench
