/*
 * Runs the invoice issue without its forms, over a small firm whose one book holds two ranges of
 * numbers. A test saves slips, tells the prompter which messages to expect, runs the issue and
 * then reads the store back. Slip, register and book must tell the same story: the slip's recpno,
 * the id_recp row and the book's last number and date change together or not at all. Later tests
 * put the same firm on a disk that fails and on a database server, to hold batches, reruns and
 * queries to the same results.
 */
#include "core/session/activity_log.h"
#include "core/settings/system.h"
#include "core/settings/variables.h"
#include "invoices/issue/run.h"
#include "invoices/refusals.h"
#include "platform/store/odbc/odbc_connection.h"
#include "schema/tables/company.h"
#include "schema/tables/ctm.h"
#include "schema/tables/goods.h"
#include "schema/tables/id_recp.h"
#include "schema/tables/obitem.h"
#include "schema/tables/opitem.h"
#include "schema/tables/outback.h"
#include "schema/tables/outp.h"
#include "schema/tables/outrecp.h"
#include "schema/tables/recpseq.h"
#include "support/failing_disk.h"
#include "support/server_session.h"
#include "support/test_server.h"
#include "support/transacted.h"
#include "trade/carry_forward/carry_forward.h"
#include "trade/trading_firm.h"

#include <set>

namespace qnvex::invoices {
namespace {

using End = IssueOutcome::End;

/// A company that prints eight-line invoices, and the book B1 for March and April of ROC year 114.
class Issue : public trade::TradingFirm {
protected:
    // The two ranges count apart: slips of tax mark 1 draw KT00000100 to KT00000199, those of tax
    // mark 2 draw KD00000001 to KD00000050. Months are in ROC years, so 11403 is March 2025 (2025
    // - 1911 = 114).
    Issue() {
        add(company::table, {{company::titleno, "C1"}, {company::chkrpno, 1}, {company::recpform, 1}});
        add(recpseq::table, {{recpseq::tradeno, "B1"},
                             {recpseq::titleno, "C1"},
                             {recpseq::brecpmoth, "11403"},
                             {recpseq::erecpmoth, "11404"},
                             {recpseq::rphead3, "KT"},
                             {recpseq::init3, "00000100"},
                             {recpseq::final3, "00000199"},
                             {recpseq::rphead2, "KD"},
                             {recpseq::init2, "00000001"},
                             {recpseq::final2, "00000050"}});
    }

    // Saves a sale and returns the number that the save gave it. The default date lies in the
    // book's first month, so such a slip can be numbered unless its range has already reached a
    // later date.
    QString slip(int taxmark, Date date = {2025, 3, 10}) {
        return enter(sale, 1, {{outp::taxmark, taxmark}, {outp::tradedate, date}}).header[outp::tradeno];
    }
    // Book and run id are overwritten whatever the caller passes. A blank last slip becomes "~",
    // which sorts after ASCII letters and digits and so leaves the range open at its end.
    IssueOutcome run(IssueRequest request = {}) {
        request.book = "B1";
        request.runId = "R1";
        if (request.lastSlip.isEmpty())
            request.lastSlip = "~";
        return issueInvoices(session, request, {.output = [this](const Report& r) { printed.push_back(r); }});
    }
    // Reads the number from the store and not from the outcome, so a test sees what was really
    // saved.
    QString numberOf(const QString& slip) { return stored(outp::recpno, outp::tradeno == slip); }
    Row book() { return store.firstOrBlank(from(recpseq::table)); }
    // The empty condition changes every book. That is enough here because the firm has just B1,
    // and a test that adds a second book would need a condition.
    void setBook(const ColumnDef& column, const Value& value) {
        transacted(store, [&] { store.update(recpseq::table, {{column, value}}, {}); });
    }
    QStringList phases() {
        crtzrlog(store);
        QStringList logged;
        // Rows are taken by row id, so the marks come back in the order in which they were
        // written.
        for (const Row& row : store.fetch(
                 from(syszrlog::table).where(syszrlog::sysname == issueCaption).orderBy({rowId(syszrlog::table)})))
            logged << row[syszrlog::okmark];
        return logged;
    }

    // Gathers the reports of all runs of a test. Nothing empties it between runs, so a test that
    // indexes into it after a second run must clear it or count on from the first.
    std::vector<Report> printed;
};

TEST_F(Issue, NumbersComeFromTheSlipsRangeAndSlipsBookAndRegisterAgree) {
    // Tax marks 1, 2, 1 make the ranges interleave: the third slip takes KT00000101, as the
    // duplicate slip between them uses up nothing of the KT range.
    const QString first = slip(1), second = slip(2), third = slip(1, {2025, 4, 2});
    const QString otherMonth = slip(1, {2025, 5, 1});
    const IssueOutcome outcome = run();
    EXPECT_EQ(outcome.end, End::done);
    EXPECT_EQ(numberOf(first), "KT00000100");
    EXPECT_EQ(numberOf(second), "KD00000001");
    EXPECT_EQ(numberOf(third), "KT00000101");
    EXPECT_EQ(numberOf(otherMonth), "");
    // The counter holds the last number given, not the next one: after 100 and 101 it reads
    // 00000101.
    EXPECT_EQ(book()[recpseq::nowcount3], "00000101");
    EXPECT_EQ(book()[recpseq::nowcount2], "00000001");
    // Each range remembers its own last date. The April slip moves the KT range to 2 April, while
    // the KD range stays at 10 March.
    EXPECT_EQ(book()[recpseq::rpdate3], Date(2025, 4, 2));
    EXPECT_EQ(book()[recpseq::rpdate2], Date(2025, 3, 10));
    for (const QString& slip : {first, second, third}) {
        EXPECT_EQ(stored(id_recp::tradeno, id_recp::recpno == numberOf(slip)), slip);
        // The invoice is the book's company's, which the lists find it under.
        EXPECT_EQ(stored(outp::titleno, outp::tradeno == slip), "C1");
    }
    EXPECT_EQ(store.count(from(id_recp::table)), 3);
    ASSERT_EQ(printed.size(), 3u);
    EXPECT_EQ(printed[1].variables["cRecpno"], "KD00000001");
    EXPECT_EQ(printed[1].layout, "rprecp1");
    EXPECT_EQ(outcome.printed, (QStringList{first, second, third}));

    // Again: nothing is drawn, and the invoices are printed once more.
    const IssueOutcome again = run();
    EXPECT_TRUE(again.issued.empty());
    EXPECT_EQ(book()[recpseq::nowcount3], "00000101");
    EXPECT_EQ(store.count(from(id_recp::table)), 3);
    // Three reports of the first run and three of the second, as the list is not emptied in
    // between.
    EXPECT_EQ(printed.size(), 6u);
    // Leaving out what has a number leaves the slip of May, which the book does not serve.
    prompter.expect("銷貨單日期不在發票設定序號B1的始迄月份(11403~11404)內");
    EXPECT_TRUE(run({.leavesOutIssued = true}).printed.isEmpty());
}

TEST_F(Issue, TheRunIsLogged) {
    // The setting must be on before the run, or there is no log to read.
    settings.set(setting::activityLog, true);
    slip(1);
    run();
    // One slip leaves three rows. The firm has no other slip, so the lookups below need no
    // condition on its number.
    EXPECT_EQ(phases(), (QStringList{"START", "OK", "OK"}));
    EXPECT_EQ(store.value(syszrlog::tradeno, from(syszrlog::table).where(syszrlog::okmark == "OK")),
              stored(outp::tradeno));
}

TEST_F(Issue, ASlipDatedBeforeTheRangesLastIssueIsPassedOver) {
    // The KT range was last used on 15 March. The slip of 10 March is behind it, the one of 20
    // March is not, and the duplicate slip of 10 March passes because its own range has no date
    // yet.
    setBook(recpseq::rpdate3, Date(2025, 3, 15));
    const QString early = slip(1), duplicate = slip(2), later = slip(1, {2025, 3, 20});
    prompter.expect("銷貨單:" + early + "的銷貨日小於此發票最後日期");
    run();
    EXPECT_EQ(numberOf(early), "");
    EXPECT_EQ(numberOf(duplicate), "KD00000001");
    EXPECT_EQ(numberOf(later), "KT00000100");

    // A combined book dates every slip by its one range.
    setBook(recpseq::rfixmark, 1);
    // The first run moved the KT date to 20 March and the KD date to 10 March. By its own range
    // this slip of 19 March could be numbered; in a combined book it is measured against 20 March
    // and is passed over.
    const QString earlyDuplicate = slip(2, {2025, 3, 19});
    prompter.expect("銷貨單:" + early + "的銷貨日小於發票日不可列印");
    prompter.expect("銷貨單:" + earlyDuplicate + "的銷貨日小於發票日不可列印");
    run();
    EXPECT_EQ(numberOf(earlyDuplicate), "");
}

/// Whatever range a slip draws from, numbers follow the dates: a zero-rate slip, or one without a tax type in a
/// combined book, is dated as the others.
TEST_F(Issue, EverySlipThatDrawsIsDatedByItsRange) {
    // The run goes by slip number, and the latest date comes first. Numbering it moves the range
    // to 20 March, which leaves the slips of 5 and 10 March behind.
    const QString later = slip(1, {2025, 3, 20}), zero = slip(3, {2025, 3, 5}), between = slip(1);
    prompter.expect("銷貨單:" + zero + "的銷貨日小於此發票最後日期");
    prompter.expect("銷貨單:" + between + "的銷貨日小於此發票最後日期");
    // With this option the zero-rate slip draws from the KT range, so it must also keep to that
    // range's date.
    run({.zeroRateFromTriplicate = true});
    EXPECT_EQ(numberOf(later), "KT00000100");
    EXPECT_EQ(numberOf(zero), "");
    EXPECT_EQ(numberOf(between), "");
    EXPECT_EQ(book()[recpseq::rpdate3], Date(2025, 3, 20));

    setBook(recpseq::rfixmark, 1);
    const QString untyped = slip(0, {2025, 3, 12});
    prompter.expect("銷貨單:" + between + "的銷貨日小於發票日不可列印");
    prompter.expect("銷貨單:" + untyped + "的銷貨日小於發票日不可列印");
    // Starting at this slip leaves out the two before it, so two messages are expected and not
    // three.
    run({.firstSlip = between});
    EXPECT_EQ(numberOf(untyped), "");
    EXPECT_EQ(book()[recpseq::rpdate3], Date(2025, 3, 20));
}

TEST_F(Issue, ANumberInUseIsDrawnAgainOnlyWhenTheClerkSaysSo) {
    // The book's counter is still blank, yet these numbers are taken in outrecp. The run has to
    // look there too before it gives a number out.
    add(outrecp::table, {{outrecp::recpno, "KT00000100"}});
    add(outrecp::table, {{outrecp::recpno, "KT00000101"}});
    const QString first = slip(1), second = slip(1);
    prompter.expect("發票號碼已使用,是否重抓? (KT00000100)", Answer::yes);
    prompter.expect("發票號碼已使用,是否重抓? (KT00000101)", Answer::yes);
    // One slip meets both used numbers: it is asked about 100, then about 101, and gets 102. The
    // second slip stays without a number for the run below.
    run({.firstSlip = first, .lastSlip = first});
    EXPECT_EQ(numberOf(first), "KT00000102");

    add(outrecp::table, {{outrecp::recpno, "KT00000103"}});
    prompter.expect("發票號碼已使用,是否重抓? (KT00000103)", Answer::no);
    const QString third = slip(1);
    // The first slip has its number already, so the second is the one that meets 103. The answer
    // no ends the whole run, and the third slip is not tried.
    EXPECT_EQ(run().end, End::notRedrawn);
    EXPECT_EQ(numberOf(second), "");
    EXPECT_EQ(numberOf(third), "");
    // What was found in use stays spent.
    EXPECT_EQ(book()[recpseq::nowcount3], "00000103");
}

TEST_F(Issue, ASpentRangeEndsTheRunAndClosesTheBook) {
    // Leaves two numbers, 100 and 101, for three slips of tax mark 1.
    setBook(recpseq::final3, "00000101");
    const QString first = slip(1), second = slip(1), third = slip(1), duplicate = slip(2);
    prompter.expect(refusals::invoiceNumbersSpent);
    EXPECT_EQ(run().end, End::spent);
    EXPECT_EQ(numberOf(second), "KT00000101");
    EXPECT_EQ(numberOf(third), "");
    // The run ends at the spent range, so this slip gets nothing although the KD range still has
    // numbers.
    EXPECT_EQ(numberOf(duplicate), "");
    EXPECT_EQ(book()[recpseq::clsmark], 1);
    // The two invoices numbered before the range ran out are still printed.
    EXPECT_EQ(printed.size(), 2u);
    (void)first;
}

TEST_F(Issue, AZeroRateSlipIsPassedOverUnlessItDrawsFromTheTriplicateRange) {
    // Tax mark 3 is a zero-rate slip and 0 a slip without a tax type. Both stand between two
    // ordinary slips, to show that passing them over uses up no number.
    const QString before = slip(1), zero = slip(3), none = slip(0), after = slip(1);
    run();
    EXPECT_EQ(numberOf(zero), "");
    EXPECT_EQ(numberOf(none), "");
    EXPECT_EQ(numberOf(after), "KT00000101");
    run({.zeroRateFromTriplicate = true});
    // The zero-rate slip comes before the last slip but gets the higher number, because it is
    // numbered by the later run. Its date equals the range's last date, which is allowed; an
    // earlier one would not be.
    EXPECT_EQ(numberOf(zero), "KT00000102");
    EXPECT_EQ(numberOf(none), "");
    (void)before;
}

/// A carry-forward keeps a slip whose invoice a book could still issue, which the run then numbers; a slip invoiced
/// already, a zero-rate one, and one of a month that no book serves, move.
TEST_F(Issue, ASlipStillToBeInvoicedStaysLiveThroughACarryForward) {
    // One slip for each case: numbered, waiting for the KD range, zero-rate, and dated in 11402, a
    // month before the book begins.
    const QString invoiced = slip(1), awaiting = slip(2), zero = slip(3), unserved = slip(1, {2025, 2, 27});
    run({.firstSlip = invoiced, .lastSlip = invoiced});
    ASSERT_EQ(numberOf(invoiced), "KT00000100");
    const Date until{2025, 3, 31};
    settings.set(setting::closingDate, until);
    const trade::CarryForwardCriteria criteria{.until = until, .kinds = {&outp::table}};
    const WorkTable preview = trade::previewCarryForward(session, criteria);
    std::map<QString, QString> said;
    for (const Row& row : preview)
        said[row[trade::carried::number]] = row[trade::carried::why];
    // A blank reason means that the slip moves. Three are blank, which is the count of documents
    // that the carry-forward reports below.
    EXPECT_EQ(said, (std::map<QString, QString>{{invoiced, ""}, {awaiting, "發票未開立"}, {zero, ""}, {unserved, ""}}));
    EXPECT_EQ(trade::carryForward(session, criteria, preview, "outptran").documents, 3);

    run();
    // The slip is still among the live ones, so the run can find it and give it the first KD
    // number.
    EXPECT_EQ(numberOf(awaiting), "KD00000001");
    // Once numbered, it moves with the next carry-forward.
    EXPECT_EQ(
        trade::carryForward(session, criteria, trade::previewCarryForward(session, criteria), "outptran").documents, 1);
    // The slip leaves outp once it is numbered, which shows that the missing invoice was what held
    // it back.
    EXPECT_FALSE(store.any(from(outp::table).where(outp::tradeno == awaiting)));
}

TEST_F(Issue, FiltersAndTheBatchListChooseTheSlips) {
    const QString triplicate = slip(1), duplicate = slip(2), listed = slip(1);
    EXPECT_EQ(gatherSlips(session, {.lastSlip = "~", .onlyDuplicate = true}), QStringList{duplicate});
    EXPECT_EQ(gatherSlips(session, {.lastSlip = "~", .onlyTriplicate = true}), (QStringList{triplicate, listed}));
    // The batch names the slips in reverse, and they come back in the order of their numbers: the
    // batch chooses slips but does not order them.
    EXPECT_EQ(gatherSlips(session, {.lastSlip = "~", .batch = "#" + listed + "\n#" + duplicate}),
              (QStringList{duplicate, listed}));
    // An entry must match whole. S0001 is not found in #S00012, where it is just the beginning,
    // nor in #XS0001, where it is the end. Entries may follow each other directly or be parted by
    // a comma.
    for (const auto& [batch, slip, expected] :
         std::vector<std::tuple<QString, QString, bool>>{{"#S0001#S0002", "S0001", true},
                                                         {"#S00012", "S0001", false},
                                                         {"#S0001, #S0003", "S0003", true},
                                                         {"#XS0001", "S0001", false},
                                                         {"", "S0001", false}})
        EXPECT_EQ(isListed(batch, slip), expected) << batch.toStdString();
}

TEST_F(Issue, WhatTheSetUpLacksIsSaid) {
    const QString number = slip(1);
    const QString refused = "發票資料設定有誤,請重新確認\n";
    // What is wrong with the book is thrown as a refusal. What is wrong with the company, further
    // down, is shown through the prompter and ends the run with an outcome.
    EXPECT_EQ(refusalOf([this] { issueInvoices(session, {.lastSlip = "~"}, {}); }),
              refused + "發票設定序號未輸入,請先選擇");
    EXPECT_EQ(refusalOf([this] { issueInvoices(session, {.book = "B9", .lastSlip = "~"}, {}); }),
              refused + "發票設定序號B9不在檔內");
    // One column is blanked at a time and put back afterwards, so each message names a single
    // lack.
    for (const auto& [column, lack] : {std::pair{recpseq::rphead2, "二聯字軌未設定"},
                                       {recpseq::init3, "三聯啟始號碼未設定"},
                                       {recpseq::final2, "二聯終止號碼未設定"}}) {
        const QString kept = book()[column];
        setBook(column, QString());
        EXPECT_EQ(refusalOf([this] { run(); }), refused + "發票設定序號B1: " + lack);
        setBook(column, kept);
    }
    // One below the range's first number, 00000100, so the range would hold nothing.
    setBook(recpseq::final3, "00000099");
    EXPECT_EQ(refusalOf([this] { run(); }), refused + "發票設定序號B1: 三聯終止號碼小於啟始號碼");
    setBook(recpseq::final3, "00000199");

    const QString companyUnset = "公司營業資料中的檢查碼或發票格式未設定正確,請檢查\n";
    setBook(recpseq::titleno, QString());
    prompter.expect(companyUnset + "發票設定序號B1未設定公司代號");
    EXPECT_EQ(run().end, End::company);
    setBook(recpseq::titleno, "C9");
    prompter.expect(companyUnset + "公司代號C9不在公司營業資料內");
    EXPECT_EQ(run().end, End::company);
    setBook(recpseq::titleno, "C1");
    transacted(store, [&] { store.update(company::table, {{company::chkrpno, 0}, {company::recpform, 0}}, {}); });
    // Both lacks of the company are told in one message, each on its own line, so the clerk can
    // mend them in one go.
    prompter.expect(companyUnset + "公司代號C1的發票檢查碼未設定\n公司代號C1的發票格式未設定");
    EXPECT_EQ(run().end, End::company);
    transacted(store, [&] { store.update(company::table, {{company::chkrpno, 1}, {company::recpform, 1}}, {}); });

    // A book of another period gives nothing, and says so.
    setBook(recpseq::brecpmoth, "11405");
    // The slip is of March and the book now serves May and June. The run ends as done, not as a
    // failure, and the message names the months served.
    setBook(recpseq::erecpmoth, "11406");
    prompter.expect("銷貨單日期不在發票設定序號B1的始迄月份(11405~11406)內");
    EXPECT_EQ(run().end, End::done);
    EXPECT_EQ(numberOf(number), "");
    prompter.expect("無資料");
    // No slip lies in a range that starts at X, which gets a different message from slips that
    // exist but are of other months.
    EXPECT_EQ(run({.firstSlip = "X"}).end, End::done);
}

TEST_F(Issue, AnIncompleteBookOrCompanyStopsTheRun) {
    const QString number = slip(1);
    // The slip draws from the KT range, yet a blank KD prefix stops the run: both ranges must be
    // complete before anything is issued.
    setBook(recpseq::rphead2, QString());
    EXPECT_TRUE(refusalOf([this] { run(); }).startsWith("發票資料設定有誤,請重新確認"));
    setBook(recpseq::rphead2, "KD");
    transacted(store, [&] { store.update(company::table, {{company::chkrpno, 0}}, {}); });
    prompter.expect("公司營業資料中的檢查碼或發票格式未設定正確,請檢查");
    EXPECT_EQ(run().end, End::company);
    // The company passes the check on missing values now, and the run gets as far as the format,
    // which has an outcome of its own.
    transacted(store, [&] { store.update(company::table, {{company::chkrpno, 1}, {company::recpform, 12}}, {}); });
    prompter.expect(refusals::invoiceFormatIncomplete);
    EXPECT_EQ(run().end, End::format);
    // Nothing is drawn before the invoice can come out.
    EXPECT_EQ(numberOf(number), "");
    // The counter is still blank after all three attempts, so none of them used up a number.
    EXPECT_EQ(book()[recpseq::nowcount3], "");
}

TEST_F(Issue, TheReceiptPrintersPortIsOpenedBeforeAnyNumberIsDrawn) {
    transacted(store, [&] { store.update(company::table, {{company::recpform, 9}}, {}); });
    // The folder does not exist, so the port cannot be opened. Tax mark 2 makes the slip one that
    // would otherwise draw KD00000001.
    settings.set(setting::serialDevice, "/nonexistent/folder/port%1");
    const QString number = slip(2);
    prompter.expect("");
    EXPECT_EQ(run().end, End::printer);
    EXPECT_EQ(numberOf(number), "");
    EXPECT_EQ(book()[recpseq::nowcount2], "");
}

TEST_F(Issue, TheReceiptPrinterDrawsANumberForEachPageAndPrintsANumberedSlipAgain) {
    transacted(store, [&] { store.update(company::table, {{company::recpform, 9}}, {}); });
    const QString path = folder.filePath("port");
    settings.set(setting::serialDevice, "file:" + path);
    // The slip is drafted and saved by hand because its lines must be multiplied before the save.
    // Eight lines need two pages on this printer, and so two numbers.
    trade::Document eight = draft(sale, 1, {{outp::taxmark, 2}});
    eight.lines.resize(8, eight.lines[0]);
    const QString number = trade::save(session, sale, eight).header[outp::tradeno];
    const IssueOutcome outcome = run();
    ASSERT_EQ(outcome.issued.size(), 1u);
    EXPECT_EQ(outcome.issued[0].second, (std::vector<QString>{"KD00000001", "KD00000002"}));
    // The slip keeps the last of its numbers, while the register holds a row for each, both
    // leading back to the same slip.
    EXPECT_EQ(numberOf(number), "KD00000002");
    EXPECT_EQ(store.count(from(id_recp::table).where(id_recp::tradeno == number)), 2);
    const qint64 sent = QFileInfo(path).size();
    EXPECT_GT(sent, 16 * 24);
    // This format writes straight to the port and hands no report to the output callback.
    EXPECT_TRUE(printed.empty());

    EXPECT_TRUE(run().issued.empty());
    // The second run adds the same number of bytes behind the first, so the file doubles while the
    // counter stays at 2.
    EXPECT_EQ(QFileInfo(path).size(), 2 * sent);
    EXPECT_EQ(book()[recpseq::nowcount2], "00000002");
}

// Each invoice of a batch names its lines' goods, and gives their codes for the invoice, read for the whole batch.
TEST_F(Issue, EachInvoiceNamesTheGoodsOfItsLines) {
    transacted(store, [&] {
        // G gets a name and a code, H a name alone. The blank code expected for H shows that
        // nothing of G's is carried over to it.
        store.update(goods::table, {{goods::goodname, "綠茶"}, {goods::rgoodno, "T1"}}, goods::goodno == "G");
        store.update(goods::table, {{goods::goodname, "米"}}, goods::goodno == "H");
    });
    slip(1);
    enter(sale, 1, {{outp::taxmark, 1}, {outp::tradedate, Date{2025, 3, 10}}, {opitem::goodno, "H"}});
    run();
    ASSERT_EQ(printed.size(), 2u);
    const auto goodname = textColumn("goodname", 40);
    const auto rgoodno = textColumn("rgoodno", 20);
    QStringList named;
    for (const Report& invoice : printed)
        named << invoice.rows[0][opitem::goodno] + ":" + invoice.rows[0][goodname] + ":" + invoice.rows[0][rgoodno];
    EXPECT_EQ(named, (QStringList{"G:綠茶:T1", "H:米:"}));
}

TEST_F(Issue, ARunStopsBetweenTwoSlipsWhenAsked) {
    const QString first = slip(1), second = slip(1);
    // The first question gets no (1 > 1 is false) and the second yes (2 > 1), so the run stops
    // after one slip. What that slip was given stays.
    int asked = 0;
    const IssueOutcome outcome =
        issueInvoices(session, {.book = "B1", .lastSlip = "~"}, {.shouldStop = [&] { return ++asked > 1; }});
    EXPECT_EQ(outcome.end, End::stopped);
    EXPECT_EQ(numberOf(first), "KT00000100");
    EXPECT_EQ(numberOf(second), "");
}

TEST_F(Issue, TheA4FormatPrintsItsCopies) {
    transacted(store, [&] { store.update(company::table, {{company::recpform, 8}}, {}); });
    // The blank business number is what gives the last copy its lottery part, and the remark lets
    // the test see which copies show it.
    enter(sale, 1, {{outp::taxmark, 1}, {opitem::rem, "備註"}, {outp::idno, QString()}});
    run({.a4Copy = true});
    ASSERT_EQ(printed.size(), 4u);
    const auto accname = textColumn("accname", 2);
    QStringList names, types, layouts;
    for (const Report& copy : printed) {
        QString name;
        // The copy's name is printed downwards, one character to a row. Seven rows hold the
        // longest names, and the rows below a shorter name add nothing.
        for (size_t row = 0; row < 7; ++row)
            name += copy.rows[row][accname];
        names << name;
        types << copy.variables.at("lnType").toText();
        layouts << copy.layout;
    }
    EXPECT_EQ(names, (QStringList{"第一聯：存根聯", "第二聯：扣抵聯", "副聯", "第三聯：收執聯"}));
    // The extra copy has type 4 but is printed third, so type numbers do not follow the printing
    // order.
    EXPECT_EQ(types, (QStringList{"1", "2", "4", "3"}));
    EXPECT_EQ(layouts, (QStringList{"rprecpA4", "rprecpA4", "rprecpA4", "rprecpA42"}));
    EXPECT_EQ(printed[1].rows[0][opitem::rem], "備註");
    EXPECT_EQ(printed[2].rows[0][opitem::rem], "");
    EXPECT_EQ(printed[3].rows[0][opitem::rem], "");
    // The lottery part goes onto a page of its own.
    EXPECT_EQ(printed[3].rows.size(), printed[0].rows.size() + 1);
    EXPECT_EQ(printed[3].variables.at("lnPh"), 1);
}

// Two clerks run the issue leaving out what has a number, the second starting while the first prints its first batch:
// each prints the invoices that it numbered, and none comes out twice.
TEST_F(Issue, TwoRunsAtOnceEachPrintOnlyWhatTheyNumbered) {
    setBook(recpseq::final3, "00009999");
    QStringList slips;
    // More slips than one batch holds, so that after the first batch twenty are left for the other
    // run.
    for (int count = 0; count < slipsPerCommit + 20; ++count)
        slips << slip(1);
    // The other workstation shares the store and settings but has a prompter of its own, so its
    // messages do not mix with the first one's.
    ScriptedPrompter otherPrompter;
    Session other{QDir(folder.path()), settings, store, otherPrompter};
    const IssueRequest request{.book = "B1", .lastSlip = "~", .leavesOutIssued = true, .runId = "R1"};
    std::optional<IssueOutcome> second;
    // The second run starts inside the first run's output callback, when the first batch has its
    // numbers but is still being printed. It has no callback itself, and the check on second lets
    // it start just once.
    const IssueOutcome first = issueInvoices(session, request, {.output = [&](const Report&) {
                                                 if (!second)
                                                     second = issueInvoices(other, request, {});
                                             }});
    ASSERT_TRUE(second);
    // When the first run comes to its next batch, those slips have numbers from the other run, and
    // it leaves them out instead of printing them again.
    EXPECT_EQ(first.printed, slips.mid(0, slipsPerCommit));
    EXPECT_EQ(second->printed, slips.mid(slipsPerCommit));
    for (const IssueOutcome& run : {first, *second}) {
        QStringList numbered;
        for (const auto& [slip, numbers] : run.issued)
            numbered << slip;
        EXPECT_EQ(numbered, run.printed);
    }
    // Without leaving them out, the run prints again what had its number when it took the slips.
    const IssueOutcome again = issueInvoices(session, {.book = "B1", .lastSlip = "~", .runId = "R1"}, {});
    EXPECT_EQ(again.printed, slips);
    EXPECT_TRUE(again.issued.empty());
}

/// Lies under the firm's store, which it must outlive.
struct OnAFailingDisk {
    // A base listed first is built first and destroyed last. As a member of the test class the
    // disk would be gone before the store in Issue was closed.
    FailingDisk disk;
};

/// The firm of `Issue` in a file, which the disk can fail.
class IssueOnAFailingDisk : public OnAFailingDisk, public Issue {
protected:
    // The base constructors have already filled the store in memory, so its whole content is
    // copied to a file, which then takes its place.
    IssueOnAFailingDisk() {
        const QString path = folder.filePath("qnvex.sqlite");
        auto file = SqliteConnection::create(path);
        auto& memory = dynamic_cast<SqliteConnection&>(store.connection());
        sqlite3_backup* backup = sqlite3_backup_init(file->handle(), "main", memory.handle(), "main");
        // A count of -1 copies all pages in one step. The result is checked after the backup is
        // finished, so the backup is released even when the check throws.
        const int copied = sqlite3_backup_step(backup, -1);
        sqlite3_backup_finish(backup);
        file->check(copied);
        store = Store(std::move(file));
    }
};

TEST_F(IssueOnAFailingDisk, ABatchIsGivenWhollyOrNotAtAllAndWhatWasGivenStays) {
    // The fixture's range has 100 numbers, too few for the 120 slips below.
    setBook(recpseq::final3, "00009999");
    QStringList slips;
    for (int count = 0; count < 120; ++count)
        slips << slip(1);
    // Puts slips, register and book back to where they were before any run. All three must go
    // together, or the next run would find numbers that the others do not know of.
    const auto clear = [&] {
        transacted(store, [&] {
            store.update(outp::table, {{outp::recpno, QString()}}, {});
            store.remove(id_recp::table, id_recp::recpno != QString());
            store.update(recpseq::table, {{recpseq::nowcount3, QString()}, {recpseq::rpdate3, Date()}}, {});
        });
    };
    // How many operations of the disk a whole run takes.
    disk.failAt(std::numeric_limits<size_t>::max(), FailingDisk::Fault::once);
    ASSERT_EQ(run().issued.size(), 120u);
    const size_t operations = disk.operations.size();
    ASSERT_GT(operations, 3u);

    // Answers the message whenever it comes, since not every fault stops a run.
    prompter.answerWhenever("起未取得發票號碼,之前的發票號碼已保存", Answer::ok);
    std::set<qsizetype> stoppedAt;
    for (const FailingDisk::Fault fault : {FailingDisk::Fault::once, FailingDisk::Fault::full})
        for (size_t at = 0; at < operations; at += std::max<size_t>(operations / 12, 1)) {
            SCOPED_TRACE(QString("fault %1 at operation %2").arg(int(fault)).arg(at).toStdString());
            // The disk is mended before the clearing, which has to write, and the new fault is set
            // after it, so that operations are counted from the start of the run.
            disk.mend();
            clear();
            disk.failAt(at, fault);
            const IssueOutcome outcome = run();
            disk.mend();
            // The run got through in spite of the fault, so there is no stopped batch to look at.
            if (outcome.end == End::done)
                continue;
            ASSERT_EQ(outcome.end, End::failed);
            // Whole batches were given, in order, and the one that failed gave nothing.
            const qsizetype given = slips.indexOf(outcome.stoppedAt);
            ASSERT_GE(given, 0);
            // The index of the slip where the run stopped is also the count of slips numbered
            // before it, and must be a multiple of the batch's 50.
            EXPECT_EQ(given % 50, 0);
            stoppedAt.insert(given);
            ASSERT_EQ(qsizetype(outcome.issued.size()), given);
            for (qsizetype index = 0; index < slips.size(); ++index) {
                // Index 0 has KT00000100 and index 49 has KT00000149; from the stopping point on
                // the number must be blank.
                const QString expected = index < given ? QString("KT%1").arg(100 + index, 8, 10, QChar('0')) : "";
                EXPECT_EQ(numberOf(slips[index]), expected) << index;
                if (index < given) {
                    EXPECT_EQ(outcome.issued[size_t(index)].second.front(), expected);
                }
            }
            EXPECT_EQ(store.count(from(id_recp::table)), given);
            // The counter is the last number given: after one batch 99 + 50 = 149. When nothing
            // was given it must still be blank.
            EXPECT_EQ(book()[recpseq::nowcount3],
                      given == 0 ? QString() : QString("%1").arg(99 + given, 8, 10, QChar('0')));
            EXPECT_EQ(outcome.printed.size(), given);
            // Run again, the run goes on from there, and strands no number.
            ASSERT_EQ(qsizetype(run().issued.size()), slips.size() - given);
            // The last of 120 slips ends at 219 wherever the first run stopped, which it could not
            // if a number had been lost on the way.
            EXPECT_EQ(numberOf(slips.back()), QString("KT%1").arg(100 + 119, 8, 10, QChar('0')));
            EXPECT_EQ(store.count(from(id_recp::table)), slips.size());
        }
    // The failures met each batch.
    EXPECT_EQ(stoppedAt, (std::set<qsizetype>{0, 50, 100}));
}

TEST_F(Issue, AnInvoiceBearingTheBuyersBusinessNumberHasNoLotteryPart) {
    transacted(store, [&] { store.update(company::table, {{company::recpform, 8}}, {}); });
    for (const auto& [idno, layout, lotteryPart] :
         {std::tuple{"", "rprecpA42", 1}, std::tuple{"04595257", "rprecpA4", 0}}) {
        // Emptied for each buyer, as the copies are looked up by position.
        printed.clear();
        const QString number = enter(sale, 1, {{outp::taxmark, 1}, {outp::idno, idno}}).header[outp::tradeno];
        // The range is this one slip; otherwise the second pass would also print the first slip's
        // copies again.
        run({.firstSlip = number, .lastSlip = number});
        // Without the extra copy there are three, and the last of them is the one that can carry
        // the lottery part.
        ASSERT_EQ(printed.size(), 3u) << idno;
        const Report& kept = printed[2];
        EXPECT_EQ(kept.layout, layout) << idno;
        EXPECT_EQ(kept.variables.at("lnType"), 3);
        EXPECT_EQ(kept.variables.at("lnPh"), lotteryPart);
        EXPECT_EQ(kept.rows.size(), printed[0].rows.size() + lotteryPart);
    }
}

/// What an invoice prints: its layout, every column of its rows and every value that it names.
QStringList printedOf(const Report& invoice) {
    // A row becomes one entry, but each variable has an entry of its own. A test can therefore
    // look for cRecpno=KT00000101 with contains, which compares entries whole.
    QStringList printed{invoice.layout};
    for (const Row& row : invoice.rows) {
        QStringList cells;
        for (const ColumnDef& column : row.shape()->columns())
            cells << column.name.toString() + "=" + row.value(column.name).toText();
        printed << cells.join(' ');
    }
    for (const auto& [name, value] : invoice.variables)
        printed << name + "=" + value.toText();
    return printed;
}

// The server gives the invoices that the file gives, to the last digit: lines alike and unalike, a slip in another
// currency, one partly returned, and after a carry-forward that took a slip with its invoice to history.
TEST_F(Issue, TheServerIssuesTheInvoicesThatTheFileIssues) {
    NEEDS_TEST_SERVER();
    // Does the same work on whichever books it is given. What it reads and writes must go through
    // books, or the second call would touch the first one's store.
    const auto issued = [&](Session& books) {
        // A closing date is set further down. If a second call began with it still in place, the
        // slip of 3 March would lie before it.
        books.settings.set(setting::closingDate, Date());
        Store& books_ = books.store;
        transacted(books_, [&] {
            books_.update(goods::table, {{goods::goodname, "綠茶禮盒"}, {goods::rgoodno, "T1"}}, goods::goodno == "G");
            books_.update(goods::table, {{goods::goodname, "糙米"}}, goods::goodno == "H");
            books_.insert(ctm::table, Row(ctm::table)
                                          .set(ctm::ctmno, "C1")
                                          .set(ctm::ctmname, "大同")
                                          .set(ctm::ctmnamer, "大同股份有限公司")
                                          .set(ctm::idno, "04595257"));
        });
        // Date and time are both fixed because they appear on the invoice, and two sets of books
        // must print the same.
        const auto sold = [&](const Values& header, const std::vector<Values>& lines, Date date = {2025, 3, 10}) {
            trade::Document slip = draft(sale, 1, header);
            // At a time of its own, which the save would otherwise take from the clock.
            slip.header.set(outp::tradedate, date).set(outp::tradetime, "09:30");
            slip.lines.clear();
            for (const Values& line : lines)
                slip.lines.push_back(with(TradingFirm::line(opitem::table, 1), line));
            return trade::save(books, sale, slip).header[outp::tradeno];
        };
        // Carried forward with its invoice before the run: a sample given away, which leaves nothing to settle.
        const QString carried = sold({{outp::taxmark, 1}}, {{{opitem::tradeqty, 4}}}, {2025, 3, 3});
        // Takes KT00000100, so the run under test starts at KT00000101.
        issueInvoices(books, {.book = "B1", .firstSlip = carried, .lastSlip = carried, .runId = "R1"}, {});
        // Lies between the slip of 3 March and those of 10 March and later, so one document moves
        // to history.
        const Date until{2025, 3, 5};
        books.settings.set(setting::closingDate, until);
        const trade::CarryForwardCriteria criteria{.until = until, .kinds = {&outp::table}};
        EXPECT_EQ(
            trade::carryForward(books, criteria, trade::previewCarryForward(books, criteria), "outptran").documents, 1);
        // Three lines are alike and one differs, and the different one stands between them, so the
        // order of the lines counts too.
        sold({{outp::taxmark, 1}, {outp::ctmno, "C1"}},
             {{{opitem::tradeqty, 2}, {opitem::saleprice, 10}},
              {{opitem::tradeqty, 2}, {opitem::saleprice, 10}},
              {{opitem::goodno, "H"}, {opitem::tradeqty, 3}, {opitem::saleprice, 7.5_d}, {opitem::rem, "每包三公斤"}},
              {{opitem::tradeqty, 2}, {opitem::saleprice, 10}}});
        // Fractions in quantity, price and exchange rate are where two databases could differ in
        // the last digit.
        sold({{outp::taxmark, 2}, {outp::ctmno, "C1"}, {outp::curtype, "USD"}, {outp::exrate, 30.5_d}},
             {{{opitem::tradeqty, 1.5_d}, {opitem::saleprice, 3.25_d}},
              {{opitem::goodno, "H"}, {opitem::tradeqty, 7}, {opitem::saleprice, 0.33_d}}});
        const QString returned = sold({{outp::taxmark, 1}, {outp::ctmno, "C1"}},
                                      {{{opitem::tradeqty, 5}, {opitem::saleprice, 12}}}, {2025, 3, 11});
        trade::Document back =
            draft(trade::kinds::salesReturn(), 2, {{outback::ctmno, "C1"}, {outback::otradeno, returned}});
        back.lines.front().set(obitem::saleprice, 12);
        trade::save(books, trade::kinds::salesReturn(), back);
        std::vector<QStringList> invoices;
        const IssueOutcome outcome =
            issueInvoices(books, {.book = "B1", .lastSlip = "~", .runId = "R1"},
                          {.output = [&](const Report& invoice) { invoices.push_back(printedOf(invoice)); }});
        EXPECT_EQ(outcome.issued.size(), 3u);
        // The KT range gave 100 to the slip carried forward and 101 to the first slip here; the
        // foreign currency slip drew from KD. This one therefore gets 102.
        EXPECT_EQ(books_.value(outp::recpno, from(outp::table).where(outp::tradeno == returned)), "KT00000102");
        return invoices;
    };
    // What the firm holds before any slip, for its books on a server.
    std::vector<std::pair<const TableDef*, std::vector<Row>>> kept;
    // Copied before the first call, which renames the goods and moves the book's counter on. Taken
    // later, the server's invoices would start at another number.
    for (const TableDef* table : {&stock::table, &goods::table, &company::table, &recpseq::table}) {
        const WorkTable rows = store.fetch(from(*table));
        kept.emplace_back(table, std::vector<Row>(rows.begin(), rows.end()));
    }
    const std::vector<QStringList> onFile = issued(session);
    ASSERT_EQ(onFile.size(), 3u);
    // Checked against known values first, since two sets of invoices could also agree by being
    // wrong in the same way.
    EXPECT_TRUE(onFile[0].contains("cRecpno=KT00000101"));
    EXPECT_TRUE(onFile[1].contains("nExrate=30.5"));
    EXPECT_TRUE(onFile[1].contains("lcTradetime=09:30"));

    Session& server = keepBooksIn(session, newTestDatabase());
    transacted(server.store, [&] {
        for (const auto& [table, rows] : kept)
            for (const Row& row : rows)
                server.store.insert(*table, row);
    });
    const std::vector<QStringList> onServer = issued(server);
    ASSERT_EQ(onServer.size(), onFile.size());
    for (size_t invoice = 0; invoice < onFile.size(); ++invoice)
        EXPECT_EQ(onServer[invoice], onFile[invoice]) << invoice;
}

// A batch finds its slips on the server by their numbers. The server's figures were taken while every slip had its
// invoice, as before a month's slips come in: numbering a batch must not go through every slip still to be invoiced.
TEST_F(Issue, ABatchFindsItsSlipsOnTheServerByTheirNumbers) {
    NEEDS_TEST_SERVER();
    // Read before the books move to the server, as these two rows are all that the issue needs
    // there besides slips.
    const Row company = store.firstOrBlank(from(company::table)), range = book();
    Session& server = keepBooksIn(session, newTestDatabase());
    Store& books = server.store;
    auto& connection = dynamic_cast<OdbcConnection&>(books.connection());
    // Among so many slips that the server would rather find a batch's by their numbers than go through them all.
    constexpr int invoiced = 100'000, waiting = 10'000;
    // The slips are written straight to the table with just the columns set here; saving so many
    // as sales would bring in stock and lines that the test does not look at.
    const auto slipOf = [](const QString& number, const QString& invoice) {
        return Row(outp::table)
            .set(outp::tradeno, number)
            .set(outp::recpno, invoice)
            .set(outp::tradedate, Date(2025, 3, 10))
            .set(outp::taxmark, 1);
    };
    std::vector<Row> slips;
    // W000001 to W100000 are padded to six digits, so that comparing them as text gives the order
    // of their numbers.
    for (int each = 1; each <= invoiced; ++each)
        slips.push_back(
            slipOf(QString("W%1").arg(each, 6, 10, QChar('0')), QString("XX%1").arg(each, 8, 10, QChar('0'))));
    // These are the slips to be numbered, one full batch. Their S sorts before W, which keeps them
    // clear of the update below.
    for (int each = 1; each <= slipsPerCommit; ++each)
        slips.push_back(slipOf(QString("S%1").arg(each, 5, 10, QChar('0')), QString()));
    transacted(books, [&] {
        books.insert(company::table, company);
        books.insert(recpseq::table, range);
        books.insertAll(outp::table, slips);
    });
    connection.studyTables();
    // W090001 to W100000 lose their invoices, 10,000 slips in all. It must follow the study of the
    // tables, so that the server still takes slips without an invoice to be rare.
    transacted(books, [&] { books.update(outp::table, {{outp::recpno, QString()}}, outp::tradeno > "W090000"); });
    // The rows of the slips that the server has read, by their indexes or in their order.
    const auto read = [&] {
        // What the server counted is told to the others once its connection has gone idle.
        connection.run({"SELECT pg_stat_force_next_flush()"});
        connection.run({"SELECT 1"});
        // Adds the entries read through the table's indexes to the rows read in sequence, so the
        // rows count whichever way the server chooses.
        const WorkTable visited =
            connection.run({"SELECT (SELECT sum(idx_tup_read) FROM pg_stat_user_indexes WHERE relname = 'outp') +"
                            " (SELECT seq_tup_read FROM pg_stat_user_tables WHERE relname = 'outp') AS visited"});
        // PostgreSQL gives the sum of big integers as a numeric, so it is read as a wide number
        // without decimals.
        return Decimal(visited[0][numberColumn("visited", 40, 0)]).toInt();
    };
    const qint64 before = read();
    // From S to S~ takes in the batch and leaves out the waiting W slips.
    const IssueOutcome outcome = issueInvoices(server, {.book = "B1", .firstSlip = "S", .lastSlip = "S~"}, {});
    EXPECT_EQ(outcome.issued.size(), size_t(slipsPerCommit));
    // One pass through the waiting slips would read 10,000 rows. The limit of 5,000 leaves room
    // for other reads but not for that.
    EXPECT_LT(read() - before, waiting / 2) << "rows of slips read to number " << slipsPerCommit;
    // The batch has its numbers now, so what is still blank is exactly the 10,000 W slips.
    EXPECT_EQ(books.count(from(outp::table).where(outp::recpno == QString())), waiting);
}

} // namespace
} // namespace qnvex::invoices
