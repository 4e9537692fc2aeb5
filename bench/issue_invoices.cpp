// Issuing the invoices of a day's sales slips through the real run, against bare SQLite writing the same numbers.

#include "desk.h"
#include "firms.h"
#include "measure.h"

#include "invoices/issue/run.h"
#include "schema/tables/company.h"
#include "schema/tables/id_recp.h"
#include "schema/tables/outp.h"
#include "schema/tables/recpseq.h"

#include <sqlite3.h>

namespace qnvex::bench {
namespace {

constexpr const char* book = "BENCH";
constexpr const char* letters = "BN";

/// Yesterday's slips, the last full day of the sample firm's sales.
struct Day {
    QString firstSlip, lastSlip;
    /// Those that take a number: all but the zero-rate ones.
    QStringList numbered;
};

/// The sample firm keeps no invoices: a company that prints them in the first format, and a combined book of its
/// months, the first time.
Day prepare(Firm& firm) {
    Session& session = firm.session();
    Store& store = session.store;
    const Date day = session.today().addDays(-1);
    if (!store.any(from(company::table).where(company::titleno == "01")))
        store.insert(company::table, Row(company::table)
                                         .set(company::titleno, "01")
                                         .set(company::titlename, "青禾食品貿易有限公司")
                                         .set(company::chkrpno, 1)
                                         .set(company::recpform, 1));
    if (!trade::invoices::bookOf(store, book)) {
        const QString month = trade::invoices::monthOf(day, session.dateStyle());
        store.insert(recpseq::table, Row(recpseq::table)
                                         .set(recpseq::tradeno, book)
                                         .set(recpseq::titleno, "01")
                                         .set(recpseq::brecpmoth, month)
                                         .set(recpseq::erecpmoth, month)
                                         .set(recpseq::rfixmark, 1)
                                         .set(recpseq::rphead3, letters)
                                         .set(recpseq::init3, "00000001")
                                         .set(recpseq::final3, "99999999"));
    }
    Day slips;
    for (const Row& slip : store.fetch(from(outp::table)
                                           .select({outp::tradeno, outp::taxmark})
                                           .where(outp::tradedate == day)
                                           .orderBy({outp::tradeno}))) {
        if (slips.firstSlip.isEmpty())
            slips.firstSlip = slip[outp::tradeno];
        slips.lastSlip = slip[outp::tradeno];
        if (slip[outp::taxmark] != 3)
            slips.numbered << slip[outp::tradeno];
    }
    if (slips.numbered.isEmpty())
        throw Error("no slip of yesterday takes an invoice");
    return slips;
}

/// The numbers that the book gives the day's slips, in order.
QString numberOf(int serial) {
    return letters + zeroFilled(serial, 8);
}

void issuing(benchmark::State& state) {
    Firm& firm = Firm::large();
    const Day day = prepare(firm);
    Store& store = firm.session().store;
    const invoices::IssueRequest request{.book = book, .firstSlip = day.firstSlip, .lastSlip = day.lastSlip};
    for (auto _ : state) {
        untimed(state, [&] {
            Transaction transaction(store);
            store.update(outp::table, {{outp::recpno, QString()}}, between(outp::tradeno, day.firstSlip, day.lastSlip));
            store.remove(id_recp::table, between(id_recp::tradeno, day.firstSlip, day.lastSlip));
            store.update(recpseq::table, {{recpseq::nowcount3, QString()}, {recpseq::rpdate3, Date()}},
                         recpseq::tradeno == book);
            transaction.commit();
        });
        const invoices::IssueOutcome outcome = invoices::issueInvoices(firm.session(), request, {});
        if (outcome.issued.size() != size_t(day.numbered.size()))
            throw Error(QString("%1 invoices issued of %2").arg(outcome.issued.size()).arg(day.numbered.size()));
    }
}

/// Each slip's number in a transaction of its own, as the run commits them: the book's counter and date, the register
/// and the slip.
void byBareStatements(benchmark::State& state) {
    Firm& firm = Firm::large();
    const Day day = prepare(firm);
    static const BareFile file(firm.session().store, firm.storeFile());
    const Bare begin(file, "BEGIN IMMEDIATE"), commit(file, "COMMIT");
    const Bare counter(file, "UPDATE recpseq SET nowcount3 = $1, rpdate3 = $2 WHERE tradeno = $3");
    const Bare registered(file, "INSERT INTO id_recp (recpno, tradeno, datadate, dbuser) VALUES ($1, $2, $3, $4)");
    const Bare given(file, "UPDATE outp SET recpno = $1 WHERE tradeno = $2");
    const Bare slipsCleared(file, "UPDATE outp SET recpno = '' WHERE tradeno BETWEEN $1 AND $2");
    const Bare registerCleared(file, "DELETE FROM id_recp WHERE tradeno BETWEEN $1 AND $2");
    const QByteArray first = day.firstSlip.toUtf8(), last = day.lastSlip.toUtf8();
    const QByteArray date = (firm.session().today().addDays(-1)).toIso().toUtf8();
    const QByteArray today = firm.session().today().toIso().toUtf8();
    const QByteArray user = firm.session().user.code.toUtf8();
    std::vector<std::pair<QByteArray, QByteArray>> numbers; // the slip's and the counter's
    for (int serial = 1; serial <= day.numbered.size(); ++serial)
        numbers.emplace_back(numberOf(serial).toUtf8(), zeroFilled(serial, 8).toUtf8());
    for (auto _ : state) {
        untimed(state, [&] {
            begin.run();
            slipsCleared.run({first.constData(), last.constData()});
            registerCleared.run({first.constData(), last.constData()});
            commit.run();
        });
        for (qsizetype index = 0; index < day.numbered.size(); ++index) {
            const QByteArray slip = day.numbered[index].toUtf8();
            const auto& [number, digits] = numbers[size_t(index)];
            begin.run();
            counter.run({digits.constData(), date.constData(), book});
            registered.run({number.constData(), slip.constData(), today.constData(), user.constData()});
            given.run({number.constData(), slip.constData()});
            commit.run();
        }
    }
    int numbered = 0;
    Bare(file, "SELECT count(*) FROM outp WHERE tradeno BETWEEN $1 AND $2 AND recpno <> ''")
        .run({first.constData(), last.constData()}, [&](sqlite3_stmt* row) { numbered = sqlite3_column_int(row, 0); });
    if (numbered != day.numbered.size())
        throw Error(QString("the floor numbered %1 slips of %2").arg(numbered).arg(day.numbered.size()));
}

constexpr int few = 5;

const Measure measure("issue the invoices of a day's slips against bare SQLite writing the same numbers", 3, issuing,
                      byBareStatements, few);

} // namespace
} // namespace qnvex::bench
