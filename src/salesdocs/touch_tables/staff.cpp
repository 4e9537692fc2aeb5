/*
 * Lists the staff and shifts that the verification offers and checks what was entered against the
 * same two tables. verifyStaff tests the code, the password, the salesperson and the shift in that
 * order and throws at the first that fails. Its one write replaces a password that was stored as
 * typed.
 */
#include "salesdocs/touch_tables/staff.h"

#include "core/session/refusal.h"
#include "core/users/password.h"
#include "salesdocs/refusals.h"
#include "schema/tables/possch.h"
#include "schema/tables/psusermark.h"

namespace qnvex::salesdocs::touch_tables {

std::vector<Named> staffOf(Store& store) {
    std::vector<Named> staff;
    for (const Row& row : store.fetch(
             from(psusermark::table).select({psusermark::logno, psusermark::logname}).orderBy({psusermark::logno})))
        staff.push_back({row[psusermark::logno], row[psusermark::logname]});
    return staff;
}

std::vector<Named> shiftsOf(Store& store) {
    std::vector<Named> shifts;
    // A shift without a code is left out, since verifyStaff takes a blank code to mean that no
    // shift was chosen.
    for (const Row& row : store.fetch(from(possch::table)
                                          .select({possch::schno, possch::schname})
                                          .where(possch::schno != QString())
                                          .orderBy({possch::line_no, possch::schno})))
        shifts.push_back({row[possch::schno], row[possch::schname]});
    return shifts;
}

Staff verifyStaff(Store& store, const QString& code, const QString& password, const QString& shift) {
    const QString member = psusermark::logno.fit(code.trimmed()).toText();
    if (member.isEmpty())
        throw Refusal("請輸入人員代號", BoxKind::stop);
    const auto row = store.first(from(psusermark::table).where(psusermark::logno == member));
    if (!row)
        throw Refusal("無此人員代號", BoxKind::stop);
    const QString stored = (*row)[psusermark::logid];
    if (!passwordMatches(stored, password))
        throw Refusal(refusals::wrongPassword, BoxKind::stop);
    // This has to follow the match, because the digest is made from the password just entered. It
    // commits on its own, so it stays even when the salesperson or the shift is refused below.
    if (!isPasswordDigest(stored)) {
        Transaction transaction(store);
        store.update(psusermark::table, {{psusermark::logid, passwordDigest(password)}}, psusermark::logno == member);
        transaction.commit();
    }
    const QString salesperson = (*row)[psusermark::salesno].trimmed();
    if (salesperson.isEmpty())
        throw Refusal("此人員未設定業務代號,請洽管理人員", BoxKind::stop);
    const QString chosen = shift.trimmed();
    if (!chosen.isEmpty() && !store.any(from(possch::table).where(possch::schno == chosen)))
        throw Refusal("無此班別", BoxKind::stop);
    return {salesperson, chosen};
}

} // namespace qnvex::salesdocs::touch_tables
