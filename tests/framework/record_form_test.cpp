/*
 * Takes whole records through browsing, adding, editing, undoing, saving and seeking, with slips
 * as single records and stock as a table edited in one go. Tests on Records run once per engine,
 * those on SampleForms once. Failures and rivals are staged by changing the store directly, in a
 * transaction of its own, between two steps of the clerk. What the clerk typed must then survive,
 * and the store must hold either the whole record or none of it.
 */
#include "core/settings/environment.h"
#include "core/settings/system.h"
#include "framework/sample_forms.h"
#include "support/transacted.h"

#include <thread>

namespace qnvex {
namespace {

using testing::ElementsAre;

/// The same forms on local tables and on the server's.
struct Records : SampleForms, testing::WithParamInterface<Engine> {
    bool onServer() const { return GetParam() == Engine::server; }
    // The server run moves the firm to a test database before the test's first step; the local run
    // needs no preparation.
    void SetUp() override {
        if (onServer()) {
            NEEDS_TEST_SERVER();
            moveToServer(newTestDatabase());
        }
    }
};
ON_BOTH_STORES(Records);

TEST_P(Records, AreWalkedByKeyEvenFromOneThatWasDeletedMeanwhile) {
    clerk.open("slip").expect("檔內無任何資料").keys("{Alt+I}");
    addSlips({"N3", "N1", "N2", "N4"});
    // Alt+L goes to the last slip, N4, and two steps back lead to N2, which is then deleted
    // underneath the form.
    clerk.keys("{Alt+L}{Alt+J}{Alt+J}");
    transacted(*store, [&] { store->remove(outp::table, outp::tradeno == "N2"); });
    // The next slip is sought from the key N2 although its row is gone, which gives N3.
    clerk.keys("{Alt+K}");
    EXPECT_EQ(clerk.text("tradeno"), "N3");
    clerk.keys("{Alt+K}").expect(onServer() ? "已是最後筆資料" : "已最後一筆").keys("{Alt+K}");
    EXPECT_FALSE(clerk.canUse("nextbtn"));
}

TEST_F(SampleForms, SoundAtTheEndsOfTheTableOnly) {
    clerk.open("slip");
    const auto beepsOf = [&](const char* keys, const char* box) {
        // The prompter's counter keeps running, so each call compares it with its value before the
        // keys.
        const int before = firm.prompter.beeps;
        clerk.expect(box).keys(keys);
        return firm.prompter.beeps - before;
    };
    EXPECT_EQ(beepsOf("{Alt+I}", "檔內無任何資料"), 0);
    EXPECT_EQ(beepsOf("{Alt+J}", "檔內無任何資料"), 0);
    EXPECT_EQ(beepsOf("{Alt+K}", "無任何資料"), 1);
    // With a single slip both ends are reached at once, so a step either way sounds.
    addSlips({"N1"});
    clerk.keys("{Alt+L}");
    EXPECT_EQ(beepsOf("{Alt+J}", "已最上一筆"), 1);
    EXPECT_EQ(beepsOf("{Alt+K}", "已最後一筆"), 1);
}

TEST_P(Records, ComeBackAsStoredAfterUndo) {
    addSlips({"N1", "N2"});
    clerk.open("slip").keys("{Alt+E}").fill("signo", "x").keys("{F6}A{Esc}{Alt+C}");
    clerk.expect("是否放棄", Answer::yes).keys("{F4}");
    // Joined, the two texts equal N1 only if the number is back and the typed x is gone from
    // signo.
    EXPECT_EQ(clerk.text("tradeno") + clerk.text("signo"), "N1");
    EXPECT_THAT(clerk.column("goodno"), ElementsAre());
    // Nothing was typed into this new record, so its undo is expected to ask no question.
    clerk.keys("{Alt+A}{F4}");
    EXPECT_EQ(clerk.text("tradeno"), "N2");
}

TEST_P(Records, KeepWhatWasTypedWhenTheSaveFails) {
    startLines().keys("A");
    // With the table of lines out of the way, the save fails on the lines.
    transacted(*store, [&] { store->execute({"ALTER TABLE opitem RENAME TO away"}); });
    clerk.expect("存檔不成功!請檢查及重新輸入!(10111111111)").keys("{F3}");
    // The slip itself must not stay behind without its lines.
    EXPECT_EQ(store->count(from(outp::table)), 0);

    transacted(*store, [&] { store->execute({"ALTER TABLE away RENAME TO opitem"}); });
    // The second F3 saves what is still in the boxes, with nothing typed again.
    clerk.expect("存檔完畢!是否繼續", Answer::yes).keys("{F3}");
    EXPECT_EQ(store->count(from(opitem::table).where(opitem::tradeno == "N1")), 1);
    EXPECT_EQ(clerk.form().mode(), Mode::add);
}

TEST_P(Records, RefuseABlankKeyAndOneTakenMeanwhile) {
    clerk.open("slip").keys("{Alt+A}").expect("單號無法為空白").keys("{F3}N1{Enter}");
    // N1 was free when the clerk left the box, so only a second check on saving can find it taken.
    addSlips({"N1"});
    clerk.expect("此編號已存在檔內").keys("{F3}");
}

TEST_P(Records, ObeyRightsByKeyToo) {
    addSlips({"N1"});
    // The hot keys are tried as well, since hiding a button does not by itself stop its key.
    clerk.open("slip", {}, Rights("1011001111")).keys("{Alt+A}{Alt+D}");
    EXPECT_EQ(clerk.form().mode(), Mode::browse);
    EXPECT_FALSE(clerk.sees("delbtn"));

    clerk.keys("{Esc}").open("slip", {}, Rights("1111110111")).click("更多");
    // The form on top is now the one that was opened, so the missing right must have been passed
    // on to it.
    EXPECT_FALSE(clerk.form().seesPrices());
}

TEST_F(SampleForms, OpenAnotherFormWithTheRightsOfItsOwnFunction) {
    constexpr MenuCell remarks{3, 1};
    // Tied to a menu cell, the form is judged by the user's rights for that cell instead of those
    // the slip was opened with.
    clerk.forms().assignCell("more", remarks);
    firm.settings.set(setting::userRights, true);
    firm.session.user.cellRights[remarks] = Rights("0");
    clerk.open("slip").expect("使用權限不足,不可使用此功能").click("更多");
    EXPECT_EQ(clerk.formName(), "slip");

    // The slip stays open while the rights change, so they have to be looked up at each click.
    firm.session.user.cellRights[remarks] = Rights("1111110111");
    clerk.click("更多");
    EXPECT_EQ(clerk.formName(), "more");
    EXPECT_FALSE(clerk.form().seesPrices());
}

TEST_P(Records, AreBrowsedInDateOrderAndSoughtByDate) {
    for (const auto& [number, date] :
         {std::pair{"N1", Date(2011, 1, 5)}, {"N2", Date(2010, 12, 31)}, {"N3", Date(2011, 2, 1)}})
        transacted(*store, [&] {
            store->insert(outp::table, Row(outp::table).set(outp::tradeno, number).set(outp::tradedate, date));
        });
    clerk.ask("browse", {.key = "N3"}).keys("{Tab}{Right}");
    // By date N2 comes first, being of 2010, whereas by number it would be second.
    EXPECT_THAT(clerk.column("tradeno"), ElementsAre("N2", "N1", "N3"));
    clerk.keys("{F7}100.01.01{Enter}");
    // 100.01.01 is 1 January 2011; the first slip not before it is N1 of 5 January, in row 1.
    EXPECT_EQ(clerk.cursor(), "tradedate@1");
    clerk.keys("{Enter}");
    EXPECT_EQ(clerk.answer()->key, "N1");
    // Typed into the list, a date is sought once it can be read, without a word about the first digits.
    clerk.ask("browse", {.key = "N3"}).keys("{Tab}{Right}{Shift+Tab}100.01.01{Enter}");
    EXPECT_EQ(clerk.answer()->key, "N1");
}

TEST_F(SampleForms, AreSoughtToTheNextKeyAndPastTheLastToNone) {
    addSlips({"A001", "A010", "B001"});
    // A005 is not on file and leads to the next key, A010; blanks around a typed key do not count.
    for (const auto& [typed, chosen] : {std::pair{"A01", "A010"}, {"A005", "A010"}, {" A001 ", "A001"}}) {
        clerk.ask("browse", {.key = "B001"}).keys(QString("{F7}") + typed).click("okbtn");
        ASSERT_TRUE(clerk.answer()) << typed;
        EXPECT_EQ(clerk.answer()->key, chosen) << typed;
    }
    // No key follows C, so nothing may be chosen, not even A001, on which the list was opened.
    clerk.ask("browse", {.key = "A001"}).keys("{F7}C").click("okbtn");
    EXPECT_FALSE(clerk.answer());
    // Up makes a choice possible again: from the last row, B001, it goes to A010.
    clerk.ask("browse", {.key = "A001"}).keys("{F7}C{Enter}{Up}").click("okbtn");
    ASSERT_TRUE(clerk.answer());
    EXPECT_EQ(clerk.answer()->key, "A010");
}

TEST_F(SampleForms, ListsAreSoughtByTypingInThem) {
    addSlips({"A001", "A010", "B001"});
    firm.add(stock::table, {{stock::stno, "W2"}});
    // Rows that the caller hands over; lookgood is later asked with these alone.
    WorkTable listed({goods::goodno});
    for (const char* code : {"A", "B", "C"})
        listed.append().set(goods::goodno, code);
    // Backspace shortens the sought text, so the second case seeks B and not A0B; a small c does
    // not find C.
    const struct {
        const char* list;
        QString keys;
        std::optional<QString> chosen;
    } cases[] = {
        {"browse", "A01{Enter}", "A010"},       {"browse", "A0{Backspace}{Backspace}B{Enter}", "B001"},
        {"browse", "C{Enter}", std::nullopt},   {"seekgood", "B{Enter}", "B"},
        {"seekgood", "c{Enter}", std::nullopt}, {"seekgood", "D{Enter}", std::nullopt},
        {"seekstock", "W2{Enter}", "W2"},       {"lookgood", "B{Enter}", "B"},
        {"lookgood", "C{Up}{Enter}", "B"},
    };
    for (const auto& each : cases) {
        clerk.ask(each.list, {.key = "A", .rows = listed}).keys(each.keys);
        // Comparing optionals keeps "nothing chosen" apart from a choice with a blank key.
        EXPECT_EQ(clerk.answer() ? std::optional(clerk.answer()->key) : std::nullopt, each.chosen)
            << each.list << " " << each.keys.toStdString();
    }
    // After a pause, typing seeks afresh.
    clerk.ask("lookgood", {.rows = listed}).keys("C");
    // Without the wait the A would be added to the C and CA would be sought.
    std::this_thread::sleep_for(std::chrono::milliseconds(1100));
    // The default choice lets a missing answer fail the comparison instead of being dereferenced.
    EXPECT_EQ(clerk.keys("A{Enter}").answer().value_or(Choice()).key, "A");
    // The small c that found nothing above is now turned into C and found.
    firm.settings.set(setting::codesInCapitals, true);
    clerk.ask("seekgood").keys("c{Enter}");
    EXPECT_EQ(clerk.answer().value_or(Choice()).key, "C");
    clerk.ask("browse").keys("A01").photograph("typed_seek");
    EXPECT_EQ(clerk.text("getkey1"), "A01");
    EXPECT_EQ(clerk.cursor(), "tradeno@1");
}

TEST_P(Records, OfACodeTableAreSavedTogetherWithoutTheKeylessOnes) {
    clerk.open("stock").keys("{Alt+E}{Down}A1{Enter}分倉{Enter}{Tab}無名");
    clerk.expect("存檔完畢!").keys("{F3}");
    // The line with a name but no code is dropped without a message, and the rest come back in
    // order of code: A1, W1.
    EXPECT_THAT(clerk.column("stname"), ElementsAre("分倉", "總倉"));
    // The deletion is still only in the form, so undo brings the line back.
    clerk.keys("{Alt+E}{Ctrl+Del}").expect("是否放棄", Answer::yes).keys("{F4}");
    EXPECT_THAT(clerk.column("stno"), ElementsAre("A1", "W1"));
}

TEST_P(Records, OfACodeTableOutliveAFailedSave) {
    clerk.open("stock").keys("{Alt+E}{Down}A1{Enter}分倉");
    transacted(*store, [&] { store->execute({"ALTER TABLE stock RENAME TO away"}); });
    clerk.expect("存檔不成功!請重存!").keys("{F3}");
    transacted(*store, [&] { store->execute({"ALTER TABLE away RENAME TO stock"}); });
    // Once the table is back, the same entries are saved by F3 alone.
    clerk.expect("存檔完畢!").keys("{F3}");
    EXPECT_THAT(clerk.column("stname"), ElementsAre("分倉", "總倉"));
}

TEST_P(Records, OfACodeTableKeepTheirCodesApartAlsoFromAnotherWorkstation) {
    // W1 is on file already and is refused as soon as its cell is left.
    clerk.open("stock").keys("{Alt+E}{Down}").expect("此編號已存在檔內").keys("W1{Enter}");
    clerk.fill("stno", "A1").keys("分倉");
    // A1 was free when typed; another workstation takes it before the clerk saves.
    transacted(*store, [&] {
        store->insert(stock::table, Row(stock::table).set(stock::stno, "A1").set(stock::stname, "別人的"));
    });
    clerk.expect("代號重複: A1").keys("{F3}");
    // W1 and the other workstation's A1 are the two rows: the failed save neither added nor
    // replaced one.
    EXPECT_EQ(store->count(from(stock::table)), 2);
    EXPECT_EQ(clerk.form().mode(), Mode::edit);

    // Still in edit mode, the clerk mends only the code; the name typed earlier is saved with it.
    clerk.fill("stno", "A2").expect("存檔完畢!").keys("{F3}");
    EXPECT_THAT(clerk.column("stname"), ElementsAre("別人的", "分倉", "總倉"));
}

} // namespace
} // namespace qnvex
