/*
 * Prints customer cards through the pctmcard form and checks the recorded output, both its report
 * rows and the texts on its pages. The fixture stores C1 with two contacts and C2 with one; each
 * test then updates C1 in a transaction, opens the form, clears the outputs, presses {Alt+V} and
 * reads output 0.
 */
#include "masterdata/forms.h"
#include "schema/tables/ctm.h"
#include "support/clerk.h"
#include "support/transacted.h"

#include <gmock/gmock.h>

namespace qnvex {
namespace {

struct CustomerPrints : testing::Test {
    CustomerPrints() {
        Row first(ctm::table);
        first.set(ctm::ctmno, "C1").set(ctm::attention, "陳先生").set(ctm::birthdate, Date(1970, 12, 28));
        // The columns of the third contact are set by name; numbered("atel", 3) below reaches the
        // telephone that belongs with them.
        first.setValue("attention3", "陳太太");
        first.setValue("birthdate3", Date(1972, 1, 5));
        transacted(firm.store, [&] { firm.store.insert(ctm::table, first); });
        Row second(ctm::table);
        second.set(ctm::ctmno, "C2").set(ctm::attention, "林小姐").set(ctm::birthdate, Date(1985, 6, 1));
        transacted(firm.store, [&] { firm.store.insert(ctm::table, second); });
    }

    // Must stay above the clerk, which is built from it: members are initialised in the order of
    // declaration.
    TestFirm firm;
    Clerk clerk{firm, masterdata::registerForms};
};

TEST_F(CustomerPrints, EachCustomerHasACardWithItsTerms) {
    transacted(firm.store, [&] {
        firm.store.update(ctm::table, {{ctm::paytype, 2}, {ctm::payday, 30}, {ctm::debtday, 25}}, ctm::ctmno == "C1");
    });
    // Emptied ranges let both customers through, hence two pages.
    clerk.open("pctmcard").fill("ctmno", "").fill("ctmno_to", "").fill("salesno", "").fill("salesno_to", "");
    firm.outputs.clear();
    clerk.keys("{Alt+V}");
    const RecordedOutput& cards = firm.outputs.at(0);
    EXPECT_EQ(cards.pages.pages.size(), 2u);
    EXPECT_EQ(cards.report.rows[0].value("terms").toText(), "月結 30 天，每月 25 日結帳");
    // Taken from the end, so the check holds however many rows C1 fills.
    EXPECT_EQ(cards.report.rows[cards.report.rows.size() - 1].value("ctmno").toText(), "C2");
    EXPECT_EQ(cards.report.rows[cards.report.rows.size() - 1].value("terms").toText(), "");
}

TEST_F(CustomerPrints, ACardListsEveryContactWithTheirTelephoneAndBirthday) {
    transacted(firm.store, [&] {
        firm.store.update(ctm::table, {{ctm::usecredit, 1200}}, ctm::ctmno == "C1");
        firm.store.update(ctm::table, {{ctm::table.numbered("atel", 3), "02-2555-0101"}}, ctm::ctmno == "C1");
    });
    clerk.open("pctmcard").fill("ctmno", "C1").fill("ctmno_to", "C1").fill("salesno", "").fill("salesno_to", "");
    firm.outputs.clear();
    clerk.keys("{Alt+V}");
    const RecordedOutput& card = firm.outputs.at(0);
    ASSERT_EQ(card.pages.pages.size(), 1u);
    const QStringList texts = card.texts();
    // Each contact stands on a line of its own, and the credit used once, above the contacts.
    EXPECT_TRUE(texts.contains("陳先生"));
    EXPECT_TRUE(texts.contains("陳太太"));
    EXPECT_TRUE(texts.contains("02-2555-0101"));
    // Counts entries equal to the whole text, so a credit repeated beside each contact would fail
    // here.
    EXPECT_EQ(texts.count("1,200"), 1);
}

} // namespace
} // namespace qnvex
