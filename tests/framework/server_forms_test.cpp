/*
 * Runs the sample forms against a real database server and checks what the clerk sees and what the
 * tables hold after saves, deletions, lookups and refusals. Most tests first turn the fixture to a
 * new database, then work the form by keys and read the result through the same store pointer. One
 * test stops and restarts a server of its own in the middle of a save, through a form that calls
 * back between writing and commit. The last test stays with the local store and needs no server.
 */
#include "core/session/activity_log.h"
#include "core/settings/server.h"
#include "core/settings/system.h"
#include "framework/sample_forms.h"
#include "support/outside_readers.h"
#include "support/source_tree.h"
#include "support/transacted.h"

namespace qnvex {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;

// The check stands in SetUp, which runs after the sample data is in place but before the body of a
// test.
struct ServerForms : SampleForms {
    void SetUp() override { NEEDS_TEST_SERVER(); }
};

/// Does something between the writing of a record and its commit.
struct InterruptedForm : RecordForm {
    // Keeps a pointer and no copy, so that afterWrite can replace the function in the test's own
    // variable.
    InterruptedForm(FormContext context, const RecordEditor& declared, std::function<void()>* interruption)
        : RecordForm(std::move(context), declared), interruption(interruption) {}
    // An empty function is put in place before the old one is called, so the interruption happens
    // once and a later save runs through undisturbed.
    void afterWrite() override {
        std::exchange(*interruption, [] {})();
    }

    std::function<void()>* interruption;
};

// The directory is declared before the guard and so destroyed after it: the server is stopped
// while its files still exist.
TEST_F(ServerForms, KeepTheEntriesWhenTheServerStopsInTheMiddleOfASave) {
    const QTemporaryDir own("/tmp/qnvex-server");
    const auto server = [&](const char* action) {
        outputOf(sourcePath("tests/support/postgres.sh"), {action, own.path()});
    };
    server("start");
    // Also runs when an exception leaves the test early.
    const auto stopAtTheEnd = qScopeGuard([&] { server("stop"); });
    moveToServer(newTestDatabase(own.path()));
    std::function<void()> interruption = [&] { server("stop"); };
    clerk.forms().add<InterruptedForm>("interrupted", slip(), &interruption);
    clerk.forms().putOnServer("interrupted");

    clerk.open("interrupted").keys("{Alt+A}N1{F6}A{Enter}").expect("Set Commit. Error");
    clerk.keys("{F3}");
    // Three attempts show the progress text twice, which the count below expects.
    firm.settings.set(setting::transactionAttempts, 3);
    clerk.expect("Set Trans. Error").keys("{F3}");
    EXPECT_EQ(firm.prompter.progressTexts.filter("通道品質不良").size(), 2);
    // The warehouse code has to be looked up, so without a server this entry brings a message too.
    clerk.expect("無法連接資料通道").fill("stno", "W1");

    server("start");
    // Neither header nor line survived the broken save. The next save succeeds without the slip
    // number or goods being typed again, which shows that the form kept them.
    EXPECT_EQ(store->count(from(outp::table)) + store->count(from(opitem::table)), 0);
    save();
    EXPECT_EQ(store->count(from(opitem::table).where(opitem::tradeno == "N1" && opitem::goodno == "A")), 1);
}

// N1 and N4 have a line each. With softDelete off the slip is removed; with it on, N4 leaves the
// form but keeps its row, marked and dated today, and its line.
TEST_F(ServerForms, DeleteOrOnlyMark) {
    moveToServer(newTestDatabase());
    addSlips({"N1", "N2", "N3", "N4"});
    for (const char* number : {"N1", "N4"})
        transacted(*store, [&] { store->insert(opitem::table, Row(opitem::table).set(opitem::tradeno, number)); });
    clerk.open("slip").expect("是否確定刪除?", Answer::yes).keys("{Alt+D}");
    EXPECT_EQ(clerk.text("tradeno"), "N4");

    firm.settings.set(setting::softDelete, true);
    clerk.expect("是否確定刪除?", Answer::yes).keys("{Alt+D}");
    EXPECT_EQ(clerk.text("tradeno"), "N3");
    const Query marked = from(outp::table).where(deletedMark == 1 && deletedDate == firm.session.today());
    EXPECT_EQ(store->value(outp::tradeno, marked), "N4");
    EXPECT_EQ(store->value(opitem::tradeno, from(opitem::table)), "N4");
}

// Of the three phrases just one fits: b is tied to N2, and c is tied to N1 but belongs to another
// group.
TEST_F(ServerForms, OfferTheServersCodesAndPhrases) {
    moveToServer(newTestDatabase());
    Transaction phrases(*store);
    for (const auto& [group, text, tiedTo] :
         {std::tuple{"單尾", "a", "N1"}, {"單尾", "b", "N2"}, {"單尾二", "c", "N1"}})
        store->insert(pub_phrase::table, Row(pub_phrase::table)
                                             .set(pub_phrase::phmstno, group)
                                             .set(pub_phrase::phrasename, text)
                                             .set(pub_phrase::phrefdata, tiedTo));
    // Committed before the prompt opens, so that its reading finds the phrases.
    phrases.commit();
    clerk.forms().add("phrased", [] {
        return Prompt{
            "", rows({{field(outp::tradeno).initially("N1"), field(outp::signo, "單尾").phrases({}, "tradeno")}})};
    });
    clerk.forms().putOnServer("phrased");
    clerk.ask("phrased").doubleClick("signo");
    EXPECT_THAT(clerk.column("phrasename"), ElementsAre("a"));
    clerk.keys("{Esc}{Esc}");

    startLines().keys("{F2}");
    EXPECT_THAT(clerk.column("goodno"), ElementsAre("A", "B", "C"));
}

TEST_F(ServerForms, TellTheClerkWhyInChineseAndKeepTheServersOwnWordsInTheLog) {
    moveToServer(newTestDatabase());
    firm.settings.set(setting::activityLog, true);
    // The constraint allows quantities below 10, so the 20 typed next is turned down by the server
    // and not by the form.
    runOnServer(*store, "ALTER TABLE opitem ADD CONSTRAINT fewer CHECK (tradeqty < 10)");
    startLines().keys("A{Enter}20{Enter}");
    clerk.expect("存檔不成功").keys("{F3}");
    const QString told = firm.prompter.boxes.back().text;
    EXPECT_THAT(told.toStdString(), HasSubstr("伺服器不接受這項存取"));
    // Three Latin letters in a row would be the server's own words, such as the constraint's name;
    // a short key name like F3 would pass.
    EXPECT_FALSE(told.contains(QRegularExpression("[A-Za-z]{3}"))) << told.toStdString();
    // The log is read from the firm's local store, although the refused save went to the server.
    const WorkTable logged = firm.store.fetch(from(syszrlog::table).where(syszrlog::sysname == "伺服器訊息"));
    ASSERT_EQ(logged.size(), 1);
    EXPECT_THAT(logged[0][syszrlog::rem].toStdString(), HasSubstr("fewer"));
    EXPECT_EQ(store->count(from(opitem::table)), 0);
}

TEST_F(ServerForms, DoNotOpenWithoutTheServer) {
    clerk.forms().putOnServer("slip");
    clerk.expect("通道無法建立,請重新進入").open("slip");
    EXPECT_EQ(clerk.formName(), "");
}

using ClientSideForms = SampleForms;

// The user may see group A alone. From N1 one step leads past N2, which is in group B, to N3, and
// the next step reports the end.
TEST_F(ClientSideForms, WalkOnlyTheUsersDataGroups) {
    for (const auto& [number, group] : {std::pair{"N1", "A"}, {"N2", "B"}, {"N3", "A"}})
        firm.add(outp::table, {{outp::tradeno, number}, {outp::dtgno, group}});
    firm.session.user.groups = {true, "A"};
    RecordEditor declared = slip();
    declared.source = outp::table;
    declared.clientSide = true;
    clerk.forms().add("walked", [=] { return declared; });
    clerk.open("walked").keys("{Alt+K}").expect("檔內無任何資料或已是最後筆資料").keys("{Alt+K}");
    EXPECT_EQ(clerk.text("tradeno"), "N3");
}

} // namespace
} // namespace qnvex
