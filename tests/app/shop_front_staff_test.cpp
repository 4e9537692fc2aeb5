/*
 * Drives the psusermark form by keystrokes on a test firm and checks what its table then holds and
 * what verifyStaff makes of it. The fixture supplies salesperson S1, whom the staff entry must
 * name; signing in by code and password has to lead back to S1. The second test does the same for
 * the sample dining data, without the form.
 */
#include "app/forms.h"
#include "core/settings/environment.h"
#include "core/users/password.h"
#include "salesdocs/touch_tables/staff.h"
#include "sample/dining.h"
#include "schema/tables/psusermark.h"
#include "schema/tables/sales.h"
#include "support/clerk.h"
#include "support/transacted.h"

namespace qnvex::app {
namespace {

using salesdocs::touch_tables::verifyStaff;

struct ShopFrontStaff : testing::Test {
    ShopFrontStaff() {
        firm.settings.set(setting::noQuestionAfterSave, true);
        firm.add(sales::table, {{sales::salesno, "S1"}, {sales::salesname, "陳業務"}});
    }
    QString stored(const QString& code) {
        return firm.store.value(psusermark::logid, from(psusermark::table).where(psusermark::logno == code));
    }

    TestFirm firm;
    Clerk clerk{firm, registerForms};
};

TEST_F(ShopFrontStaff, GetAPasswordThatIsKeptOnlyAsADigest) {
    clerk.open("psusermark").keys("{Alt+A}AMY{Enter}林小美{Enter}");
    // F3 without a salesperson is answered by this box, and the entry stays open to be completed.
    clerk.expect("請輸入業務代號").keys("{F3}");
    clerk.fill("salesno", "S1");
    EXPECT_EQ(clerk.text("salesname"), "陳業務");
    clerk.fill("password", "1234").photograph().keys("{F3}");
    // The box is blank again after the save, so the password can be checked only through the
    // stored digest.
    EXPECT_EQ(clerk.text("password"), "");
    EXPECT_TRUE(isPasswordDigest(stored("AMY")));
    EXPECT_EQ(verifyStaff(firm.store, "AMY", "1234", "").salesperson, "S1");

    // Without a new password the old one stays; with one, it takes the old one's place.
    const QString first = stored("AMY");
    clerk.keys("{Alt+E}").fill("logname", "林美").keys("{F3}");
    EXPECT_EQ(stored("AMY"), first);
    clerk.keys("{Alt+E}").fill("password", "5678").keys("{F3}");
    EXPECT_FALSE(passwordMatches(stored("AMY"), "1234"));
    EXPECT_TRUE(passwordMatches(stored("AMY"), "5678"));
}

TEST_F(ShopFrontStaff, TheSampleFirmsStaffMemberSignsWith1234) {
    transacted(firm.store, [&] { sample::addDiningRoom(firm.store); });
    EXPECT_EQ(verifyStaff(firm.store, "SA", "1234", "1").salesperson, "S1");
}

} // namespace
} // namespace qnvex::app
