/*
 * Drives the "badrecp" and "outrecp" forms through a scripted clerk and checks what a save, a
 * refusal or a delete leaves in the tables. The fixture seeds invoice numbers in use, and tests
 * add the allowance, customer or carried-forward slip they need. An expected message is set up
 * before the keys that raise it, and the store is queried afterwards. Forms and queries share one
 * firm, so the checks see just what the forms wrote.
 */
#include "invoices/forms.h"
#include "masterdata/forms.h"
#include "schema/tables/badrecp.h"
#include "schema/tables/ctm.h"
#include "schema/tables/houtp.h"
#include "schema/tables/id_recp.h"
#include "schema/tables/obritem.h"
#include "schema/tables/outp.h"
#include "schema/tables/outrecp.h"
#include "schema/tables/outritem.h"
#include "support/clerk.h"

#include <gmock/gmock.h>

namespace qnvex {
namespace {

void registerForms(FormRegistry& forms) {
    masterdata::registerForms(forms);
    invoices::registerForms(forms);
}

// S1 and S2 carry their numbers in outp, whereas KT00000102 stands only in id_recp. That gives the
// tests a number in use that has no outp row to mark.
struct Register : testing::Test {
    Register() {
        firm.add(outp::table, {{outp::tradeno, "S1"}, {outp::recpno, "KT00000100"}});
        firm.add(outp::table, {{outp::tradeno, "S2"}, {outp::recpno, "KT00000101"}});
        firm.add(id_recp::table, {{id_recp::recpno, "KT00000102"}, {id_recp::tradeno, "S3"}});
    }

    int outmark(const QString& slip) {
        return firm.store.value(outp::outmark, from(outp::table).where(outp::tradeno == slip));
    }

    TestFirm firm;
    // Built from firm, so it has to be declared after it: members are initialised in the order of
    // their declaration.
    Clerk clerk{firm, registerForms};
};

TEST_F(Register, AVoidedNumberMarksItsSlipAndOnlyANumberInUseCanBeVoided) {
    clerk.open("badrecp").keys("{Alt+A}").fill("recpno", "KT00000999").fill("rem", "印壞");
    clerk.expect("此發票號碼未開立,不可作廢").keys("{F3}");
    // The message alone would not show that the refused row stayed out of the table.
    EXPECT_EQ(firm.store.count(from(badrecp::table)), 0);

    // Yes to going on leaves the form ready for another entry, which is why the next number is
    // filled in without a second {Alt+A}.
    clerk.fill("recpno", "KT00000100").photograph().expect("存檔完畢!是否繼續", Answer::yes).keys("{F3}");
    clerk.fill("recpno", "KT00000102").expect("存檔完畢!是否繼續", Answer::no).keys("{F3}");
    EXPECT_EQ(outmark("S1"), 1);
    // Guards against a void that marks more slips than its own.
    EXPECT_EQ(outmark("S2"), 0);
    EXPECT_EQ(firm.store.count(from(badrecp::table)), 2);
    EXPECT_EQ(firm.store.value(badrecp::datadate, from(badrecp::table)), firm.session.today());

    // The deleted row is the one for KT00000100: the mark of S1 falls back to 0 and one of the two
    // rows remains.
    clerk.keys("{Alt+I}").expect("是否確定刪除?", Answer::yes).keys("{Alt+D}");
    EXPECT_EQ(outmark("S1"), 0);
    EXPECT_EQ(firm.store.count(from(badrecp::table)), 1);
}

TEST_F(Register, AnInvoiceThatAnAllowanceLowersIsNeitherVoidedNorDeleted) {
    // One allowance covers both kinds of invoice: KT00000100 belongs to slip S1, KT00000200 stands
    // in outrecp.
    firm.add(outrecp::table, {{outrecp::recpno, "KT00000200"}, {outrecp::ctmno, "C1"}, {outrecp::amount, 100}});
    for (const char* invoice : {"KT00000100", "KT00000200"})
        firm.add(obritem::table, {{obritem::billno, "A1"}, {obritem::recpno, invoice}});
    clerk.open("badrecp").keys("{Alt+A}").fill("recpno", "KT00000100");
    clerk.expect("此發票已由折讓單 A1 折讓,不可作廢").keys("{F3}");
    EXPECT_EQ(firm.store.count(from(badrecp::table)), 0);
    EXPECT_EQ(outmark("S1"), 0);
    clerk.expect("資料尚未存檔,是否放棄?", Answer::yes).keys("{Alt+U}{Esc}");

    clerk.open("outrecp", {.key = "KT00000200"});
    clerk.expect("此發票已由折讓單 A1 折讓,無法刪除").keys("{Alt+D}");
    EXPECT_TRUE(firm.store.any(from(outrecp::table)));
    clerk.keys("{Alt+E}").fill("tax", "9").expect("此發票已由折讓單 A1 折讓,金額不可變更").keys("{F3}");
    // The seeded row gives no tax, so 0 here means that the typed 9 was not stored.
    EXPECT_EQ(firm.store.value(outrecp::tax, from(outrecp::table)), 0);
}

TEST_F(Register, AnInvoiceIssuedElsewhereIsKeptWithItsLinesUnderANumberNotInUse) {
    firm.add(ctm::table, {{ctm::ctmno, "C1"},
                          {ctm::ctmname, "大同"},
                          {ctm::ctmnamer, "大同商行股份有限公司"},
                          {ctm::idno, "04595257"},
                          {ctm::addressr, "台北市中山路1號"}});
    clerk.open("outrecp").keys("{Alt+A}");
    // Only seven digits follow KT, one short of the eight that the form demands on saving.
    clerk.fill("recpno", "KT0000010").fill("ctmno", "C1").fill("tax", "5");
    EXPECT_EQ(clerk.text("ctmname"), "大同商行股份有限公司");
    clerk.keys("{F6}").fill("goodname", "麵粉").fill("tradeqty", "2").fill("saleprice", "50");
    EXPECT_EQ(clerk.cell(0, "amount"), "100");
    clerk.expect("發票號碼應為2碼字軌及8碼數字").keys("{F3}");
    clerk.fill("recpno", "KT00000101").expect("此發票號碼已開立").keys("{F3}");
    // A slip carried forward keeps its number.
    firm.add(houtp::table, {{houtp::tradeno, "S9"}, {houtp::recpno, "KT00000150"}});
    clerk.fill("recpno", "KT00000150").expect("此發票號碼已開立").keys("{F3}");
    clerk.fill("recpno", "KT00000200").photograph().expect("存檔完畢!是否繼續", Answer::no).keys("{F3}");

    const Row invoice = firm.store.first(from(outrecp::table)).value();
    EXPECT_EQ(invoice[outrecp::recpno], "KT00000200");
    EXPECT_EQ(invoice[outrecp::idno], "04595257");
    EXPECT_EQ(invoice[outrecp::amount], 100);
    EXPECT_EQ(invoice[outrecp::tamount], 105);
    const Row line = firm.store.first(from(outritem::table)).value();
    // The line was entered while the number was still the short one, so it has to take the number
    // that the invoice is finally saved under.
    EXPECT_EQ(line[outritem::recpno], "KT00000200");
    EXPECT_EQ(line[outritem::recpdate], firm.session.today());
}

} // namespace
} // namespace qnvex
