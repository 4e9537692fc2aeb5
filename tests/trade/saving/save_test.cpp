/*
 * Exercises saving, locking and erasing of trade documents against a SQLite store, with
 * TradingFirm as the fixture. A typical test enters a slip, alters the returned Document and
 * passes it to save(), then reads the result back through stored(), levels() or load(). The
 * Document that save() returns carries the version the next save is checked against, so a test
 * that saves again keeps that result or loads the slip anew. Refusals are compared as text through
 * refusalOf(), which gives "not refused" when the call goes through. Several tests also check
 * which numbers a failed or refused save uses up.
 */
#include "core/session/activity_log.h"
#include "core/settings/system.h"
#include "schema/tables/case.h"
#include "schema/tables/opitem.h"
#include "schema/tables/opitembl.h"
#include "schema/tables/outp.h"
#include "schema/tables/po.h"
#include "schema/tables/salc.h"
#include "schema/tables/sitem.h"
#include "support/transacted.h"
#include "support/write_fuse.h"
#include "trade/trading_firm.h"

#include "platform/store/sqlite/sqlite_connection.h"

#include <sqlite3.h>

namespace qnvex::trade {
namespace {

using Saving = TradingFirm;

TEST_F(Saving, TheClosingDateLocksItsOwnDayAndEveryStepIsLogged) {
    settings.set(setting::activityLog, true);
    DocumentKind kind = receiving;
    Document slip = enter(kind, 1);
    // Answering no makes erase return false instead of throwing, and the slip stays stored for the
    // checks below.
    prompter.expect("確定刪除本筆資料", Answer::no);
    EXPECT_FALSE(erase(session, kind, slip.header[kind.number]));

    // The closing date is inclusive: a slip dated on that very day is already locked.
    settings.set(setting::closingDate, day);
    const QString locked = "日期小於或等於關帳日(" + session.format(day) + ")無法";
    EXPECT_EQ(refusalOf([&] { enter(kind, 1); }), locked + "存檔");
    EXPECT_EQ(refusalOf([&] { checkEditable(session, kind, slip.header); }), locked + "修改");
    EXPECT_EQ(refusalOf([&] { erase(session, kind, slip.header[kind.number]); }), locked + "刪除");
    // The new date lies past the closing date, so this refusal comes from the date still in the
    // store. Without that check a locked slip could be freed by dating it forward.
    slip.header.set(kind.date, day.addDays(1));
    EXPECT_EQ(refusalOf([&] { save(session, kind, slip); }), locked + "存檔");

    // The entry logs START COMMIT and the declined erase START ABORT. The refused entry, erase and
    // save each log START and the closing-date mark, while checkEditable logs the mark alone,
    // which is why two marks stand side by side.
    QStringList phases;
    for (const Row& row : store.fetch(from(syszrlog::table)))
        phases << row[syszrlog::okmark];
    EXPECT_EQ(phases.join(u' '),
              "START COMMIT START ABORT START 小於關帳日 小於關帳日 START 小於關帳日 START 小於關帳日");
    // Both entries must go through: the first is dated after the closing date, and the second is
    // of a kind that the closing date does not hold.
    enter(kind, 1, {{kind.date, day.addDays(1)}});
    enter(kinds::purchaseOrder(), 1);
}

TEST_F(Saving, ANewSlipIsStoredInOneCommitWhichAlsoDrawsItsNumber) {
    int commits = 0;
    // The hook returns 0 to let the commit go on; any other value would make SQLite turn it into a
    // rollback. The comma expression counts first and then yields that 0.
    sqlite3_commit_hook(
        static_cast<SqliteConnection&>(store.connection()).handle(),
        [](void* count) { return ++*static_cast<int*>(count), 0; }, &commits);
    const Document slip = enter(sale, 1);
    // The hook holds a pointer to the local counter, so it is taken off before the counter goes
    // out of scope.
    sqlite3_commit_hook(static_cast<SqliteConnection&>(store.connection()).handle(), nullptr, nullptr);
    EXPECT_EQ(commits, 1);
    EXPECT_FALSE(slip.header[outp::tradeno].isEmpty());
}

TEST_F(Saving, AFailedSaveKeepsItsNumberUsed) {
    const QString first = enter(sale, 1).header[outp::tradeno];
    // The trigger lets the save start normally and breaks it at its first line insert, so the
    // failure comes from the database and not from a rule.
    transacted(store, [&] {
        store.execute({"CREATE TRIGGER refuse BEFORE INSERT ON opitem BEGIN SELECT RAISE(ABORT, 'disk'); END"});
    });
    EXPECT_THROW(enter(sale, 1), Refusal);
    transacted(store, [&] { store.execute({"DROP TRIGGER refuse"}); });
    const QString third = enter(sale, 1).header[outp::tradeno];
    // The difference of 2 is the number lost to the failed save: after a first slip ending in 001,
    // the third ends in 003.
    EXPECT_EQ(third.right(3).toInt() - first.right(3).toInt(), 2) << first.toStdString() << " " << third.toStdString();
}

/// A rule that says no inside the save's transaction, after the number was drawn, as a line shipping another
/// customer's order, rolls the number back with the rest: the next save takes the number that the form showed.
TEST_F(Saving, ASaveRefusedInsideItsTransactionSpendsNoNumber) {
    const DocumentKind orders = kinds::customerOrder();
    const QString order = enter(orders, 5, {{salc::ctmno, "C1"}}).header[salc::salcno];
    // A preview shows the next number without drawing it, so it can be read before and after the
    // refusal.
    const QString shown = Numbering(session, *sale.numbering).preview(day);
    EXPECT_NE(refusalOf([&] { enter(sale, 1, {{outp::ctmno, "C2"}, {opitem::salcno, order}}); }), "not refused");
    EXPECT_EQ(Numbering(session, *sale.numbering).preview(day), shown);
    // The same order sold to its own customer goes through, so the customer alone caused the
    // refusal above.
    EXPECT_EQ(enter(sale, 1, {{outp::ctmno, "C1"}, {opitem::salcno, order}}).header[outp::tradeno], shown);
}

TEST_F(Saving, LinesKeepTheirPlaceAndGetNumbersAndIds) {
    Document slip = enter(sale, 1, {{outp::ctmno, "C"}});
    // Five rows go in and three are kept: the line of quantity 0 and the blank row are dropped.
    // The row entered first appears twice with the same pkno; its first appearance keeps id 1 and
    // the second gets a new one, 3. Line numbers follow the order in the list, and the header's
    // customer is copied to the lines.
    slip.lines = {line(opitem::table, 2), slip.lines[0], line(opitem::table, 0), slip.lines[0], Row(opitem::table)};
    save(session, sale, slip);

    const Document saved = *load(store, sale, slip.header[outp::tradeno]);
    QStringList lines;
    for (const Row& line : saved.lines)
        lines << QString("%1:%2#%3%4")
                     .arg(line[opitem::line_no].toString(), line[opitem::tradeqty].toString(),
                          QString::number(line[opitem::pkno]), line[opitem::ctmno]);
    EXPECT_EQ(lines.join(u' '), "1:2#2C 2:1#1C 3:1#3C");
    // The header remembers the highest line number given out.
    EXPECT_EQ(saved.header[outp::imaxno], 3);
}

TEST_F(Saving, ATypedNumberMustBeThereAndFree) {
    // With this mark set the number has to be typed, so an entry without one is refused instead of
    // being numbered.
    settings.setMark({'1', 241, 1}, "1");
    EXPECT_THAT(refusalOf([&] { enter(sale, 1); }).toStdString(), testing::HasSubstr("未輸入單號"));
    enter(sale, 1, {{outp::tradeno, "X"}});
    EXPECT_EQ(refusalOf([&] { enter(sale, 1, {{outp::tradeno, "X"}}); }), "此編號已存在檔內");
    // Of the three attempts only the one numbered X was stored, so stock moved by 1 and not by 2
    // or 3.
    EXPECT_EQ(levels(), "-1 -1 -1");
}

TEST_F(Saving, ANewDocumentOfNobodyAndNothingIsRefusedAndSpendsNoNumber) {
    const QString first = Numbering(session, *sale.numbering).preview(day);
    // Builds the header by hand instead of through enter(), so that no partner or line is there
    // unless the test gives it.
    const auto outcome = [&](const DocumentKind& kind, const Values& values, std::vector<Row> lines = {}) {
        const Row header = with(with(Row(*kind.table), {{kind.date, day}, {common::stno, "A"}}), values);
        return refusalOf([&] { save(session, kind, {header, std::move(lines)}); });
    };
    EXPECT_EQ(outcome(sale, {}), "未輸入客戶代號及明細,故不可存檔");
    // Rows without a quantity count as no lines at all.
    EXPECT_EQ(outcome(sale, {}, {Row(opitem::table), line(opitem::table, 0)}), "未輸入客戶代號及明細,故不可存檔");
    EXPECT_EQ(outcome(receiving, {}), "未輸入廠商代號及明細,故不可存檔");
    EXPECT_EQ(outcome(kinds::stocktaking(), {}), "未輸入明細,故不可存檔");
    EXPECT_EQ(Numbering(session, *sale.numbering).preview(day), first);
    EXPECT_FALSE(store.any(from(outp::table)));

    // A partner, a line, or a kind that keeps whatever was typed, is enough.
    EXPECT_EQ(outcome(sale, {{outp::ctmno, "C"}}), "not refused");
    EXPECT_EQ(outcome(sale, {}, {line(opitem::table, 1)}), "not refused");
    EXPECT_EQ(outcome(kinds::salesReturn(), {}), "not refused");
    // The first accepted sale gets the number previewed at the start, so none of the refusals
    // above used one up.
    EXPECT_EQ(stored(outp::tradeno, outp::ctmno == "C"), first);
}

/// Two workstations edit the same slip: the second save, of a version that the first has saved over since it was
/// brought in, is refused, naming who saved and when, and stores nothing; brought in again, it saves whole, keeping
/// what other documents wrote meanwhile. A slip deleted meanwhile stays deleted.
TEST_F(Saving, AnEditOfAVersionSavedOverMeanwhileIsRefusedUntilBroughtInAgain) {
    // With the log on, the refusal can name the user and the time; the next test leaves it unset
    // and expects neither.
    settings.set(setting::activityLog, true);
    ScriptedPrompter other;
    // The second session shares store and settings with the first, but has its own prompter and
    // user.
    Session workstation{QDir(folder.path()), settings, store, other};
    workstation.user.code = "U2";
    Document mine = enter(sale, 5, {{opitem::saleprice, 10}}), theirs = mine;
    const QString number = mine.header[outp::tradeno];
    theirs.header.set(outp::remark, "theirs").set(outp::stno, "B").set(outp::accno, "AB12345678");
    theirs.lines.push_back(line(opitem::table, 100));
    save(workstation, sale, theirs);
    // A payment is another document's writing, not an edit of the slip.
    transacted(store, [&] { store.update(outp::table, {{outp::moneypay, 50}}, {}); });

    mine.lines[0].set(opitem::tradeqty, 7);
    const QString refusal = refusalOf([&] { save(session, sale, mine); });
    // The time of the other save varies from run to run, so it is masked before comparing.
    EXPECT_EQ(QString(refusal).replace(QRegularExpression("\\d\\d:\\d\\d:\\d\\d"), "hh:mm:ss"),
              "銷貨單 " + number + " 已被其他使用者 U2 於 " + session.format(Date::today()) +
                  " hh:mm:ss 變更,請放棄後重新修改");
    // Stock shows the other version alone: 5 and 100 sold from B, and nothing of the refused 7.
    EXPECT_EQ(levels("B"), "-105 -105 -105");
    EXPECT_EQ(stored(outp::remark), "theirs");

    mine = *load(store, sale, number);
    mine.header.set(outp::remark, "").set(outp::stno, "A");
    mine.lines = {mine.lines[0].set(opitem::tradeqty, 7)};
    // A save brings the form's version up to what it stored.
    mine = save(session, sale, mine);
    EXPECT_EQ(levels(), "-7 -7 -7");
    EXPECT_EQ(stored(outp::remark) + stored(outp::accno) + stored(outp::clsmark), "AB12345678N");
    // 7 at a price of 10 makes 70, less the 50 paid meanwhile: the payment outlived the save.
    EXPECT_EQ(stored(outp::unpay), 20);
    mine.header.set(outp::accno, "");
    EXPECT_EQ(save(session, sale, mine).header[outp::accno], "");

    other.expect("確定刪除本筆資料", Answer::yes);
    erase(workstation, sale, number);
    EXPECT_EQ(levels(), "0 0 0");
    EXPECT_TRUE(refusalOf([&] { save(session, sale, mine); }).contains("已被其他使用者刪除"));
}

/// The refusal names the document as its kind does, whether anything holds such documents or not.
TEST_F(Saving, AnEditSavedOverMeanwhileNamesTheDocumentAsItsKindDoes) {
    for (const DocumentKind& kind : {sale, kinds::customerQuotation()}) {
        Document mine = enter(kind, 5, {{common::ctmno, "C"}}), theirs = mine;
        theirs.lines[0].set(common::tradeqty, 6);
        save(session, kind, theirs);
        mine.lines[0].set(common::tradeqty, 7);
        const QString refusal = refusalOf([&] { save(session, kind, mine); });
        EXPECT_EQ(refusal, kind.documentName + " " + mine.header[kind.number] + " 已被其他使用者變更,請放棄後重新修改");
    }
}

TEST_F(Saving, AnOrderLineKeepsWhatWasShippedMeanwhileAndItsCopyStartsEmpty) {
    const DocumentKind orders = kinds::customerOrder();
    // The shipped quantity typed here does not count; the stored one comes from the sales that
    // ship the order.
    Document order = enter(orders, 10, {{sitem::shipqty, 99}});
    order = save(session, orders, order);
    enter(sale, 4, {{opitem::salcno, order.header[salc::salcno]}});
    // The form still holds the line as it was before the sale. Saving must keep the stored 4, and
    // the copied line, which nothing has shipped, starts at 0.
    order.lines.push_back(order.lines[0]);
    order = save(session, orders, order);
    EXPECT_EQ(order.lines[0][sitem::shipqty], 4);
    EXPECT_EQ(order.lines[1][sitem::shipqty], 0);
}

TEST_F(Saving, APurchaseOrderChargesItsProjectInHomeCurrencyAndAChangedProjectTakesTheChargeAlong) {
    settings.set(setting::amountDecimals, 2);
    add(case_::table, {{case_::caseno, "K1"}});
    add(case_::table, {{case_::caseno, "K2"}});
    const auto charged = [&](const char* project) { return stored(case_::buduse2, case_::caseno == project); };
    const DocumentKind orders = kinds::purchaseOrder();
    // A rate of 0 counts as 1.
    Document order = enter(orders, 2, {{po::caseno, "K1"}, {common::saleprice, 50.5_d}, {po::taxmark, 1}});
    EXPECT_EQ(charged("K1"), 106.05_d);
    order.header.set(po::caseno, "K2").set(po::exrate, 2.5_d);
    order = save(session, orders, order);
    EXPECT_EQ(charged("K1"), 0);
    EXPECT_EQ(charged("K2"), 265.13_d); // 106.05 x 2.5, in the amount decimals
    remove(orders, order);
    EXPECT_EQ(charged("K2"), 0);
}

TEST_F(Saving, WhicheverWriteFailsNothingIsStored) {
    settings.set(setting::projectFollowsNumber, true);
    settings.set(setting::salesProjectFollowsNumber, true);
    add(sitem::table, {{sitem::salcno, "S"}, {sitem::goodno, "G"}});
    Document slip = enter(sale, 5, {{opitem::salcno, "S"}});
    // With the project row gone, the next save has to write it again, which adds one more table to
    // those that can fail.
    transacted(store, [&] { store.remove(case_::table, Condition()); });
    slip.header.set(outp::stno, "B");
    slip.extraLines = {line(opitembl::table, 2)};

    const TableDef* const written[] = {&outp::table,   &opitem::table, &opitembl::table, &goods::table,
                                       &dgoods::table, &bgoods::table, &sitem::table,    &case_::table};
    WriteFuse fuse(store, written);
    const auto before = fuse.everything();
    // Each round lets one more write through before the fuse fails the save, and the store must
    // then equal the snapshot. The loop ends with the first save that no longer reports a failed
    // write.
    int allowed = 0;
    while (refusalOf([&] { save(session, sale, slip); }).startsWith("存檔不成功,請重存!")) {
        ASSERT_EQ(fuse.everything(), before) << allowed;
        fuse.allow(++allowed);
    }
    // Guards against a loop that ends at once, which would prove nothing.
    EXPECT_GT(allowed, 10);
    // The 5 sold now count against B; the extra line of 2 raises the first figure from -5 to -3.
    EXPECT_EQ(levels("B"), "-3 -5 -5");
    EXPECT_EQ(stored(case_::caseno), slip.header[outp::tradeno]);
}

TEST_F(Saving, JoinsAnOuterTransaction) {
    {
        // Never committed, so leaving the block rolls it back. The entry inside must take part in
        // it and not commit by itself, or the 3 would remain.
        const Transaction abandoned(store);
        enter(receiving, 3);
        EXPECT_EQ(levels(), "3 3 3");
    }
    EXPECT_EQ(levels(), "0 0 0");
}

} // namespace
} // namespace qnvex::trade
