/*
 * Types into the customer and supplier forms as a clerk would, then compares what reaches the
 * screen and the store with what was typed. A fixture builds a new firm with one customer, C00020,
 * for each form test; the clerk opens forms on that firm, while the tests set its settings, rights
 * and extra rows directly. An expected message or file choice is announced before the key or click
 * that brings it up, so the order within a chain matters. The payment terms at the end are plain
 * functions of a row and need no form.
 */
#include "core/settings/custom_fields.h"
#include "core/settings/numbering_sales.h"
#include "core/settings/operation.h"
#include "core/settings/system.h"
#include "masterdata/forms.h"
#include "masterdata/partners/records.h"
#include "schema/tables/ctm.h"
#include "schema/tables/goods.h"
#include "schema/tables/opitem.h"
#include "schema/tables/sup.h"
#include "support/clerk.h"

#include <QDir>
#include <gmock/gmock.h>

namespace qnvex {
namespace {

using testing::ElementsAre;

// The seeded customer carries values that later tests lean on: card M1 is already taken, the short
// name of eight characters is longer than a supplier keeps, and the credit of 900 must not follow
// a copy.
struct Partners : testing::Test {
    Partners() {
        for (int index = 0; index < 5; ++index) {
            firm.settings.set(setting::customerFieldsShown[index], true);
            firm.settings.set(setting::supplierFieldsShown[index], true);
        }
        firm.add(ctm::table, {{ctm::ctmno, "C00020"},
                              {ctm::ctmname, "大同商行"},
                              {ctm::shortname, "大同商行台北總店"},
                              {ctm::tel1, "02-555"},
                              {ctm::membno, "M1"},
                              {ctm::usecredit, 900}});
    }

    // Reads the stored row instead of the form, so a value that is shown but was not written is
    // noticed.
    Row customer(const QString& code) { return firm.store.first(from(ctm::table).where(ctm::ctmno == code)).value(); }
    // The message is announced before F3 because it comes up while that key is handled. After the
    // answer no, the form stays on the saved record, which a test can go on to read or edit.
    void save() { clerk.expect("存檔完畢", Answer::no).keys("{F3}"); }

    // Must stand before the clerk, which is built from it: members are constructed in the order of
    // their declaration.
    TestFirm firm;
    Clerk clerk{firm, masterdata::registerForms};
};

TEST_F(Partners, ANewCustomerIsCheckedNumberedAndStoredWithItsWindows) {
    firm.settings.set(setting::checkBusinessNumber, true);
    clerk.open("ctm").keys("{Alt+A}");
    EXPECT_FALSE(clerk.canUse("ctmno"));
    clerk.expect("有相同之客戶名稱,客戶代號為 C00020").fill("ctmname", "大同商行");
    // One message is expected for two entries. With the weights 1, 2, 1, 2, 1, 2, 4, 1 the digits
    // of 04595257 add up to 40, a multiple of ten, while 04595258 gives 41 and is refused.
    clerk.expect("統一編號有錯").fill("idno", "04595258").fill("idno", "04595257").photograph();
    // Each of these windows is left with Esc before the customer is saved; what was typed in them
    // has to survive that and be stored by the one save below.
    clerk.click("ctmm").fill("website", "example.tw").photograph().keys("{Esc}");
    clerk.click("contactsbtn").fill("attention10", "王小姐").photograph().keys("{Esc}");
    clerk.click("ctmsusr").fill("udcname5", "北區").keys("{Esc}").click("ctmpict").photograph().keys("{Esc}");
    // M1 is accepted while typing and the clash is reported at F3, so the first F3 stores nothing
    // and the customer can still be saved with M2.
    clerk.fill("membno", "M1").expect("會員卡號「M1」已被客戶代號「C00020」使用").keys("{F3}").fill("membno", "M2");
    save();

    // C00021 follows the highest stored code, C00020. The terms and the group in the list were not
    // typed: the form supplies them.
    const Row stored = customer("C00021");
    EXPECT_THAT((QStringList{stored[ctm::website], stored[ctm::attention10], stored[ctm::udcname5],
                             stored[ctm::paytrem], stored[ctm::dtgno]}),
                ElementsAre("example.tw", "王小姐", "北區", "期票", "DBUSER"));

    clerk.keys("{Alt+E}").fill("tel1", "03-1");
    save();
    EXPECT_EQ(customer("C00021")[ctm::tel1], "03-1");
}

// Where the form gives the number (modes 0 and 3 for customers, 0 for suppliers) the cursor skips
// the code and starts in the name; in the other modes listed the code has to be typed first.
TEST_F(Partners, ANewPartnerStartsInTheFirstBoxThatAClerkFills) {
    const struct {
        const char* form;
        const Setting<int>& numbering;
        int mode;
        const char* first;
    } cases[] = {{"ctm", setting::customerNumbering, 0, "ctmname"}, {"ctm", setting::customerNumbering, 3, "ctmname"},
                 {"ctm", setting::customerNumbering, 1, "ctmno"},   {"ctm", setting::customerNumbering, 2, "ctmno"},
                 {"sup", setting::supplierNumbering, 0, "supname"}, {"sup", setting::supplierNumbering, 1, "supno"}};
    for (const auto& [form, numbering, mode, first] : cases) {
        firm.settings.set(numbering, mode);
        EXPECT_EQ(clerk.open(form).keys("{Alt+A}").cursor(), first) << form << " " << mode;
        // Leaves the unfinished record and the form, so that the next case opens it anew under its
        // own numbering.
        clerk.keys("{Alt+U}{Esc}");
    }
}

TEST_F(Partners, APictureIsKeptByAPathThatNamesItWhole) {
    clerk.open("ctm", {.key = "C00020"}).keys("{Alt+E}").click("ctmpict");
    // A file inside the session's folder is stored relative to it: the 35 characters checked
    // below, whatever the folder's own length.
    firm.prompter.expectFile(firm.session.folder.filePath("jpg/customers/C00020-storefront.jpg"));
    clerk.doubleClick("photo01");
    // Outside that folder the whole path counts. Even with a root of one character it has 55, over
    // the limit of 50, so photo02 stays empty instead of holding a shortened path that names no
    // file.
    firm.prompter.expectFile(QDir::rootPath() + "shared/pictures/customers/taipei/C00020-storefront.jpg");
    clerk.expect("圖檔路徑超過50個字元").doubleClick("photo02").keys("{Esc}");
    save();

    const Row stored = customer("C00020");
    EXPECT_EQ(stored[ctm::photo01], "jpg/customers/C00020-storefront.jpg");
    EXPECT_EQ(stored[ctm::photo02], "");
}

TEST_F(Partners, ACopyBringsTheListedFieldsOnly) {
    firm.settings.set(setting::customerNumbering, 2);
    clerk.open("ctm").keys("{Alt+A}").expect("客戶代號無法為空白").keys("{Alt+Q}");
    // The question mark asks for the next number after the letters: ?AB is stored as AB0001. The
    // first F3 runs the search by telephone, the second takes the customer found.
    clerk.fill("ctmno", "?AB")
        .keys("{Alt+Q}")
        .click("seabtn")
        .fill("tel1", "02")
        .keys("{F3}")
        .photograph()
        .keys("{F3}");
    EXPECT_EQ(clerk.text("ctmname"), "大同商行");
    save();

    const Row copy = customer("AB0001");
    // The telephone comes from C00020, not from the 02 typed in the search; the credit of 900 is
    // left behind.
    EXPECT_EQ(copy[ctm::tel1], "02-555");
    EXPECT_EQ(copy[ctm::usecredit], 0);
}

TEST_F(Partners, TypingGoesOnAfterAComposedAddress) {
    // The street is added to the city already there, and 12號 is typed without another click, so
    // the cursor must be back at the end of the address.
    clerk.open("sup").keys("{Alt+A}").fill("addressc", "台北市").click("addresscbtn").keys("中山路{F3}12號");
    EXPECT_EQ(clerk.text("addressc"), "台北市中山路12號");
}

TEST_F(Partners, ACustomerBecomesASupplierOnceAndOnlyWithTheRight) {
    clerk.open("ctm", {.key = "C00020"}).expect("轉入廠商基本資料成功").keys("{Alt+X}");
    clerk.expect("此編號在廠商基本資料已建立").keys("{Alt+X}");
    const WorkTable suppliers = firm.store.fetch(from(sup::table));
    // Asserted, because the lines below index the first row; it also shows that the second Alt+X
    // added nothing.
    ASSERT_EQ(suppliers.size(), 1);
    // Cut from eight characters to the five that the supplier's short name keeps.
    EXPECT_EQ(suppliers[0][sup::shortname], "大同商行台");
    EXPECT_EQ(suppliers[0][sup::ctmno], "C00020");

    firm.settings.set(setting::userRights, true);
    clerk.forms().assignCell("sup", {12, 6});
    // The right is taken away while the customer form is open, and the button has to follow
    // without the form being opened again.
    firm.session.user.cellRights[{12, 6}] = Rights().without(Right::add);
    EXPECT_FALSE(clerk.canUse("supbtn"));
}

TEST_F(Partners, CustomersOfOtherGroupsAreNeverShown) {
    // One foreign code sorts before C00020 and one after it, so a step in either direction would
    // meet a customer of group X.
    firm.add(ctm::table, {{ctm::ctmno, "A1"}, {ctm::dtgno, "X"}});
    firm.add(ctm::table, {{ctm::ctmno, "Z1"}, {ctm::dtgno, "X"}});
    firm.session.user.groups = {true, "A"};

    EXPECT_EQ(clerk.open("ctm", {.key = "A1"}).keys("{Alt+R}{Esc}").text("ctmno"), "");
    EXPECT_THAT(clerk.keys("{Alt+M}").photograph().column("ctmno"), ElementsAre("C00020"));
    // With C00020 deleted, no customer is left that this user may see; the form goes empty instead
    // of moving on to A1 or Z1.
    clerk.keys("{Enter}").expect("是否確定刪除?", Answer::yes).keys("{Alt+D}");
    EXPECT_EQ(clerk.text("ctmno"), "");

    // A foreign code is answered just like one that does not exist, and nothing of Z1 is copied.
    clerk.keys("{Alt+A}{Alt+Q}").expect("此資料不在檔內").fill("ctmno", "Z1").keys("{Esc}");
    EXPECT_EQ(clerk.text("ctmname"), "");
}

TEST_F(Partners, SalesAreListedNewestFirst) {
    firm.add(goods::table, {{goods::goodno, "G1"}, {goods::goodname, "影印紙"}});
    // The first element spells out the tuple type, from which the braced ones take theirs. Day 2
    // names goods that are not stored and day 3 belongs to another customer.
    for (const auto& [code, item, day] : {std::tuple("C00020", "G1", 1), {"C00020", "GONE", 2}, {"C9", "G1", 3}})
        firm.add(opitem::table, {{opitem::tradeno, QString::number(day)},
                                 {opitem::ctmno, code},
                                 {opitem::goodno, item},
                                 {opitem::tradedate, Date(2024, 3, day)}});

    clerk.open("ctm", {.key = "C00020"}).click("salesbtn").photograph();
    // Day 2 comes first with an empty name, since a sale is listed even when its goods are gone.
    EXPECT_THAT(clerk.column("goodname"), ElementsAre("", "影印紙"));
    clerk.keys("{Esc}{Alt+A}").expect("此功能須於查詢狀態下才能執行!").click("salesbtn");
}

TEST_F(Partners, ASupplierGetsTheNumberThatIsFreeAtItsSave) {
    clerk.open("sup").keys("{Alt+A}永豐紙業{Enter}").photograph();
    EXPECT_EQ(clerk.text("supno"), "V00001");
    // Someone else takes V00001 between its display and the save, so the number shown while typing
    // is provisional and is settled by the save.
    firm.add(sup::table, {{sup::supno, "V00001"}});
    save();
    EXPECT_EQ(clerk.text("supno"), "V00002");

    firm.settings.set(setting::supplierNumbering, 1);
    clerk.keys("{Alt+A}").expect("廠商代號不可為空白!").keys("{F3}").fill("supno", "P1").keys("{Alt+Q}V00002{F3}");
    save();
    // Sorted by code: P1 with the name copied from V00002, then V00001, which was added without a
    // name, then V00002.
    EXPECT_THAT(clerk.keys("{Alt+M}").photograph().column("supname"), ElementsAre("永豐紙業", "", "永豐紙業"));
}

// Terms that are zero throughout give an empty text, but a closing day alone, as in the last case,
// counts as monthly terms of 0 days. The days are padded to two places, so 7 has one more space
// before it than 30. The supplier's text leaves out the closing day.
TEST(PaymentTerms, APartnerWithoutTermsGivesItsDocumentsNone) {
    const struct {
        int paytype, payday, debtday;
        const char* customers;
        const char* suppliers;
    } cases[] = {
        {0, 0, 0, "", ""},
        {1, 7, 0, "貨到  7天期票,結帳日:0", "貨到  7 天內期票"},
        {0, 30, 25, "月結 30天期票,結帳日:25", "月結 30 天內期票"},
        {2, 0, 0, "月結  0天期票,結帳日:0", "月結  0 天內期票"}, // monthly was chosen
        {0, 0, 25, "月結  0天期票,結帳日:25", "月結  0 天內期票"},
    };
    for (const auto& [paytype, payday, debtday, customers, suppliers] : cases) {
        Row customer(ctm::table), supplier(sup::table);
        customer.set(ctm::paytype, paytype).set(ctm::payday, payday).set(ctm::debtday, debtday);
        supplier.set(sup::paytype, paytype).set(sup::payday, payday).set(sup::debtday, debtday);
        EXPECT_EQ(masterdata::customerTerms(customer), customers) << paytype << payday << debtday;
        EXPECT_EQ(masterdata::supplierTerms(supplier), suppliers) << paytype << payday << debtday;
    }
}

} // namespace
} // namespace qnvex
