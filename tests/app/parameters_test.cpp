/*
 * Works the parameter forms by keys and then reads the stored settings afresh, to show what a save
 * writes, what it leaves alone and what quitting drops. The fixture ties the firm's settings to a
 * file in its folder, and a new Settings on the same path shows what reached the disk. Other tests
 * follow settings through a server database shared by several workstations, and the switch of
 * linked tables to another data folder. A box is expected before the key that brings it up.
 */
#include "app/forms.h"
#include "core/session/environment.h"
#include "core/settings/links.h"
#include "core/settings/report_formats.h"
#include "core/settings/system.h"
#include "core/settings/variables.h"
#include "framework/login/login_form.h"
#include "schema/creation.h"
#include "schema/tables/dept.h"
#include "schema/tables/seqno.h"
#include "schema/tables/waker.h"
#include "support/clerk.h"
#include "support/lost_renames.h"
#include "support/room.h"
#include "support/server_session.h"
#include "support/test_server.h"
#include "support/transacted.h"

#include <QTabWidget>

namespace qnvex::app {
namespace {

struct Parameters : testing::Test {
    // The path is declared last but can be used here, because the constructor's body runs after
    // every member is initialized. It needs the firm's session, so firm must stay above it.
    Parameters() { firm.settings = Settings(path); }
    void save() { clerk.expect("系統參數更新完成").keys("{F3}"); }

    TestFirm firm;
    Clerk clerk{firm, registerForms};
    QString path = settingsPath(firm.session.folder);
};

/// Every page and sheet stays whole in what the main window leaves a form on a screen of 1280 × 720, as of 1366 × 768.
TEST_F(Parameters, EveryPageFitsTheScreenAndSavingUnchangedWritesNothing) {
    for (const char* name : {"setmark", "advmark"}) {
        Form& form = clerk.open(name).form();
        const QSize room(1264, 622);
        // boundedTo takes the smaller of each side, so the two are equal only if the hint fits
        // both ways: 1300 × 600 would become 1264 × 600 and fail.
        EXPECT_EQ(form.minimumSizeHint().boundedTo(room), form.minimumSizeHint()) << name;
        clerk.run([&] { form.resize(form.sizeHint().boundedTo(room)); });
        auto* book = form.findChild<QTabWidget*>();
        for (int page = 0; page < book->count(); ++page) {
            auto* sheets = book->widget(page)->findChild<QTabWidget*>();
            // A page without inner tabs counts as one sheet. The key is pressed after a page's
            // last sheet too, so it must lead on to the first sheet of the next page.
            for (int sheet = 0; sheet < (sheets ? sheets->count() : 1); ++sheet, clerk.keys("{Ctrl+PgDown}")) {
                EXPECT_EQ(book->currentIndex(), page);
                EXPECT_EQ(sheets ? sheets->currentIndex() : 0, sheet);
                SCOPED_TRACE(QString("%1 page %2 sheet %3").arg(name).arg(page + 1).arg(sheet + 1).toStdString());
                expectCaptionsHaveRoom(form);
                clerk.photograph(QString("%1-%2-%3").arg(name).arg(page + 1, 2, 10, QChar('0')).arg(sheet));
            }
        }
        save();
    }
    // Settings() has read no file, so its strings are the defaults that an unchanged save must
    // leave in place.
    for (const char id : std::string_view("1234567890a"))
        EXPECT_EQ(Settings(path).string(id), Settings().string(id)) << id;
}

TEST_F(Parameters, EntriesAreStoredInTheirEncodingsBesideAnotherWorkstationsChange) {
    clerk.open("setmark");
    // These settings are saved while the form is open, so the file has changed by the time the
    // form saves its own entries.
    Settings elsewhere(path);
    elsewhere.set(setting::userRights, true);
    elsewhere.save();

    clerk.keys("3").fill("temporaryFolder", " C:\\TMP").fill("customGoodsColumnWidths", "!");
    clerk.fill("batchBlankLines", "5").fill("batchBlankLines", "00").expect("0 至 3").fill("quantityDecimals", "4");
    // An incomplete date is refused with a box; 113.3.31 is accepted and stored padded, as
    // 0113.03.31. Likewise 4 decimals are refused before 3 is taken.
    clerk.fill("quantityDecimals", "3")
        .expect("日期不完整")
        .fill("closingDate", "0113.03")
        .fill("closingDate", "113.3.31");
    for (const char* name : {"renumberAfterLineDelete", "fourDigitMonth"}) {
        clerk.form().moveTo(name);
        clerk.keys("2");
    }
    clerk.form().moveTo("salesSlipFormat");
    // The folder fills twenty places of string 4: P, the sixteenth letter, is read back at 16, and
    // the place after T is blank.
    clerk.keys("{Left}").fill("invoicesFolder", "ABCDEFGHIJKLMNOPQRST");
    save();

    const Settings stored(path);
    const std::tuple<const char*, int, QString> expected[] = {
        {"1", 31, "2"}, {"1", 40, "1"},  {"3", 361, "!"}, {"4", 66, "20"},          {"1", 250, "3"},
        {"1", 26, "1"}, {"5", 375, "1"}, {"1", 282, "G"}, {"3", 278, "0113.03.31"}, {"4", 16, "PQRST "},
    };
    // The length of the expected text sets how much is read: 20 takes two characters from 66, the
    // date ten from 278.
    for (const auto& [string, position, characters] : expected)
        EXPECT_EQ(stored.getNmark(string, position, characters.size()), characters) << string << ":" << position;
    // The leading blank is dropped and a closing backslash added.
    EXPECT_EQ(stored[setting::temporaryFolder], "C:\\TMP\\");
}

TEST_F(Parameters, StoredChoicesAreShownAndOutlastTheNextSave) {
    firm.settings.set(setting::userRights, true);
    firm.settings.set(setting::dateStyle, 2);
    firm.settings.set(setting::salesSlipFormat, 12);
    firm.settings.save();

    EXPECT_EQ(clerk.open("setmark").text("dateStyle"), "年月日");
    save();
    // Nothing was typed before the save, so both values must have come through loading and saving
    // unaltered.
    EXPECT_TRUE(Settings(path)[setting::userRights]);
    EXPECT_EQ(Settings(path)[setting::salesSlipFormat], 12);
}

TEST_F(Parameters, WhereTheBooksAreOnTheServerSoAreTheSettingsThatBothWorkstationsSave) {
    NEEDS_TEST_SERVER();
    const ServerLogin login = newTestDatabase();
    // The session is pointed at the database first, so that the admission that follows meets the
    // settings kept there.
    const auto admit = [&](TestFirm& workstation, FormRegistry& forms) {
        keepBooksIn(workstation.session, login);
        EXPECT_TRUE(admitUser(workstation.session, forms, "getpass"));
    };
    // The first workstation there puts its own.
    firm.settings.set(setting::quantityDecimals, 1);
    admit(firm, clerk.forms());
    // This workstation sets no decimals of its own; the 1 it shows after admission comes from the
    // first, which therefore has to be admitted before it.
    TestFirm other;
    Clerk there(other, registerForms);
    admit(other, there.forms());
    EXPECT_EQ(other.settings[setting::quantityDecimals], 1);

    // One changes the date style, the other the decimals, and each change stands.
    there.open("setmark").keys("3").expect("系統參數更新完成").keys("{F3}");
    // This workstation was admitted before the other saved its date style, so its save must add
    // the decimals without putting the earlier style back.
    clerk.open("setmark").fill("quantityDecimals", "3");
    save();
    TestFirm third;
    Clerk later(third, registerForms);
    admit(third, later.forms());
    EXPECT_EQ(third.settings[setting::dateStyle], 2);
    EXPECT_EQ(third.settings[setting::quantityDecimals], 3);
    EXPECT_EQ(Settings(path)[setting::dateStyle], 2) << "the file keeps what the server holds";
}

TEST_F(Parameters, QuittingKeepsATypedCounterButNoSetting) {
    clerk.open("setmark").keys("3").fill("outseqno", "S00120").keys("{Esc}");
    // The counter is kept in the seqno table and not among the settings, so Esc drops the date
    // style picked with 3 but leaves S00120.
    EXPECT_EQ(firm.store.value(seqno::outseqno, from(seqno::table)), "S00120");
    EXPECT_EQ(firm.settings[setting::dateStyle], 0);
    EXPECT_EQ(clerk.open("setmark").text("outseqno"), "S00120");
}

TEST_F(Parameters, AWizardSeesOnlyItsOwnPages) {
    clerk.open("advmark", {.options = {{"wizard", 1}}}).photograph("wizard");
    EXPECT_TRUE(clerk.sees("remindPurchaseOrderDays"));
    EXPECT_EQ(clerk.form().findChild<QTabWidget*>()->count(), 1);
    clerk.keys("{Esc}");

    // The front desk's: its own, the touch tiles' and the dining tables'.
    clerk.open("advmark", {.options = {{"wizard", 21}}});
    // The pointer belongs to the open form and must not be used after that closes.
    const QTabWidget* pages = clerk.form().findChild<QTabWidget*>();
    ASSERT_EQ(pages->count(), 3);
    EXPECT_EQ(pages->tabText(1), "觸控點餐");
    EXPECT_EQ(pages->tabText(2), "餐廳桌位");
    // The first page is in front on opening and needs no key; Ctrl+Tab brings up the next one
    // before its photograph.
    for (int page = 0; page < pages->count(); ++page)
        clerk.keys(page == 0 ? "" : "{Ctrl+Tab}").photograph(QString("front-desk-%1").arg(page + 1));
}

TEST_F(Parameters, TheCompanyTitleIsSaved) {
    // Enter goes from the title to the address, and F3 saves both.
    clerk.ask("settitle").keys("大同貿易{Enter}台北市").photograph().expect("更新完成").keys("{F3}");
    EXPECT_EQ(Settings(path)[setting::companyTitle], "大同貿易");
    EXPECT_EQ(Settings(path)[setting::companyAddress], "台北市");
}

TEST_F(Parameters, TheSwitchOverChecksAsksAndKeepsACopy) {
    Store own = openDataFolder(dataFolder(firm.session.folder));
    Store ledger = openDataFolder(firm.session.pathOf("ledger"));
    // The waker row is put in the own folder alone, to show later that the switch empties the
    // linked tables and not the rest.
    transacted(own, [&] { own.insert(waker::table, Row(waker::table)); });
    for (Store* store : {&own, &ledger})
        transacted(*store, [&] { store->insert(dept::table, Row(dept::table)); });

    clerk.ask("deltax").photograph().expect("尚未啟用").keys("{F3}");
    firm.settings.set(setting::accountingLinked, true);
    // A folder that is not found, the system's own folder and a question answered no must each
    // leave the department row where it was.
    for (const auto& [folder, box] :
         {std::pair{"nowhere", "找不到"}, {"data", "本系統的資料夾"}, {"ledger", "是否繼續"}}) {
        firm.settings.set(setting::accountingFolder, folder);
        clerk.expect(box, Answer::no).keys("{F3}");
        EXPECT_TRUE(own.any(from(dept::table))) << folder;
    }
    LostRenames disk;
    // The watch has to begin before the switch makes its copy, and cut comes before the copy is
    // read, so the copy must outlast it.
    disk.watchNewFiles(firm.session.pathOf("bak"));
    clerk.expect("是否繼續", Answer::yes).expect("資料連結完成").keys("{F3}");
    disk.cut();
    EXPECT_FALSE(own.any(from(dept::table)));
    EXPECT_TRUE(own.any(from(waker::table)));
    EXPECT_TRUE(firm.store.any(from(dept::table))) << "the linked rows are in use at once";
    const QFileInfoList copies = QDir(firm.session.pathOf("bak")).entryInfoList(QDir::Files);
    // The own folder has lost its department row by now, so finding one here proves that the copy
    // was made before the removal.
    EXPECT_TRUE(Store::open(copies.value(0).filePath()).any(from(dept::table)));
}

} // namespace
} // namespace qnvex::app
