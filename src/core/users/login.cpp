/*
 * Logs a user in against the usermark record of the code or, when there is none, as SA against the
 * password in the settings. logIn puts code and password into the session, opens the books with
 * them, checks the password, turns a plain stored one into a digest and then replaces session.user
 * as a whole. The new User comes without a password, so logIn adds it after each replacement.
 */
#include "core/users/login.h"

#include "core/session/refusal.h"
#include "core/session/refusals.h"
#include "core/settings/variables.h"
#include "core/users/password.h"
#include "platform/values/text.h"
#include "schema/tables/dtg.h"
#include "schema/tables/useritem.h"
#include "schema/tables/useritem2.h"
#include "schema/tables/usermark.h"

#include <QScopeGuard>

namespace qnvex {
namespace {

constexpr MenuCell lastCell{60, 200};

// Each code without a record ends up here, so an unknown code gets the same refusal as a wrong SA
// password.
User administrator(const Session& session, const QString& code, const QString& password) {
    if (code != "SA" || !passwordMatches(session.settings[setting::administratorPassword], password))
        throw Refusal(refusals::wrongPassword, BoxKind::stop);
    return {.code = code, .shopFront = {.startsCheckout = true}, .hasEveryRight = true};
}

void takeDataGroups(Store& store, const Row& record, User& user) {
    user.changesGroup = record[usermark::dtgmark] == 1;
    user.group = record[usermark::dtgno].trimmed();
    user.groups.restricted = user.group != "SA" && user.group != "ADMIN";

    // Group A1 with the list B1,B2 gives A1,B1,B2,DBUSER; without a record of the group it is
    // A1,DBUSER.
    QString list = user.group;
    if (const auto group = store.first(from(dtg::table).where(dtg::dtgno == user.group)))
        list += "," + (*group)[dtg::dtglist].trimmed();
    user.groups.list = list.isEmpty() ? "DBUSER" : list + ",DBUSER";
}

User recordedUser(Session& session, const Row& record) {
    // Designated initializers must follow the order in which the members are declared. hintmark
    // counts unless it is 0, while the other marks here need exactly 1.
    User user{
        .code = record[usermark::logno],
        .name = record[usermark::logname],
        .seesCosts = record[usermark::costmark] == 1,
        .heldToLowestPrice = record[usermark::lmmark] == 1,
        .getsReminders = record[usermark::hintmark] != 0,
        .reminderRights = record[usermark::hintright],
        .shopFront = {.terminal = record[usermark::machno],
                      .startsCheckout = record[usermark::posmark] == 1,
                      .changesPrices = record[usermark::pricemark] == 1,
                      .returnsNeedCard = record[usermark::backmark] == 1,
                      .drawerNeedsCard = record[usermark::monmark] == 1,
                      .checkoutNeedsCard = record[usermark::paymark] == 1},
    };
    const WorkTable rights = session.store.fetch(
        from(useritem::table).select({useritem::funno, useritem::usright}).where(useritem::logno == user.code));
    // A user without a single rights row cannot log in, even with the right password.
    if (rights.empty())
        throw Refusal("使用等級未建立,請洽系統管理員", BoxKind::stop);
    // Rows whose number names no possible cell are passed over; of two rows for one cell the later
    // one stands.
    for (const Row& row : rights)
        if (const auto cell = cellOfFunction(row[useritem::funno]))
            user.cellRights[*cell] = Rights(row[useritem::usright]);
    if (session.user.groups.restricted)
        takeDataGroups(session.store, record, user);
    return user;
}

void replacePlainPassword(Store& store, const QString& code, const QString& password) {
    // Made once, since each call gives another text and the three tables are to hold the same one.
    // It comes before the transaction, which so does not stay open during the slow hashing.
    const QString digest = passwordDigest(password);
    Transaction transaction(store);
    store.update(usermark::table, {{usermark::logid, digest}}, usermark::logno == code);
    store.update(useritem::table, {{useritem::logid, digest}}, useritem::logno == code);
    store.update(useritem2::table, {{useritem2::logid, digest}}, useritem2::logno == code);
    transaction.commit();
}

} // namespace

void logIn(Session& session, const QString& typedCode, const QString& password) {
    const QString code = session.user.code = usermark::logno.fit(typedCode.trimmed()).toText();
    // The users are kept with the books, which the server opens to the one who logs in.
    session.user.password = password;
    // The flag is down while the books are opened and read. Every way out, by return or by
    // exception, puts its former value back.
    const auto restored =
        qScopeGuard([&, was = std::exchange(session.awaitsLogin, false)] { session.awaitsLogin = was; });
    Session& books = session.books();
    const auto record = books.store.first(from(usermark::table).where(usermark::logno == code));
    if (!record) {
        session.user = administrator(session, code, password);
        session.user.password = password;
        return;
    }
    const QString stored = (*record)[usermark::logid];
    if (!passwordMatches(stored, password))
        throw Refusal("密碼不符;請重新輸入", BoxKind::stop);
    // This has to follow the match, because the digest is made from what was typed.
    if (!isPasswordDigest(stored))
        replacePlainPassword(books.store, code, password);
    session.user = recordedUser(books, *record);
    session.user.password = password;
}

bool isAdministratorPassword(Session& session, const QString& password) {
    const Query stored = from(usermark::table).select({usermark::logid}).where(usermark::logno == "SA");
    // A store without the user table counts as one without an SA record, and the settings decide.
    const auto record = session.store.hasTable(usermark::table.name) ? session.store.first(stored) : std::nullopt;
    return passwordMatches(record ? (*record)[usermark::logid] : session.settings[setting::administratorPassword],
                           password);
}

void setAdministratorPassword(Settings& settings, const QString& password) {
    settings.set(setting::administratorPassword, passwordDigest(password));
    settings.save();
}

QString functionNumber(MenuCell cell) {
    return zeroFilled(cell.pad, 3) + "-" + zeroFilled(cell.bar, 3);
}

std::optional<MenuCell> cellOfFunction(const QString& number) {
    // Position 3 is skipped unread, so 004-001 and 004/001 both give pad 4 and bar 1. Text that is
    // no number becomes 0 and fails the lower bound.
    const MenuCell cell{number.left(3).toInt(), number.mid(4, 3).toInt()};
    const bool exists = cell.pad >= 1 && cell.pad <= lastCell.pad && cell.bar >= 1 && cell.bar <= lastCell.bar;
    return exists ? std::optional(cell) : std::nullopt;
}

} // namespace qnvex
