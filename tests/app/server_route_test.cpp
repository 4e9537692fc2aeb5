// A firm at factory settings whose data route is "SQL" keeps its books on the server: it works a day there by keys,
// and its file is left as it was, every table empty and none of them read; and a firm on the server comes through a
// restore that was cut short with the books its reports show.

#include "app/forms.h"
#include "app/maintenance/backup/backup.h"
#include "app/start/start.h"
#include "core/server/server.h"
#include "core/settings/modules.h"
#include "invoices/issue/run.h"
#include "maintenance/firm_on_disk.h"
#include "platform/store/odbc/odbc_connection.h"
#include "salesdocs/slip_rules/rules.h"
#include "schema/catalogue.h"
#include "schema/tables/bgoods.h"
#include "schema/tables/cashin.h"
#include "schema/tables/company.h"
#include "schema/tables/ctm.h"
#include "schema/tables/dgoods.h"
#include "schema/tables/goods.h"
#include "schema/tables/id_recp.h"
#include "schema/tables/opitem.h"
#include "schema/tables/outp.h"
#include "schema/tables/recpseq.h"
#include "schema/tables/sales.h"
#include "schema/tables/stock.h"
#include "schema/tables/sup.h"
#include "schema/updated_in_place.h"
#include "support/clerk.h"
#include "support/failing_disk.h"
#include "support/server_session.h"
#include "support/test_server.h"
#include "support/touched_tables.h"
#include "support/transacted.h"
#include "trade/saving/save.h"

#include <QRegularExpression>
#include <gmock/gmock.h>

#include <set>

#include <numeric>

namespace qnvex::app {
namespace {

using testing::Contains;
using testing::IsEmpty;
using testing::IsSubsetOf;

/// Quantities by goods and warehouse, as "G00001 A".
using Stock = std::map<QString, Decimal>;

Stock inWarehousesOf(Store& books) {
    Stock held;
    for (const Row& row : books.fetch(from(dgoods::table)))
        held[row[dgoods::goodno] + " " + row[dgoods::stno]] += row[dgoods::quantity];
    return held;
}

/// What a report previewed from its form shows, added up by goods and, where it shows them, warehouse.
Stock reportedBy(Clerk& clerk, TestFirm& firm, const QString& form, const QString& quantity) {
    clerk.open(form);
    firm.outputs.clear();
    clerk.keys("{Alt+V}");
    Stock shown;
    for (const Row& row : firm.outputs.at(0).report.rows)
        shown[row.value("goodno").toText() + (row.has("stno") ? " " + row.value("stno").toText() : "")] +=
            row.value(quantity).toDecimal();
    clerk.keys("{Esc}");
    return shown;
}

/// An invoice book of this month's two-part and three-part invoices.
const NamedValues twoPartsAndThree{{"rphead3", "KT"}, {"init3", "40718265"}, {"final3", "40718299"},
                                   {"rphead2", "KD"}, {"init2", "00000001"}, {"final2", "00000050"}};

struct ServerRoute : testing::Test {
    void SetUp() override {
        NEEDS_TEST_SERVER();
        books = &keepBooksIn(firm.session, newTestDatabase()).store;
        for (const auto& [code, name] : {std::pair{"A", "總倉"}, {"B", "門市"}})
            transacted(*books, [&] {
                return books->insert(stock::table, Row(stock::table).set(stock::stno, code).set(stock::stname, name));
            });
        transacted(*books, [&] {
            books->insert(sup::table, Row(sup::table).set(sup::supno, "V00001").set(sup::supname, "永豐五金"));
            books->insert(ctm::table, Row(ctm::table).set(ctm::ctmno, "C00001").set(ctm::ctmname, "大安水電行"));
        });
        for (const auto& [code, name] : {std::pair{"G00001", "不鏽鋼螺絲"}, {"G00002", "墊片"}})
            transacted(*books, [&] {
                return books->insert(
                    goods::table,
                    Row(goods::table).set(goods::goodno, code).set(goods::goodname, name).set(goods::unit, "支"));
            });
        firm.prompter.answerWhenever("是否繼續", Answer::no);
    }

    void type(const QString& form, const QString& keys) { clerk.open(form).keys("{Alt+A}" + keys + "{F3}{Esc}"); }

    /// The goods on the server, each with 200 in warehouse A, half in its blank lot and half in lot L1.
    void stock(const std::vector<QString>& goods) {
        transacted(*books, [&] {
            for (const QString& code : goods) {
                if (code > "G00002")
                    books->insert(goods::table,
                                  Row(goods::table).set(goods::goodno, code).set(goods::goodname, "墊圈"));
                books->insert(
                    dgoods::table,
                    Row(dgoods::table).set(dgoods::stno, "A").set(dgoods::goodno, code).set(dgoods::quantity, 200));
                for (const char* lot : {"", "L1"})
                    books->insert(bgoods::table, Row(bgoods::table)
                                                     .set(bgoods::lotno, lot)
                                                     .set(bgoods::goodno, code)
                                                     .set(bgoods::stno, "A")
                                                     .set(bgoods::quantity, 100));
            }
        });
    }

    /// A sales slip of today from warehouse A, a line of one of each of the goods, of the lot.
    trade::Document slip(const std::vector<QString>& goods, const QString& lot) {
        trade::Document draft{Row(outp::table)};
        draft.header.set(outp::ctmno, "C00001").set(outp::stno, "A").set(outp::tradedate, firm.session.today());
        draft.header.set(outp::taxmark, 1).set(outp::curtype, "NTD").set(outp::exrate, 1);
        for (size_t line = 0; line < goods.size(); ++line)
            draft.lines.push_back(Row(opitem::table)
                                      .set(opitem::line_no, int(line) + 1)
                                      .set(opitem::goodno, goods[line])
                                      .set(opitem::lotno, lot)
                                      .set(opitem::unit, "支")
                                      .set(opitem::tradeqty, 1)
                                      .set(opitem::saleprice, 25));
        return draft;
    }

    /// The firm's company C1 and its invoice book B1 for this month, numbered as `numbers` says.
    void keepInvoiceBook(const NamedValues& numbers) {
        const QString month = trade::invoices::monthOf(firm.session.today(), firm.session.books().dateStyle());
        transacted(*books, [&] {
            books->insert(company::table,
                          rowOf(company::table,
                                {{"titleno", "C1"}, {"titlename", "許功蓋貿易"}, {"chkrpno", 1}, {"recpform", 1}}));
            books->insert(recpseq::table,
                          rowOf(recpseq::table,
                                {{"tradeno", "B1"}, {"titleno", "C1"}, {"brecpmoth", month}, {"erecpmoth", month}},
                                numbers));
        });
    }

    Stock inWarehouses() { return inWarehousesOf(*books); }
    Stock reported(const QString& form, const QString& quantity) { return reportedBy(clerk, firm, form, quantity); }

    /// The tables of the file that hold a row.
    QStringList filledOnTheFile() {
        QStringList filled;
        for (const Database& database : databases())
            for (const TableDef* table : database.tables)
                if (firm.store.hasTable(table->name) && firm.store.any(from(*table)))
                    filled << table->name.toString();
        return filled;
    }

    TestFirm firm;
    TouchedTables touched{firm.store};
    Store* books = nullptr;
    Clerk clerk{firm, registerForms};
};

TEST_F(ServerRoute, AFirmWorksADayOnTheServerAndLeavesItsFileAlone) {
    type("input", "{Enter}V00001{Enter}{Enter}A{Enter}G00001{Enter}100{Enter}5{Enter}G00002{Enter}170{Enter}2{Enter}");
    type("output", "{Enter}C00001{Enter}A{Enter}G00001{Enter}62{Enter}9{Enter}");
    // The slip is corrected: two screws fewer.
    clerk.open("output").keys("{Alt+E}").fill("tradeqty", "60").keys("{F3}{Esc}");
    type("output", "{Enter}C00001{Enter}A{Enter}G00002{Enter}98{Enter}4{Enter}");
    EXPECT_EQ(inWarehouses(), (Stock{{"G00001 A", 40}, {"G00002 A", 72}}));
    EXPECT_EQ(reported("pdgqty", "quantity"), inWarehouses());

    // The customer pays the first slip and part of the second, written off by the form.
    clerk.open("cashin").keys("{Alt+A}").fill("ctmno", "C00001").keys("{Enter}{Alt+B}");
    clerk.fill("cashpay", "700").keys("{Alt+W}{F3}{Esc}");
    EXPECT_EQ(books->count(from(cashin::table)), 1);

    // The count finds a screw missing.
    clerk.open("chkstock").keys("{Alt+A}{Enter}A{Enter}G00001{Enter}A{Enter}39{Enter}{Enter}{F3}{Esc}");
    EXPECT_EQ(inWarehouses(), (Stock{{"G00001 A", 39}, {"G00002 A", 72}}));
    EXPECT_EQ(reported("pdgqty", "quantity"), inWarehouses());

    // The invoices of the day's slips, from a book kept on the server.
    keepInvoiceBook(twoPartsAndThree);
    clerk.open("outptax").fill("recpseqno", "B1").click("prtbtn").keys("{Esc}");
    EXPECT_EQ(books->count(from(outp::table).where(outp::recpno != "")), 2);

    // A second customer buys, and each gets a statement of the month: one run, one output of two reports, each with
    // its goods named as the server holds them.
    transacted(*books, [&] {
        books->insert(ctm::table, Row(ctm::table).set(ctm::ctmno, "C00002").set(ctm::ctmname, "林記五金"));
    });
    type("output", "{Enter}C00002{Enter}A{Enter}G00001{Enter}5{Enter}9{Enter}");
    clerk.open("pctmde");
    firm.outputs.clear();
    clerk.keys("{Alt+V}{Esc}");
    ASSERT_EQ(firm.outputs.size(), 2);
    EXPECT_THAT(firm.outputs[0].texts(), testing::Contains("墊片"));
    EXPECT_THAT(firm.outputs[1].texts(), testing::Contains("不鏽鋼螺絲"));

    // The day's sales, as the server gave them.
    EXPECT_EQ(reported("pdayo", "tradeqty"), (Stock{{"G00001", 65}, {"G00002", 98}}));

    EXPECT_THAT(touched.names(), IsEmpty());
    EXPECT_THAT(filledOnTheFile(), IsEmpty());
}

// The tables whose rows a day's saves change where they stand keep room in their pages on the server, and no others
// do: bought, sold with lots and without, a sale changed, paid, counted and invoiced, each table that the day updated
// is one that its schema says is updated in place.
TEST_F(ServerRoute, TheTablesThatTheSavesChangeInPlaceKeepRoomInTheirPages) {
    Session& session = firm.session.books();
    session.settings.set(setting::lotsModule, true);
    stock({"G00001", "G00002"});
    auto& server = dynamic_cast<OdbcConnection&>(books->connection());
    static const QRegularExpression updates(R"(\bUPDATE\s+(?:/\*\w*\*/)?"?(\w+))",
                                            QRegularExpression::CaseInsensitiveOption);
    std::set<std::string> updated;
    server.sending = [&](const std::string& statements) {
        for (const auto& found : updates.globalMatch(QString::fromStdString(statements)))
            updated.insert(found.captured(1).toLower().toStdString());
    };
    trade::save(session, salesdocs::salesSlip(), slip({"G00001", "G00002"}, "L1"));
    type("input", "{Enter}V00001{Enter}{Enter}A{Enter}G00001{Enter}100{Enter}5{Enter}");
    type("output", "{Enter}C00001{Enter}A{Enter}G00001{Enter}62{Enter}9{Enter}");
    clerk.open("output").keys("{Alt+E}").fill("tradeqty", "60").keys("{F3}{Esc}");
    clerk.open("cashin").keys("{Alt+A}").fill("ctmno", "C00001").keys("{Enter}{Alt+B}");
    clerk.fill("cashpay", "300").keys("{Alt+W}{F3}{Esc}");
    clerk.open("chkstock").keys("{Alt+A}{Enter}A{Enter}G00001{Enter}A{Enter}39{Enter}{Enter}{F3}{Esc}");
    keepInvoiceBook(twoPartsAndThree);
    clerk.open("outptax").fill("recpseqno", "B1").click("prtbtn").keys("{Esc}");
    server.sending = {};
    ASSERT_EQ(books->count(from(cashin::table)), 1);
    ASSERT_EQ(books->count(from(outp::table).where(outp::recpno != "")), 2);

    std::set<std::string> inPlace;
    for (const TableDef* table : tablesUpdatedInPlace())
        inPlace.insert(table->name.toString().toLower().toStdString());
    for (const char* stockAndCustomer : {"goods", "dgoods", "bgoods", "ctm"})
        EXPECT_THAT(updated, Contains(stockAndCustomer));
    EXPECT_THAT(updated, IsSubsetOf(inPlace));
    std::set<std::string> roomy;
    for (const Row& row : runOnServer(*books, "SELECT relname FROM pg_class WHERE reloptions @> '{fillfactor=90}'"))
        roomy.insert(row.at(0).toText().toStdString());
    EXPECT_EQ(roomy, inPlace);
}

// A save sends the rows of its lines together: a sales slip of ten lines, saved and then changed, goes to the server in
// as many round trips as one of two, with lots or without, and the stock comes out as its lines moved it.
TEST_F(ServerRoute, ASaveGoesInAsManyRoundTripsAndStatementsForTenLinesAsForTwo) {
    Session& session = firm.session.books();
    std::vector<QString> goods;
    for (int serial = 1; serial <= 10; ++serial)
        goods.push_back(QString("G%1").arg(serial, 5, 10, QChar(u'0')));
    stock(goods);
    auto& server = dynamic_cast<OdbcConnection&>(books->connection());
    std::vector<std::string> sent;
    server.sending = [&](const std::string& statement) { sent.push_back(statement); };
    // Its round trips and the statements that they carry.
    struct Sent {
        size_t roundTrips = 0;
        size_t statements = 0;
        auto operator<=>(const Sent&) const = default;
    };
    const auto sending = [&](const std::function<void()>& work) {
        sent.clear();
        work();
        Sent counted{.roundTrips = sent.size()};
        for (const std::string& trip : sent)
            counted.statements += size_t(QString::fromStdString(trip).count(";\n")) + 1;
        return counted;
    };
    const auto told = [&] {
        return std::accumulate(sent.begin(), sent.end(), std::string(), [](std::string all, const std::string& one) {
            return std::move(all) + QString::fromStdString(one).simplified().left(150).toStdString() + "\n";
        });
    };
    struct Case {
        bool lots;
        QString lot;
    };
    Decimal sold;
    for (const auto& [lots, lot] : {Case{true, "L1"}, Case{true, ""}, Case{false, ""}}) {
        SCOPED_TRACE(QString("lots %1, lot '%2'").arg(lots).arg(lot).toStdString());
        session.settings.set(setting::lotsModule, lots);
        // A new slip's and its change's, by its lines, the third time: a statement that the connection sends again it
        // prepares on the server the first time that it does, in round trips of their own.
        std::map<int, std::pair<Sent, Sent>> trips;
        for (int time = 0; time < 3; ++time)
            for (const int lines : {2, 10}) {
                trade::Document saved;
                trips[lines].first = sending([&] {
                    saved =
                        trade::save(session, salesdocs::salesSlip(), slip({goods.begin(), goods.begin() + lines}, lot));
                });
                for (Row& line : saved.lines)
                    line.set(opitem::tradeqty, 2);
                trips[lines].second = sending([&] { trade::save(session, salesdocs::salesSlip(), saved); });
                sold += 2;
            }
        EXPECT_EQ(trips[10].first.roundTrips, trips[2].first.roundTrips) << told();
        EXPECT_EQ(trips[10].second.roundTrips, trips[2].second.roundTrips) << told();
        EXPECT_EQ(trips[10].first.statements, trips[2].first.statements) << told();
        EXPECT_EQ(trips[10].second.statements, trips[2].second.statements) << told();
        // Reads that do not wait on each other's answers go together: the number's counter and the highest numbers
        // stored, whether the number is free, the stored version's header and lines, the stock rows of the lines. Once
        // the number is drawn, what the transaction's checks and posting read is asked ahead in one round trip, with
        // the counter's update and, of a change, what holds the stored version; before the transaction, what stamping,
        // totalling and the checks read goes in one.
        EXPECT_LE(trips[10].first.roundTrips, 7u);
        EXPECT_LE(trips[10].second.roundTrips, 18u);
    }
    server.sending = {};
    EXPECT_EQ(books->value(dgoods::quantity, from(dgoods::table).where(dgoods::goodno == "G00001")),
              Decimal(200) - sold);
    EXPECT_EQ(books->value(dgoods::quantity, from(dgoods::table).where(dgoods::goodno == "G00010")), 200 - 3 * 6);
    EXPECT_EQ(
        books->value(bgoods::quantity, from(bgoods::table).where(bgoods::goodno == "G00010" && bgoods::lotno == "L1")),
        100 - 6);
    EXPECT_EQ(
        books->value(bgoods::quantity, from(bgoods::table).where(bgoods::goodno == "G00010" && bgoods::lotno == "")),
        100 - 6);
    EXPECT_EQ(books->value(goods::quantity, from(goods::table).where(goods::goodno == "G00010")), -3 * 6);
    EXPECT_EQ(books->count(from(opitem::table)), 3 * 3 * (2 + 10));
}

// Lines of the same goods move its rows once each, however the writes of a save go together: saved, changed and
// deleted, the goods, the warehouse and the lot hold what the lines took.
TEST_F(ServerRoute, LinesOfTheSameGoodsEachMoveItsRows) {
    Session& session = firm.session.books();
    session.settings.set(setting::lotsModule, true);
    stock({"G00001", "G00002"});
    const auto held = [&](const QString& code) {
        return std::tuple{
            books->value(goods::quantity, from(goods::table).where(goods::goodno == code)),
            books->value(dgoods::quantity, from(dgoods::table).where(dgoods::goodno == code)),
            books->value(bgoods::quantity, from(bgoods::table).where(bgoods::goodno == code && bgoods::lotno == "L1"))};
    };
    trade::Document draft = slip({"G00001", "G00002", "G00001", "G00001"}, "L1");
    for (int line = 0; line < 4; ++line)
        draft.lines[size_t(line)].set(opitem::tradeqty, line + 1);
    trade::Document saved = trade::save(session, salesdocs::salesSlip(), draft);
    EXPECT_EQ(held("G00001"), std::tuple(Decimal(-8), Decimal(192), Decimal(92)));
    EXPECT_EQ(held("G00002"), std::tuple(Decimal(-2), Decimal(198), Decimal(98)));
    for (Row& line : saved.lines)
        line.set(opitem::tradeqty, 5);
    saved = trade::save(session, salesdocs::salesSlip(), saved);
    EXPECT_EQ(held("G00001"), std::tuple(Decimal(-15), Decimal(185), Decimal(85)));
    EXPECT_EQ(held("G00002"), std::tuple(Decimal(-5), Decimal(195), Decimal(95)));
    firm.prompter.answerWhenever("確定刪除本筆資料", Answer::yes);
    ASSERT_TRUE(trade::erase(session, salesdocs::salesSlip(), saved.header[outp::tradeno]));
    EXPECT_EQ(held("G00001"), std::tuple(Decimal(0), Decimal(200), Decimal(100)));
    EXPECT_EQ(held("G00002"), std::tuple(Decimal(0), Decimal(200), Decimal(100)));
}

// An invoice run sends the numbers of a batch's slips together with their counter and register, and writes them into
// the slips in one statement: nine slips take no more round trips than three, and every slip has its number and the
// book's company, the book's counter its last and the register a row for each.
TEST_F(ServerRoute, AnInvoiceRunSendsABatchsNumbersCountersAndRegisterTogether) {
    Session& session = firm.session.books();
    const Date today = session.today();
    keepInvoiceBook({{"rfixmark", 1}, {"rphead3", "KT"}, {"init3", "00000001"}, {"final3", "00000099"}});
    QStringList slips;
    for (int slip = 0; slip < 14; ++slip) {
        trade::Document draft{Row(outp::table)};
        draft.header.set(outp::ctmno, "C00001").set(outp::stno, "A").set(outp::tradedate, today);
        draft.header.set(outp::taxmark, 1).set(outp::curtype, "NTD").set(outp::exrate, 1);
        draft.lines.push_back(
            Row(opitem::table).set(opitem::goodno, "G00001").set(opitem::tradeqty, 1).set(opitem::saleprice, 25));
        slips << trade::save(session, salesdocs::salesSlip(), draft).header[outp::tradeno];
    }
    auto& server = dynamic_cast<OdbcConnection&>(books->connection());
    // The statements that write slips' numbers, as they are sent and as the connection has prepared them.
    size_t sent = 0, numbering = 0;
    std::set<QString> prepared;
    server.sending = [&](const std::string& statements) {
        ++sent;
        const QString text = QString::fromStdString(statements);
        static const QRegularExpression preparing(R"re(PREPARE (qn\d+) AS UPDATE \S+ SET "recpno")re");
        for (const auto& found : preparing.globalMatch(text))
            prepared.insert(found.captured(1));
        static const QRegularExpression writing(R"re((EXECUTE (qn\d+)|^UPDATE \S+"outp" SET "recpno"))re",
                                                QRegularExpression::MultilineOption);
        for (const auto& found : writing.globalMatch(text))
            numbering += found.captured(2).isEmpty() || prepared.contains(found.captured(2));
    };
    // A first run of two, after which the connection has prepared the run's writes.
    const auto run = [&](qsizetype first, qsizetype count) {
        sent = numbering = 0;
        const invoices::IssueOutcome outcome = invoices::issueInvoices(session,
                                                                       {.mode = invoices::IssueMode::numberOnly,
                                                                        .book = "B1",
                                                                        .firstSlip = slips[first],
                                                                        .lastSlip = slips[first + count - 1]},
                                                                       {});
        EXPECT_EQ(outcome.issued.size(), size_t(count));
        return sent;
    };
    run(0, 2);
    const size_t three = run(2, 3), nine = run(5, 9);
    EXPECT_LE(nine, three) << three << " round trips for three slips, " << nine << " for nine";
    EXPECT_EQ(numbering, 1u);
    server.sending = {};
    EXPECT_EQ(books->count(from(outp::table).where(outp::recpno != "" && outp::titleno == "C1")), 14);
    EXPECT_EQ(books->value(outp::recpno, from(outp::table).where(outp::tradeno == slips.back())), "KT00000014");
    EXPECT_EQ(books->value(recpseq::nowcount3, from(recpseq::table)), "00000014");
    EXPECT_EQ(books->count(from(id_recp::table)), 14);
}

// What a connection reads, by the table that each statement reads first: what a statement sends back is read before
// the next goes, and the last is tallied as the connection goes.
struct ReadTally {
    OdbcConnection& connection;
    std::map<QString, qint64> rows;
    QString reading;
    qint64 before = connection.traffic().rows;

    void operator()() {
        rows[reading] += connection.traffic().rows - before;
        before = connection.traffic().rows;
    }
    void follow() {
        connection.sending = [this](const std::string& statements) {
            (*this)();
            // Writes held go first in the same round trip; the last statement gives the rows.
            const QString text = QString::fromStdString(statements).section(";\n", -1);
            static const QRegularExpression table(R"re(^SELECT .*? FROM /\*\w+\*/"(\w+)")re",
                                                  QRegularExpression::DotMatchesEverythingOption);
            reading = table.match(text).captured(1);
        };
    }
};

// An invoice run asks the server for what it prints and little else: the lines once, each goods item's name once
// however many batches name it, and of the rest a few rows a slip, so that what it reads besides the lines grows with
// the slips and not with the lines. What its invoices print it reads on a connection beside the batches, while each
// batch numbers its slips: the run's own connection, which waits for each answer, reads none of it. Where that other
// connection cannot be had, the run reads it all itself, and prints the same.
TEST_F(ServerRoute, AnInvoiceRunReadsBesideItsLinesWhatGrowsWithItsSlips) {
    Session& session = firm.session.books();
    const Date today = session.today();
    constexpr int goodsCount = 10, slipCount = invoices::slipsPerCommit + 10;
    keepInvoiceBook({{"rfixmark", 1}, {"rphead3", "KT"}, {"init3", "00000001"}, {"final3", "00000999"}});
    transacted(*books, [&] {
        for (int item = 3; item <= goodsCount; ++item)
            books->insert(goods::table, Row(goods::table)
                                            .set(goods::goodno, QString("G%1").arg(item, 5, 10, QChar('0')))
                                            .set(goods::goodname, QString("零件%1").arg(item)));
        // The salesperson whose name each invoice prints, in every batch.
        books->insert(sales::table, Row(sales::table).set(sales::salesno, "S99").set(sales::salesname, "王業務"));
    });
    QStringList slips;
    for (int slip = 0; slip < 2 * slipCount; ++slip) {
        trade::Document draft{Row(outp::table)};
        draft.header.set(outp::ctmno, "C00001").set(outp::stno, "A").set(outp::tradedate, today);
        draft.header.set(outp::taxmark, 1).set(outp::curtype, "NTD").set(outp::exrate, 1).set(outp::salesno, "S99");
        for (int item = 1; item <= goodsCount; ++item)
            draft.lines.push_back(Row(opitem::table)
                                      .set(opitem::goodno, QString("G%1").arg(item, 5, 10, QChar('0')))
                                      .set(opitem::tradeqty, item)
                                      .set(opitem::saleprice, 25));
        slips << trade::save(session, salesdocs::salesSlip(), draft).header[outp::tradeno];
    }
    auto& server = dynamic_cast<OdbcConnection&>(books->connection());
    const auto goodname = textColumn("goodname", 40);
    // Each run of its own slips, the second without a connection beside.
    const auto issued = [&](qsizetype first, bool beside) {
        ReadTally own{server};
        own.follow();
        std::vector<std::unique_ptr<ReadTally>> besides;
        server.openedBeside = [&](OdbcConnection& reader) {
            if (!beside)
                throw StoreError(StoreError::Reason::unreachable, "no second connection");
            // On the reader's thread, which has it alone until the run is over.
            besides.push_back(std::make_unique<ReadTally>(ReadTally{reader}));
            besides.back()->follow();
            reader.leaving = [tally = besides.back().get()] { (*tally)(); };
        };
        std::vector<Report> printed;
        const invoices::IssueOutcome outcome = invoices::issueInvoices(
            session, {.book = "B1", .firstSlip = slips[first], .lastSlip = slips[first + slipCount - 1]},
            {.output = [&](const Report& invoice) { printed.push_back(invoice); }});
        own();
        server.sending = {};
        server.openedBeside = {};
        EXPECT_EQ(outcome.issued.size(), size_t(slipCount));
        EXPECT_EQ(printed.size(), size_t(slipCount));
        EXPECT_EQ(printed.back().rows[2][goodname], "零件3");
        EXPECT_EQ(besides.size(), beside ? 1u : 0u);
        std::map<QString, qint64> rows = own.rows;
        for (const auto& tally : besides)
            for (const auto& [table, read] : tally->rows)
                rows[table] += read;
        EXPECT_EQ(rows["opitem"], slipCount * goodsCount);
        EXPECT_LE(rows["goods"], goodsCount);
        // Each slip as the run gathers it, and as its batch finds it under the write lock with what its invoice
        // prints.
        EXPECT_LE(rows["outp"], 2 * slipCount);
        const qint64 besidesLines = std::accumulate(rows.begin(), rows.end(), qint64(0),
                                                    [](qint64 sum, const auto& read) { return sum + read.second; }) -
                                    rows["opitem"];
        EXPECT_LE(besidesLines, 3 * slipCount + goodsCount) << besidesLines << " rows besides the lines";
        std::vector<QStringList> made;
        for (const Report& invoice : printed) {
            QStringList lines{invoice.variables.at("cRecpno").toText(), invoice.variables.at("cCtmname").toText()};
            for (const Row& row : invoice.rows)
                lines << row[opitem::goodno] + " " + row[goodname] + " " + row[opitem::tradeqty].toFixed(4);
            made.push_back(lines);
        }
        return std::pair(own.rows, made);
    };
    const auto [own, made] = issued(0, true);
    for (const char* printed : {"opitem", "goods", "ctm", "sales", "salc"})
        EXPECT_EQ(own.contains(printed) ? own.at(printed) : 0, 0) << printed << " read by the run's own connection";
    const auto [alone, madeAlone] = issued(slipCount, false);
    EXPECT_GT(alone.at("opitem"), 0);
    ASSERT_EQ(madeAlone.size(), made.size());
    // Alike but for their numbers, which follow on.
    EXPECT_EQ(madeAlone.front().mid(1), made.front().mid(1));
    EXPECT_EQ(madeAlone.back().front(), "KT00000120");
}

// The firm works a day on the server, backs it up, and sells again the next morning. A restore of the backup fails half
// way, with the server's books put back and the file not: the next start logs in, and goes back to the kept data as the
// clerk answers, where the morning's figures stand on the reports again; the restore started again then puts the
// backup's books in place whole.
TEST(ServerRouteOnDisk, ARestoreCutShortIsUndoneOnceLoggedInAndCompletesWhenStartedAgain) {
    NEEDS_TEST_SERVER();
    FailingDisk disk;
    FirmOnDisk firm;
    keepBooksOnServer(firm);
    storeDataVersion(firm.settings);
    Store& books = firm.session.onServer().store;
    transacted(books, [&] { books.insert(sup::table, Row(sup::table).set(sup::supno, "V1")); });
    firm.prompter.answerWhenever("是否繼續", Answer::no);
    Clerk clerk{firm, registerForms};
    const auto type = [&](const QString& form, const QString& keys) {
        clerk.open(form).keys("{Alt+A}" + keys + "{F3}{Esc}");
    };
    type("input", "{Enter}V1{Enter}{Enter}A{Enter}G2{Enter}100{Enter}5{Enter}");
    type("output", "{Enter}C0{Enter}A{Enter}G2{Enter}30{Enter}9{Enter}");
    firm.prompter.expect("產生備份目錄", Answer::yes);
    firm.prompter.expect("備份完成");
    backUpWeekday(firm.session, 3);
    const QDir backup = firm.folder.filePath("ZR_BACK/3");
    type("output", "{Enter}C1{Enter}A{Enter}G2{Enter}20{Enter}9{Enter}");
    const Stock morning{{"G2 A", 50}};
    ASSERT_EQ(reportedBy(clerk, firm, "pdgqty", "quantity"), morning);

    // The disk fills once the backup is being put in place: the server's books are the backup's, the file is not.
    firm.prompter.whenProgress = [&disk](const QString& step) {
        if (step == "資料還原中......,請稍後!")
            disk.failAt(0, FailingDisk::Fault::full);
    };
    EXPECT_ANY_THROW(restore(firm.session, backup));
    firm.prompter.whenProgress = nullptr;
    disk.mend();
    ASSERT_TRUE(unfinishedRestore(firm.session.folder));
    EXPECT_EQ(inWarehousesOf(books), (Stock{{"G2 A", 70}}));

    // The next start: the question comes once the login has reached the server, and the clerk goes back.
    firm.session.awaitsLogin = true;
    firm.prompter.expect("上次的資料還原處理沒有完成", Answer::no);
    firm.prompter.expect("已回到還原前的資料");
    FormHost host;
    FormRegistry forms(firm.session, host);
    EXPECT_TRUE(admit(firm.session, forms));
    EXPECT_FALSE(unfinishedRestore(firm.session.folder));
    EXPECT_EQ(reportedBy(clerk, firm, "pdgqty", "quantity"), morning);
    EXPECT_EQ(reportedBy(clerk, firm, "pdayo", "tradeqty"), (Stock{{"G2", 50}}));

    EXPECT_NO_THROW(restore(firm.session, backup));
    EXPECT_FALSE(unfinishedRestore(firm.session.folder));
    EXPECT_EQ(inWarehousesOf(books), (Stock{{"G2 A", 70}}));
    EXPECT_EQ(reportedBy(clerk, firm, "pdgqty", "quantity"), (Stock{{"G2 A", 70}}));
    EXPECT_EQ(reportedBy(clerk, firm, "pdayo", "tradeqty"), (Stock{{"G2", 30}}));
}

} // namespace
} // namespace qnvex::app
