/*
 * Holds what partner records must satisfy and how they pass into one another. The checks return
 * silently when a record passes and throw a Refusal otherwise, so they belong before the write.
 * Both lists of copied fields and makeSupplierOf build on commonFieldsAnd, so a field added there
 * reaches all three. The texts of payment terms both ask hasTerms first.
 */
#include "masterdata/partners/records.h"

#include "core/session/refusal.h"
#include "core/settings/operation.h"
#include "core/text/check_digits.h"
#include "masterdata/refusals.h"
#include "schema/tables/ctm.h"
#include "schema/tables/sup.h"

namespace qnvex::masterdata {
namespace {

/// What every copy between partners brings. Both tables give these the same names.
std::vector<ColumnDef> commonFieldsAnd(std::vector<ColumnDef> further) {
    // A column that only one of the tables has belongs in `further`, not here.
    further.insert(further.end(),
                   {ctm::shortname, ctm::president, ctm::attention, ctm::idno,    ctm::tel1,     ctm::tel2,
                    ctm::fax1,      ctm::fax2,      ctm::mobtel,    ctm::email,   ctm::addressr, ctm::addressc,
                    ctm::addresss,  ctm::areano,    ctm::countryno, ctm::paytype, ctm::payday,   ctm::debtday,
                    ctm::taxmark,   ctm::credit,    ctm::rem});
    return further;
}

} // namespace

std::vector<ColumnDef> copiedCustomerFields() {
    return commonFieldsAnd({ctm::ctmname, ctm::addresss2, ctm::addresss3, ctm::salesno, ctm::ctmkname, ctm::outside,
                            ctm::taccount, ctm::placeno, ctm::discrate});
}

std::vector<ColumnDef> copiedSupplierFields() {
    return commonFieldsAnd({sup::supname, sup::curtype, sup::discrate});
}

void checkBusinessNumber(const Settings& settings, const QString& number) {
    // Only the first eight characters are tested, so an addition after them, as in "12345678-1",
    // does not matter.
    if (!number.isEmpty() && settings[setting::checkBusinessNumber] && !isBusinessNumber(number.left(8)))
        throw Refusal("統一編號有錯", BoxKind::stop);
}

void checkMemberCard(Store& store, const Row& customer) {
    const QString card = customer[ctm::membno];
    if (card.isEmpty())
        return;
    // The customer's own row is left out, or storing it again with an unchanged card would be
    // refused.
    if (const auto holder =
            store.first(from(ctm::table).where(ctm::membno == card && rowId(ctm::table) != customer.id())))
        throw Refusal("會員卡號「" + card + "」已被客戶代號「" + (*holder)[ctm::ctmno] + "」使用，請重新確認");
}

void makeSupplierOf(Session& session, const Row& customer) {
    const QString code = customer[ctm::ctmno];
    if (code.isEmpty())
        throw Refusal(refusals::customerCodeBlank);
    Row supplier(sup::table);
    // Code and name are set one by one because their columns differ between the tables. `ctmno` is
    // copied too and keeps the link to the customer.
    supplier.copyFrom(customer, commonFieldsAnd({ctm::ctmno, ctm::salesno, ctm::csmark}))
        .set(sup::supno, code)
        .set(sup::supname, customer[ctm::ctmname])
        .set(sup::datadate, session.today());
    // The search for the code and the insert share one transaction. A failure of the store reaches
    // the user as a Refusal with its message.
    try {
        Transaction transaction(session.store);
        if (session.store.any(from(sup::table).where(sup::supno == code)))
            throw Refusal("此編號在廠商基本資料已建立,請檢查");
        session.store.insert(sup::table, supplier);
        transaction.commit();
    } catch (const StoreError& failure) {
        throw Refusal("轉入失敗,請重存!\n" + failure.message());
    }
}

bool hasTerms(const Row& partner) {
    return partner[ctm::paytype] != 0 || partner[ctm::payday] != 0 || partner[ctm::debtday] != 0;
}

QString customerTerms(const Row& customer) {
    if (!hasTerms(customer))
        return {};
    // Type 2, 30 days, no kind of payment and closing day 25 give "月結 30天期票,結帳日:25". The days are
    // padded to three places.
    return QString("%1%2天%3,結帳日:%4")
        .arg(customer[ctm::paytype] == 1 ? "貨到" : "月結")
        .arg(customer[ctm::payday], 3)
        .arg(customer[ctm::paytrem].isEmpty() ? "期票" : customer[ctm::paytrem].trimmed())
        .arg(customer[ctm::debtday]);
}

QString supplierTerms(const Row& supplier) {
    if (!hasTerms(supplier))
        return {};
    // Type 1 with 7 days gives "貨到  7 天內期票", the days again padded to three places.
    return QString("%1%2 天內期票").arg(supplier[sup::paytype] == 1 ? "貨到" : "月結").arg(supplier[sup::payday], 3);
}

} // namespace qnvex::masterdata
