/*
 * Logs users in to a test firm and checks who is admitted, with which message others are refused,
 * and what the session's user then holds. Users and their rights are put in as plain rows; attempt
 * turns a refusal into text, so admission and refusal are compared alike. A login also changes the
 * store, since it replaces a plain password, and later attempts in the same test meet that changed
 * state.
 */
#include "core/session/refusal.h"
#include "core/settings/system.h"
#include "core/users/login.h"
#include "core/users/password.h"
#include "schema/tables/dtg.h"
#include "schema/tables/useritem.h"
#include "schema/tables/usermark.h"
#include "support/refusal_of.h"
#include "support/test_firm.h"

namespace qnvex {
namespace {

struct Login : testing::Test {
    // With user rights off, the rights rows would not count at all.
    Login() { firm.settings.set(setting::userRights, true); }

    void addUser(const QString& code, const QString& group = {}) {
        firm.add(usermark::table, {{usermark::logno, code}, {usermark::logid, "Plain"}, {usermark::dtgno, group}});
    }
    void allow(const QString& code, const QString& function, const QString& rights) {
        firm.add(useritem::table, {{useritem::logno, code},
                                   {useritem::logid, "Plain"},
                                   {useritem::funno, function},
                                   {useritem::usright, rights}});
    }
    /// The refusal's message; "not refused" when admitted.
    QString attempt(const QString& code, const QString& password) {
        // Starts each attempt from restricted, so a false afterwards can come only from this
        // login.
        firm.session.user.groups.restricted = true;
        return refusalOf([&] { logIn(firm.session, code, password); });
    }

    TestFirm firm;
    const User& user = firm.session.user;
};

TEST_F(Login, RefusesStrangersWrongPasswordsAndUsersWithoutRights) {
    addUser("AMY");
    // The code is matched by case, so sa is a stranger. The comma in the message belongs to a code
    // without a record, the semicolon to a user whose record has another password.
    EXPECT_EQ(attempt("sa", "8462"), "密碼不符,請重新輸入");
    EXPECT_EQ(attempt("SA", ""), "密碼不符,請重新輸入");
    EXPECT_EQ(attempt("AMY", "plain"), "密碼不符;請重新輸入");
    // The password is right, but a user without a single rights row is still refused.
    EXPECT_EQ(attempt("AMY", "Plain"), "使用等級未建立,請洽系統管理員");
    EXPECT_TRUE(user.seesCosts);
}

TEST_F(Login, GivesTheAdministratorEverythingUntilItHasARecord) {
    EXPECT_EQ(attempt(" SA", "8462 "), "not refused");
    EXPECT_FALSE(user.groups.restricted);
    EXPECT_TRUE(user.shopFront.startsCheckout);

    setAdministratorPassword(firm.settings, "新密碼");
    EXPECT_NE(attempt("SA", "8462"), "not refused");
    EXPECT_EQ(attempt("SA", "新密碼"), "not refused");
    // From here the record in usermark decides for SA, and the password kept in the settings no
    // longer admits.
    addUser("SA");
    EXPECT_NE(attempt("SA", "新密碼"), "not refused");
}

TEST_F(Login, LoadsRightsAndReplacesAPlainPassword) {
    addUser("AMY");
    // Both spellings of the function lead to the cell {4, 1}, where the marks of the second row
    // hold. The last two rows give no cell, which leaves one in all.
    allow("AMY", "004-001", "0000000000");
    allow("AMY", "004.001", "1111011111");
    allow("AMY", "061-001", "0000000000");
    allow("AMY", "junk", "0000000000");

    EXPECT_EQ(attempt("AMY", "Plain"), "not refused");
    EXPECT_EQ(user.cellRights.size(), 1);
    EXPECT_EQ(firm.session.rightsAt({4, 1}).marks(), "1111011111");
    EXPECT_FALSE(firm.session.seesCosts());

    const QString stored = firm.store.value(usermark::logid, from(usermark::table));
    EXPECT_TRUE(isPasswordDigest(stored));
    // The rights rows carry the password too and must change together with the user's record.
    EXPECT_FALSE(firm.store.any(from(useritem::table).where(useritem::logid != stored)));
    // The stored digest must not work as a password itself, or reading the table would be enough
    // to log in.
    EXPECT_NE(attempt("AMY", stored), "not refused");
    EXPECT_EQ(attempt("AMY", "Plain"), "not refused");
}

TEST_F(Login, ListsTheUsersDataGroups) {
    firm.add(dtg::table, {{dtg::dtgno, "NORTH"}, {dtg::dtglist, "N1,N2"}});
    // The list is the user's group, then the members its record names, then DBUSER; an empty group
    // leaves DBUSER alone. ADMIN needs no record here and is the one that lifts the restriction.
    const struct {
        QString group, list;
        bool restricted;
    } cases[] = {{"NORTH", "NORTH,N1,N2,DBUSER", true}, {"ADMIN", "ADMIN,DBUSER", false}, {"", "DBUSER", true}};
    for (const auto& [group, list, restricted] : cases) {
        addUser("U" + group, group);
        allow("U" + group, "001-001", "1111111111");
        ASSERT_EQ(attempt("U" + group, "Plain"), "not refused");
        EXPECT_EQ(user.group, group);
        EXPECT_EQ(user.groups.list, list);
        EXPECT_EQ(user.groups.restricted, restricted);
    }
}

} // namespace
} // namespace qnvex
