/*
 * Checks what is printed and looked up from requirements already stored: the print form with its
 * two layouts, the search form and the picker. The fixture saves R1 and R2 directly, without the
 * entry form, and the tests open the forms by name with or without a key. Prints are recorded in
 * outputs, where the tests read the layout, rows and texts. The dates of R1 and R2, a week apart,
 * decide which of them a search by date lists.
 */
#include "core/settings/numbering_purchasing.h"
#include "masterdata/forms.h"
#include "purchasing/forms.h"
#include "purchasing/requirements/requirement_firm.h"
#include "schema/tables/sup.h"
#include "support/clerk.h"
#include "trade/forms.h"

#include <gmock/gmock.h>

namespace qnvex::purchasing::requirements {
namespace {

using testing::Contains;
using testing::IsSupersetOf;
using testing::Not;

/// Two stored requirements, R1 of last week with a line for goods on file and one for goods since removed, and R2
/// of today.
class RequirementPapers : public RequirementFirm {
protected:
    // The orders O1 to O3 are mere numbers in the headers, with no customer order stored under
    // them. Z gets no goods row either, so R1 has one line whose goods cannot be found.
    RequirementPapers() {
        settings.set(setting::requirementNumbering, 1);
        add(sup::table, {{sup::supno, "S1"}, {sup::supname, "光明燈飾"}, {sup::tel1, "02-27001234"}});
        goods("C", {{goods::goodname, "燈罩"}, {goods::unit, "個"}, {goods::gw, 1.25_d}, {goods::quantity, 4}});
        Document first = draft({"O1", "O2"});
        // Replaces today's date from the draft; R2 keeps it.
        first.header.set(require::reqno, "R1").set(require::datadate, session.today().addDays(-7));
        first.header.set(require::supno, "S1").set(require::rem, "急件");
        first.lines = {line("C", 12, {{reqitem::supno, "S1"}, {reqitem::saleprice, 35}}), line("Z", 3)};
        save(session, first);
        Document second = draft({"O3"});
        second.header.set(require::reqno, "R2");
        second.lines = {line("C", 1)};
        save(session, second);
    }

    static void registerForms(FormRegistry& forms) {
        masterdata::registerForms(forms);
        trade::registerForms(forms);
        purchasing::registerForms(forms);
    }

    // Gives the latest print, so something must have been printed before the call. With
    // QNVEX_PICTURES set to a folder, it also saves a picture named after the layout; prints with
    // the same layout share that name.
    const RecordedOutput& printed() {
        const RecordedOutput& output = outputs.back();
        if (const QString folder = qEnvironmentVariable("QNVEX_PICTURES"); !folder.isEmpty())
            output.savePng(folder + "/" + output.report.layout + ".png");
        return output;
    }

    Clerk clerk{*this, registerForms};
};

// Ticking chkbox1 switches from rpscbom to rpscbom2, which adds the price and the amount: 12 C at
// 35 make 420.
TEST_F(RequirementPapers, ThePrintShowsTheSupplierAndTheStoredLinesWithPricesWhenAsked) {
    clerk.open("pscbom", {.key = "R1"}).keys("{Alt+V}{Esc}");
    const RecordedOutput& plain = printed();
    EXPECT_EQ(plain.report.layout, "rpscbom");
    // Both stored lines are printed, including the one for Z, which has no goods on file.
    EXPECT_EQ(plain.report.rows.size(), 2);
    EXPECT_THAT(plain.texts(), IsSupersetOf({"R1", "S1 光明燈飾", "02-27001234", "燈罩", "1.250", "急件", "O1 O2"}));
    EXPECT_THAT(plain.texts(), Not(Contains("35.00")));

    clerk.open("pscbom", {.key = "R1"}).click("chkbox1").keys("{Alt+V}{Esc}");
    EXPECT_EQ(printed().report.layout, "rpscbom2");
    EXPECT_THAT(printed().texts(), IsSupersetOf({"35.00", "420"}));
}

// An unknown number is no error: the paper still carries the number asked for, with no rows under
// it.
TEST_F(RequirementPapers, ARequirementNotStoredPrintsWithoutLines) {
    clerk.open("pscbom", {.key = "R9"}).keys("{Alt+V}{Esc}");
    EXPECT_TRUE(printed().report.rows.empty());
    EXPECT_THAT(printed().texts(), Contains("R9"));
}

// The form fills in the name of the custom layout itself. As no such layout exists, the print is
// refused with a message and no output is recorded.
TEST_F(RequirementPapers, ACustomLayoutMustExist) {
    clerk.open("pscbom", {.key = "R1"}).click("custom");
    EXPECT_EQ(clerk.text("filename"), "udfrpt_bomse");
    clerk.expect("報表檔未建立!").keys("{Alt+V}{Esc}");
    EXPECT_TRUE(outputs.empty());
}

TEST_F(RequirementPapers, TheSearchHandsBackATypedNumberOrOneListedWithinTheDates) {
    // Typing a number brings up that requirement's date, and the OK button then returns to the
    // entry form with it loaded, without a list in between.
    clerk.open("scbom").keys("{Alt+R}").fill("reqno", "R1");
    EXPECT_EQ(clerk.text("datadate"), session.format(session.today().addDays(-7)));
    clerk.click("okbtn");
    EXPECT_EQ(clerk.formName(), "scbom");
    EXPECT_EQ(clerk.text("reqno"), "R1");

    // The dates start at today: only R2 is listed.
    clerk.keys("{Alt+R}").click("okbtn");
    EXPECT_EQ(clerk.column("reqno"), QStringList{"R2"});
    clerk.keys("{Enter}");
    EXPECT_EQ(clerk.text("reqno"), "R2");

    // Nothing within the dates: the first requirement.
    clerk.keys("{Alt+R}").fill("datadate", session.format(session.today().addDays(-1)));
    clerk.fill("datadate_to", session.format(session.today().addDays(-1))).click("okbtn").keys("{Esc}");
    EXPECT_EQ(clerk.text("reqno"), "R1");
}

// The key is a lower bound in number order: R2 leaves out R1, and without a key both are listed.
// Enter answers with the row the list starts on.
TEST_F(RequirementPapers, ThePickerStartsAtTheTypedNumber) {
    clerk.ask("seekreq", {.key = "R2"});
    EXPECT_EQ(clerk.column("reqno"), QStringList{"R2"});
    clerk.keys("{Esc}").ask("seekreq");
    EXPECT_EQ(clerk.column("reqno"), (QStringList{"R1", "R2"}));
    clerk.keys("{Enter}");
    EXPECT_EQ(clerk.answer()->key, "R1");
}

} // namespace
} // namespace qnvex::purchasing::requirements
