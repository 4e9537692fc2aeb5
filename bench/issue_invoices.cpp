// Issuing the invoices of a day's and of a month's sales slips through the real run, against bare SQLite reading and
// writing what each invoice needs, in transactions of as many slips as the run commits at once; and a month's on the
// server, against the same reads and writes sent as bare statements over the store's own connection, with what the
// invoices print read beside it as the run reads it.

#include "desk.h"
#include "firms.h"
#include "measure.h"

#include "invoices/issue/run.h"
#include "platform/store/connection.h"
#include "schema/tables/company.h"
#include "schema/tables/id_recp.h"
#include "schema/tables/opitem.h"
#include "schema/tables/outp.h"
#include "schema/tables/recpseq.h"

#include <QScopeGuard>

#include <sqlite3.h>

#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <thread>

namespace qnvex::bench {
namespace {

/// A book of the sample firm's company, and the letters of its numbers.
struct Book {
    const char* code;
    const char* letters;
};
constexpr Book dayBook{"BENCH", "BN"}, monthBook{"BENCHM", "BM"};

/// The slips of some days of the sample firm's sales.
struct Period {
    QString firstSlip, lastSlip;
    /// The slips' numbers need not follow their dates: the first and last of a day may enclose the next day's.
    Date firstDate, lastDate;
    /// Those that take a number: all but the zero-rate ones.
    QStringList numbered;
};

/// Yesterday, the last full day of the sample firm's sales.
Date yesterday(Session& session) {
    return session.today().addDays(-1);
}

/// The last full month of its sales.
Date lastMonth(Session& session) {
    return session.today().firstOfMonth().addMonths(-1);
}

/// The sample firm keeps no invoices: a company that prints them in the first format, and a combined book of the
/// period's month, the first time. A book serves only the months it names: one for each.
Period prepare(Session& session, const Book& book, Date first, Date last) {
    Store& store = session.store;
    const Date day = first;
    Transaction transaction(store);
    if (!store.any(from(company::table).where(company::titleno == "01")))
        store.insert(company::table, Row(company::table)
                                         .set(company::titleno, "01")
                                         .set(company::titlename, "青禾食品貿易有限公司")
                                         .set(company::chkrpno, 1)
                                         .set(company::recpform, 1));
    if (!trade::invoices::bookOf(store, book.code)) {
        const QString month = trade::invoices::monthOf(day, session.dateStyle());
        store.insert(recpseq::table, Row(recpseq::table)
                                         .set(recpseq::tradeno, book.code)
                                         .set(recpseq::titleno, "01")
                                         .set(recpseq::brecpmoth, month)
                                         .set(recpseq::erecpmoth, month)
                                         .set(recpseq::rfixmark, 1)
                                         .set(recpseq::rphead3, book.letters)
                                         .set(recpseq::init3, "00000001")
                                         .set(recpseq::final3, "99999999"));
    }
    transaction.commit();
    Period slips{.firstDate = first, .lastDate = last};
    for (const Row& slip : store.fetch(from(outp::table)
                                           .select({outp::tradeno, outp::taxmark})
                                           .where(between(outp::tradedate, first, last))
                                           .orderBy({outp::tradeno}))) {
        if (slips.firstSlip.isEmpty())
            slips.firstSlip = slip[outp::tradeno];
        slips.lastSlip = slip[outp::tradeno];
        if (slip[outp::taxmark] != 3)
            slips.numbered << slip[outp::tradeno];
    }
    if (slips.numbered.isEmpty())
        throw Error("no slip of the period takes an invoice");
    return slips;
}

Period aDay(Session& session) {
    return prepare(session, dayBook, yesterday(session), yesterday(session));
}

Period aMonth(Session& session) {
    const Date first = lastMonth(session);
    return prepare(session, monthBook, first, first.addMonths(1).addDays(-1));
}

/// The period's slips, worked out once a run for the program and the floor alike: worked out for each, a run that goes
/// on past midnight gave the floor the next day's slips, and the numbers that the program had given the day before.
const Period& once(const Book& book, const std::function<Period(Session&)>& period) {
    static std::map<QString, Period> found;
    if (const auto known = found.find(book.code); known != found.end())
        return known->second;
    return found.emplace(book.code, period(Firm::large().session())).first->second;
}

/// The numbers that the book gives the period's slips, in order.
QString numberOf(const Book& book, int serial) {
    return book.letters + zeroFilled(serial, 8);
}

/// What a run leaves, slip by slip: each invoice as printed (its number, its amount with the tax, and its lines' goods
/// codes, names and quantities), and what it wrote (the slips' numbers, the register's rows, the book's counter and
/// date). The program's run and the floor's of one period and route leave the same, or the row fails.
using Left = std::map<QString, QString>;

/// The routes, by which `Left` tells one period's runs apart.
const QString onFile = "the file", onServer = "the server";

/// An invoice's entry of `Left`.
struct Printed {
    QString number;
    Decimal total;
    QString lines;
    void line(const QString& goodno, const QString& goodname, const Decimal& quantity) {
        lines += goodno + " " + goodname + " " + quantity.toFixed(4) + ";";
    }
    QString text() const { return number + " " + total.toFixed(4) + " " + lines; }
};

/// Adds what the run wrote, read back through the session's store.
void written(Left& left, Store& store, const Book& book, const Period& period) {
    for (const Row& slip : store.fetch(from(outp::table)
                                           .select({outp::tradeno, outp::recpno, outp::titleno})
                                           .where(between(outp::tradeno, period.firstSlip, period.lastSlip))))
        left["slip " + slip[outp::tradeno]] = slip[outp::recpno] + " " + slip[outp::titleno];
    for (const Row& entry : store.fetch(from(id_recp::table)
                                            .select({id_recp::recpno, id_recp::tradeno})
                                            .where(between(id_recp::tradeno, period.firstSlip, period.lastSlip))))
        left["register " + entry[id_recp::recpno]] = entry[id_recp::tradeno];
    const Row counter = store.firstOrBlank(
        from(recpseq::table).select({recpseq::nowcount3, recpseq::rpdate3}).where(recpseq::tradeno == book.code));
    left["counter"] = counter[recpseq::nowcount3] + " " + counter[recpseq::rpdate3].toIso();
}

/// Compares what a run left with what the first run of the period and route left, and throws naming the first entry
/// that differs.
void sameAsBefore(const Book& book, const QString& route, const QString& who, const Left& left) {
    static std::map<QString, std::pair<QString, Left>> first;
    const auto [known, isFirst] = first.try_emplace(QString(book.code) + " on " + route, who, left);
    if (isFirst)
        return;
    const auto& [before, leftBefore] = known->second;
    auto mine = left.begin(), theirs = leftBefore.begin();
    while (mine != left.end() && theirs != leftBefore.end() && *mine == *theirs)
        ++mine, ++theirs;
    if (mine == left.end() && theirs == leftBefore.end())
        return;
    const auto said = [](const auto& entry, const Left& of) {
        return entry == of.end() ? QString("nothing") : entry->first + ": " + entry->second;
    };
    throw Error(QString("%1 on %2 left %3 where %4 left %5")
                    .arg(who, QString(book.code) + " on " + route, said(mine, left), before, said(theirs, leftBefore)));
}

/// The period's slips by the program's run in the session's books.
void issuing(benchmark::State& state, Session& session, const Book& book, const Period& day, const QString& route) {
    Store& store = session.store;
    const invoices::IssueRequest request{.book = book.code,
                                         .firstSlip = day.firstSlip,
                                         .lastSlip = day.lastSlip,
                                         .firstDate = day.firstDate,
                                         .lastDate = day.lastDate};
    std::vector<Report> printed;
    const invoices::IssueHooks hooks{.output = [&](const Report& invoice) { printed.push_back(invoice); }};
    for (auto _ : state) {
        untimed(state, [&] {
            printed.clear();
            Transaction transaction(store);
            store.update(outp::table, {{outp::recpno, QString()}}, between(outp::tradeno, day.firstSlip, day.lastSlip));
            store.remove(id_recp::table, between(id_recp::tradeno, day.firstSlip, day.lastSlip));
            store.update(recpseq::table, {{recpseq::nowcount3, QString()}, {recpseq::rpdate3, Date()}},
                         recpseq::tradeno == book.code);
            transaction.commit();
        });
        const invoices::IssueOutcome outcome = invoices::issueInvoices(session, request, hooks);
        if (outcome.issued.size() != size_t(day.numbered.size()))
            throw Error(QString("%1 invoices issued of %2").arg(outcome.issued.size()).arg(day.numbered.size()));
    }
    static constexpr auto goodname = textColumn("goodname", 40);
    static constexpr auto rowtype = numberColumn("rowtype", 1, 0);
    Left left;
    for (const Report& invoice : printed) {
        const auto variable = [&](const char* name) { return invoice.variables.at(name); };
        Printed made{.number = variable("cRecpno").toText(), .total = variable("nTamount").toDecimal()};
        for (const Row& row : invoice.rows)
            if (row[rowtype] == 0)
                made.line(row[opitem::goodno], row[goodname], row[opitem::tradeqty]);
        left["invoice " + variable("cTradeno").toText()] = made.text();
    }
    written(left, store, book, day);
    sameAsBefore(book, route, "the program", left);
}

/// Each slip's number, as many slips to a transaction as the run commits at once, with what the run reads to give it
/// and to make the invoice: in the batch, the book and the numbers that its stretch of the range holds, then for each
/// slip the slip as it is now, the book's counter and date, the register and the slip's number; once committed, each
/// invoice's slip, customer and lines with their goods' names, what the eight-line invoice prints of them, and each
/// salesperson's name once a batch.
void byBareStatements(benchmark::State& state, const Book& book, const std::function<Period(Session&)>& period) {
    Firm& firm = Firm::large();
    const Period& day = once(book, period);
    static const BareFile file(firm.session().store, firm.storeFile());
    const Bare begin(file, "BEGIN IMMEDIATE"), commit(file, "COMMIT");
    const Bare readBegin(file, "BEGIN"), readEnd(file, "COMMIT");
    const Bare bookRead(file, "SELECT * FROM recpseq WHERE tradeno = $1");
    const Bare heldBySlips(file, "SELECT recpno FROM outp WHERE recpno BETWEEN $1 AND $2");
    const Bare heldIssued(file, "SELECT recpno FROM outrecp WHERE recpno BETWEEN $1 AND $2");
    const Bare heldRegistered(file, "SELECT recpno FROM id_recp WHERE recpno BETWEEN $1 AND $2");
    const Bare slipNow(file, "SELECT tradeno, tradedate, recpno, taxmark FROM outp WHERE tradeno = $1");
    const Bare counter(file, "UPDATE recpseq SET nowcount3 = $1, rpdate3 = $2 WHERE tradeno = $3");
    const Bare registered(file, "INSERT INTO id_recp (recpno, tradeno, datadate, dbuser) VALUES ($1, $2, $3, $4)");
    const Bare given(file, "UPDATE outp SET recpno = $1 WHERE tradeno = $2 AND recpno = ''");
    const Bare header(file, R"(
        SELECT tradeno, recpno, tradedate, tradetime, ctmno, idno, addresss, salesno, stno, amount, tax, tamount,
               taxmark, curtype, exrate, moneypay, monthsec, sender, payment, sendtype, remark, cashpay, retcash,
               staxamo, taxamount, taxamount0, crdno
        FROM outp WHERE tradeno = $1)");
    const Bare buyer(file, R"(
        SELECT ctmname, ctmnamer, ctmidno, idno, areano, addressr, addressc, attention, tel1, fax1
        FROM ctm WHERE ctmno = $1)");
    const Bare lines(file, R"(
        SELECT opitem.tradeno, opitem.line_no, opitem.goodno, opitem.tradeqty, opitem.saleprice, opitem.salcno,
               opitem.rem, opitem.saleprice2, goods.goodname, goods.rgoodno
        FROM opitem LEFT JOIN goods ON goods.goodno = opitem.goodno
        WHERE opitem.tradeno = $1 ORDER BY opitem.line_no, opitem.rowid)");
    const Bare salesperson(file, "SELECT salesname FROM sales WHERE salesno = $1");
    const Bare order(file, "SELECT ctmpo FROM salc WHERE salcno = $1");
    const Bare slipsCleared(file, "UPDATE outp SET recpno = '' WHERE tradeno BETWEEN $1 AND $2");
    const Bare registerCleared(file, "DELETE FROM id_recp WHERE tradeno BETWEEN $1 AND $2");
    const QByteArray first = day.firstSlip.toUtf8(), last = day.lastSlip.toUtf8();
    const QByteArray date = yesterday(firm.session()).toIso().toUtf8();
    const QByteArray today = firm.session().today().toIso().toUtf8();
    const QByteArray user = firm.session().user.code.toUtf8();
    std::vector<std::pair<QByteArray, QByteArray>> numbers; // the slip's and the counter's
    for (int serial = 1; serial <= day.numbered.size(); ++serial)
        numbers.emplace_back(numberOf(book, serial).toUtf8(), zeroFilled(serial, 8).toUtf8());
    const auto ignored = [](sqlite3_stmt*) {};
    for (auto _ : state) {
        untimed(state, [&] {
            begin.run();
            slipsCleared.run({first.constData(), last.constData()});
            registerCleared.run({first.constData(), last.constData()});
            commit.run();
        });
        for (qsizetype batch = 0; batch < day.numbered.size(); batch += invoices::slipsPerCommit) {
            const qsizetype end = std::min(batch + invoices::slipsPerCommit, day.numbered.size());
            std::vector<QByteArray> slips;
            begin.run();
            bookRead.run({book.code}, ignored);
            const QByteArray held = numberOf(book, int(batch) + 1 + 499).toUtf8();
            for (const Bare* holders : {&heldBySlips, &heldIssued, &heldRegistered})
                holders->run({numbers[size_t(batch)].first.constData(), held.constData()}, ignored);
            for (qsizetype index = batch; index < end; ++index) {
                const QByteArray& slip = slips.emplace_back(day.numbered[index].toUtf8());
                const auto& [number, digits] = numbers[size_t(index)];
                slipNow.run({slip.constData()}, ignored);
                counter.run({digits.constData(), date.constData(), book.code});
                registered.run({number.constData(), slip.constData(), today.constData(), user.constData()});
                given.run({number.constData(), slip.constData()});
            }
            commit.run();
            readBegin.run();
            std::map<std::string, std::string> salespeople;
            for (const QByteArray& slip : slips) {
                std::string customer, seller, firstOrder;
                header.run({slip.constData()}, [&](sqlite3_stmt* row) {
                    customer = textOf(row, 4);
                    seller = textOf(row, 7);
                });
                buyer.run({customer.c_str()}, ignored);
                lines.run({slip.constData()}, [&](sqlite3_stmt* row) {
                    if (firstOrder.empty())
                        firstOrder = textOf(row, 5);
                });
                if (!salespeople.contains(seller))
                    salesperson.run({seller.c_str()},
                                    [&](sqlite3_stmt* row) { salespeople.emplace(seller, textOf(row, 0)); });
                if (!firstOrder.empty())
                    order.run({firstOrder.c_str()}, ignored);
            }
            readEnd.run();
        }
    }
    int numbered = 0;
    Bare(file, "SELECT count(*) FROM outp WHERE tradeno BETWEEN $1 AND $2 AND recpno <> ''")
        .run({first.constData(), last.constData()}, [&](sqlite3_stmt* row) { numbered = sqlite3_column_int(row, 0); });
    if (numbered != day.numbered.size())
        throw Error(QString("the floor numbered %1 slips of %2").arg(numbered).arg(day.numbered.size()));
}

/// The last month of the large firm's books on the server, worked out once a run.
const Period& aMonthOnServer(Firm& firm) {
    static const Period period = aMonth(firm.session().onServer());
    return period;
}

void issuingOnServer(benchmark::State& state) {
    if (Firm* firm = firmOnServer(state))
        issuing(state, firm->session().onServer(), monthBook, aMonthOnServer(*firm), onServer);
}

/// A connection beside the store's, on a thread of its own that opens it and reads through it alone: each piece of work
/// handed to it goes while the caller goes on, until the caller waits for it, which is told what failed there.
class Beside {
public:
    explicit Beside(Store& store)
        : worker_([this, open = store.openerBeside()] {
              std::unique_ptr<Store> beside;
              std::unique_lock lock(mutex_);
              for (;;) {
                  changed_.wait(lock, [&] { return stopping_ || busy_; });
                  if (!busy_)
                      return;
                  lock.unlock();
                  std::exception_ptr failed;
                  try {
                      if (!beside)
                          beside = open();
                      work_(*beside);
                  } catch (...) {
                      failed = std::current_exception();
                  }
                  lock.lock();
                  failed_ = failed;
                  busy_ = false;
                  changed_.notify_all();
              }
          }) {}
    ~Beside() {
        {
            const std::scoped_lock lock(mutex_);
            stopping_ = true;
        }
        changed_.notify_all();
    }
    void start(std::function<void(Store&)> work) {
        const std::scoped_lock lock(mutex_);
        work_ = std::move(work);
        busy_ = true;
        changed_.notify_all();
    }
    /// Once the work is done: throws what it threw.
    void wait() {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [&] { return !busy_; });
        if (const std::exception_ptr failed = std::exchange(failed_, nullptr))
            std::rethrow_exception(failed);
    }
    /// The same where the caller is failing anyway: what the work reads must outlive it.
    void settle() noexcept {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [&] { return !busy_; });
        failed_ = nullptr;
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    std::function<void(Store&)> work_;
    bool busy_ = false;
    bool stopping_ = false;
    std::exception_ptr failed_;
    std::jthread worker_; // last, so that it goes first
};

/// The same month's invoices on the server over the store's own connection, as the best bare program sends them there,
/// where each statement is a round trip: each batch's slips in one transaction that takes the store's turn, each read
/// once for all of them: the book, the numbers that the batch's stretch of the range holds in each of the five tables
/// that hold numbers, and the slips as they are now with what their invoices print; then the batch's draws together:
/// the slips' numbers in one statement, the register and the book's counter and date. Meanwhile, from when the slips
/// are read under the lock, a connection beside reads the invoices' lines, the names of the goods that no batch before
/// has named, and the batch's customers, salespeople and orders, which the invoices take once committed.
void issuingOnServerBarely(benchmark::State& state) {
    Firm* firm = firmOnServer(state);
    if (!firm)
        return;
    const Period& month = aMonthOnServer(*firm);
    Store& store = firm->session().onServer().store;
    Connection& connection = store.connection();
    const Value first = month.firstSlip, last = month.lastSlip;
    const Value today = firm->session().today(), user = firm->session().user.code;
    const auto ignored = [](std::span<const Value>) {};
    const auto in = [](std::string text, const std::vector<QString>& values) {
        Sql sql{std::move(text)};
        return listOf(sql, values);
    };
    const auto all = [](const std::set<QString>& codes) { return std::vector(codes.begin(), codes.end()); };
    std::map<QString, Printed> printed; // by their slips
    Beside beside(store);
    for (auto _ : state) {
        untimed(state, [&] {
            printed.clear();
            Transaction writing(store);
            connection.execute({"UPDATE outp SET recpno = '' WHERE tradeno BETWEEN ? AND ?", {first, last}});
            connection.execute({"DELETE FROM id_recp WHERE tradeno BETWEEN ? AND ?", {first, last}});
            writing.commit();
        });
        // The goods' names and invoice codes, read once a run.
        std::map<QString, std::pair<QString, QString>> goods;
        Date latest; // the book's date: the latest of the slips that it numbered
        for (qsizetype batch = 0; batch < month.numbered.size(); batch += invoices::slipsPerCommit) {
            const qsizetype end = std::min(batch + invoices::slipsPerCommit, month.numbered.size());
            const std::vector<QString> slips(month.numbered.begin() + batch, month.numbered.begin() + end);
            std::vector<QString> numbers;
            for (qsizetype index = batch; index < end; ++index)
                numbers.push_back(numberOf(monthBook, int(index) + 1));
            const Value from = numbers.front(), to = numberOf(monthBook, int(batch) + 1 + 499);
            Transaction writing(store);
            connection.query({"SELECT * FROM recpseq WHERE tradeno = ?", {monthBook.code}}, ignored);
            for (const char* holder : {"SELECT recpno FROM outp WHERE recpno BETWEEN ? AND ?",
                                       "SELECT recpno FROM houtp WHERE recpno BETWEEN ? AND ?",
                                       "SELECT recpno FROM outrecp WHERE recpno BETWEEN ? AND ?",
                                       "SELECT recpno FROM id_recp WHERE recpno BETWEEN ? AND ?",
                                       "SELECT recpno FROM badrecp WHERE recpno BETWEEN ? AND ?"})
                connection.query({holder, {from, to}}, ignored);
            std::set<QString> customers, sellers, orders;
            connection.query(in(R"(
                SELECT tradeno, recpno, tradedate, tradetime, ctmno, idno, addresss, salesno, stno, amount, tax, tamount,
                       taxmark, curtype, exrate, moneypay, monthsec, sender, payment, sendtype, remark, cashpay, retcash,
                       staxamo, taxamount, taxamount0, crdno
                FROM outp WHERE tradeno IN )",
                                slips),
                             [&](std::span<const Value> row) {
                                 customers.insert(row[4].toText());
                                 sellers.insert(row[7].toText());
                                 latest = std::max(latest, row[2].to<Date>());
                                 printed[row[0].toText()].total = row[9].toDecimal() + row[10].toDecimal();
                             });
            std::vector<std::pair<QString, std::vector<Value>>> lines; // by their slips, in order
            const auto settled = qScopeGuard([&] { beside.settle(); });
            beside.start([&](Store& reader) {
                Connection& reading = reader.connection();
                QString slipBefore;
                std::set<QString> unnamed;
                reading.query(in(R"(
                    SELECT tradeno, line_no, goodno, tradeqty, saleprice, salcno, rem, saleprice2
                    FROM opitem WHERE tradeno IN )",
                                 slips)
                                  << R"( ORDER BY tradeno, line_no, "_id")",
                              [&](std::span<const Value> row) {
                                  const QString slip = row[0].toText(), goodno = row[2].toText();
                                  if (slip != slipBefore) {
                                      slipBefore = slip;
                                      if (!row[5].toText().isEmpty())
                                          orders.insert(row[5].toText());
                                  }
                                  if (!goods.contains(goodno))
                                      unnamed.insert(goodno);
                                  lines.emplace_back(slip, std::vector(row.begin(), row.end()));
                              });
                if (!unnamed.empty())
                    reading.query(in("SELECT goodno, goodname, rgoodno FROM goods WHERE goodno IN ", all(unnamed))
                                      << R"( ORDER BY "_id")",
                                  [&](std::span<const Value> row) {
                                      goods.try_emplace(row[0].toText(), row[1].toText(), row[2].toText());
                                  });
                for (const QString& code : unnamed)
                    goods.try_emplace(code);
                reading.query(in(R"(
                    SELECT ctmno, ctmname, ctmnamer, ctmidno, idno, areano, addressr, addressc, attention, tel1, fax1
                    FROM ctm WHERE ctmno IN )",
                                 all(customers)),
                              ignored);
                reading.query(in("SELECT salesno, salesname FROM sales WHERE salesno IN ", all(sellers)), ignored);
                if (!orders.empty())
                    reading.query(in("SELECT salcno, ctmpo FROM salc WHERE salcno IN ", all(orders)), ignored);
            });
            // The batch's draws in one round trip: the slips' numbers, and the book's company where a slip names
            // none, in one statement, the register's rows and the book's counter and date where the batch leaves
            // them.
            Sql given{"UPDATE outp SET recpno = given.column2,"
                      " titleno = CASE WHEN titleno = '' THEN given.column3 ELSE titleno END FROM (VALUES "};
            Sql registered{"INSERT INTO id_recp (recpno, tradeno, datadate, dbuser) VALUES "};
            for (size_t index = 0; index < slips.size(); ++index) {
                printed[slips[index]].number = numbers[index];
                given << (index == 0 ? "(" : ", (");
                given.bind(slips[index]) << ", ";
                given.bind(numbers[index]) << ", ";
                given.bind(Value("01")) << ")";
                registered << (index == 0 ? "(" : ", (");
                registered.bind(numbers[index]) << ", ";
                registered.bind(slips[index]) << ", ";
                registered.bind(today) << ", ";
                registered.bind(user) << ")";
            }
            // Found by their numbers, each then seen to have none: by bytes, which no index of the numbers serves.
            given << ") AS given WHERE outp.tradeno = given.column1 AND (outp.recpno COLLATE \"C\") = '';\n"
                  << registered << ";\nUPDATE recpseq SET nowcount3 = ";
            given.bind(zeroFilled(int(end), 8)) << ", rpdate3 = ";
            given.bind(latest) << " WHERE tradeno = ";
            given.bind(Value(monthBook.code));
            connection.execute(given);
            writing.commit();
            beside.wait();
            for (const auto& [slip, line] : lines) {
                const QString goodno = line[2].toText();
                printed[slip].line(goodno, goods[goodno].first, line[3].toDecimal());
            }
        }
    }
    Left left;
    for (const auto& [slip, made] : printed)
        left["invoice " + slip] = made.text();
    written(left, store, monthBook, month);
    sameAsBefore(monthBook, onServer, "the floor", left);
}

/// Of a day's run, some tens of milliseconds, whose five commits each wait for the disk: the medians of many single
/// runs, which a commit held up by a busy disk or machine does not move, where one such run moves the mean of a tenth
/// of a second.
constexpr int singleRuns = 45;

const Measure measures[] = {
    {"issue the invoices of a day's slips against bare SQLite reading and writing what each needs", 2.5,
     [](auto& state) { issuing(state, Firm::large().session(), dayBook, once(dayBook, aDay), onFile); },
     [](auto& state) { byBareStatements(state, dayBook, aDay); }, singleRuns, Measure::Repetition::oneRun},
    {"issue the invoices of a month's slips against bare SQLite reading and writing what each needs", 2.5,
     [](auto& state) { issuing(state, Firm::large().session(), monthBook, once(monthBook, aMonth), onFile); },
     [](auto& state) { byBareStatements(state, monthBook, aMonth); }, 3},
    {"issue the invoices of a month's slips on the server against bare statements over the same connection reading and "
     "writing what they need",
     2.5, issuingOnServer, issuingOnServerBarely, 3},
    {"issue the invoices of a month's slips on the server against the same run on the file", 2, issuingOnServer,
     [](auto& state) { issuing(state, Firm::large().session(), monthBook, once(monthBook, aMonth), onFile); }, 3},
};

} // namespace
} // namespace qnvex::bench
