// The cheques received and issued over a period, by cashing, receipt or expected date, and the received ones with the
// salesperson they belong to.

#include "accounts/cheque_reports/cheque_criteria.h"
#include "accounts/cheque_reports/cheque_reports.h"
#include "accounts/refusals.h"
#include "accounts/shared/period_criteria.h"
#include "framework/forms.h"
#include "masterdata/partners/boxes.h"
#include "masterdata/references.h"
#include "masterdata/shared/choosers.h"
#include "schema/tables/account.h"
#include "schema/tables/cashin.h"
#include "schema/tables/checkin.h"
#include "schema/tables/checkout.h"
#include "schema/tables/ctm.h"
#include "schema/tables/sales.h"
#include "schema/tables/sup.h"

namespace qnvex::accounts {
namespace {

constexpr Reference bankAccount{account::accno, "seekaccount"};
/// Issued cheques name their supplier without a query dialog.
constexpr Reference supplierByPicker{sup::supno, "seeksup"};

/// The order of the issued cheques, by the same dates as the basis.
constexpr auto sortOption = integerColumn("store");
/// The account typed in as text, whose code any account that begins with it matches.
constexpr auto bankText = textColumn("bankno", 10);
/// Where a received cheque's salesperson comes from: 1 the customer, 2 the receipt that brought the cheque in.
constexpr auto salesReference = integerColumn("salestype");
enum SalesReference { ofCustomer = 1, ofReceipt };

constexpr auto salesCode = textColumn("salesno", 10);
constexpr auto salesName = textColumn("salesname", 12);

const QStringList receivedBases{"依兌現日期", "依付票日期", "依預估兌現日期"};
const QStringList issuedBases{"依兌現日期", "依開票日期", "依預估兌現日"};

QString captionOf(const QStringList& captions, int option) {
    return captions.value(std::clamp(option, 1, int(captions.size())) - 1);
}

/// The cheques of the period, state and partners, each with its partner's and its account's name; the account
/// condition is each report's own.
Query periodQuery(const cheques::Register& book, const Criteria& criteria, const Condition& ofAccount) {
    return cheques::withNames(book).where(criteria.between(book.cashdate, basisOf(book, criteria)) &&
                                          criteria.between(book.partner) && inState(criteria, book.outchk) &&
                                          ofAccount && criteria.listed(book.partner));
}

std::vector<ColumnDef> needsOf(const cheques::Register& book) {
    return {book.checkno, book.partner, book.cashdate, book.datadate, book.pcashdate};
}

/// What every period list of cheques tells its layout.
std::map<QString, Value> periodVariables(const cheques::Register& book, const Criteria& criteria,
                                         const QStringList& bases) {
    const QString partner = book.partnerVariable;
    return {{"xBdayno", criteria[book.cashdate]},
            {"xEdayno", criteria.end(book.cashdate)},
            {"cB" + partner + "no", criteria[book.partner]},
            {"cE" + partner + "no", criteria.end(book.partner)},
            {"cOutchk", criteria[chequeState]},
            {"nPtype", criteria[dateBasis]},
            {"cType", stateText(criteria)},
            {"cType1", captionOf(bases, criteria[dateBasis])},
            {"c" + partner.left(1).toUpper() + partner.mid(1) + "list", typedList(criteria, book.partner)}};
}

Report receivedCheques(Session& session, const Criteria& criteria) {
    const cheques::Register& book = cheques::received();
    // A code typed must be on file, so the cheques of accounts that are not are left out.
    const Query query = periodQuery(book, criteria, criteria.equals(checkin::accno, account::accno))
                            .orderBy({basisOf(book, criteria), checkin::checkno});
    WorkTable rows = session.store.fetch(criteria.narrowed(query, needsOf(book)));
    showExpectedAsCashing(book, criteria, rows);
    std::map<QString, Value> variables = chequeDecimals(session);
    variables.merge(periodVariables(book, criteria, receivedBases));
    variables["cBankno"] = criteria[checkin::accno];
    return {.rows = std::move(rows), .variables = std::move(variables)};
}

Report issuedCheques(Session& session, const Criteria& criteria) {
    const cheques::Register& book = cheques::issued();
    // As for cheques received, the code typed is one account alone.
    const Query query = periodQuery(book, criteria, criteria.equals(checkout::accno, account::accno));
    WorkTable rows = session.store.fetch(criteria.narrowed(query, needsOf(book)));
    showExpectedAsCashing(book, criteria, rows);
    // By the sort option alone; the cashing date is by now the expected one where that was the basis.
    const int order = criteria[sortOption];
    rows.sort({order == 2 ? checkout::datadate : order == 3 ? checkout::pcashdate : checkout::cashdate});
    std::map<QString, Value> variables = {{"cAmodec", chequeDecimals(session).at("cAmodec")}};
    variables.merge(periodVariables(book, criteria, issuedBases));
    variables.insert(
        {{"cBankno", criteria[checkout::accno]}, {"nStore", order}, {"cStore", captionOf(issuedBases, order)}});
    return {.rows = std::move(rows), .variables = std::move(variables)};
}

Item stateAndBasis(const QStringList& states, const QStringList& bases) {
    return rows({
        {options(chequeState, "票據狀況", states).initially(cheques::cashed)},
        {options(dateBasis, "資料類別", bases).initially(byCashing)},
    });
}

ReportKind receivedChequesReport() {
    return {
        .caption = "期間應收票據列印",
        .criteria = rows({
            {chequePeriod(cheques::received())},
            {stateAndBasis({"未  兌", "已  兌", "全  部"}, receivedBases)},
            {key(checkin::accno, "託收帳戶代號", bankAccount)},
            {masterdata::customerRange(checkin::ctmno)},
            {masterdata::customerList(checkin::ctmno)},
        }),
        .layout = "rpckin",
        .run = receivedCheques,
        .whenEmpty = {BoxKind::stop, refusals::noSuchData},
    };
}

ReportKind issuedChequesReport() {
    return {
        .caption = "期間應付票據報表列印",
        .criteria = rows({
            {chequePeriod(cheques::issued())},
            {stateAndBasis({"未兌", "已兌", "全部"}, issuedBases)},
            {options(sortOption, "排序方式", issuedBases).initially(1)},
            {key(checkout::accno, "付款銀行", bankAccount)},
            {range(key(checkout::supno, "廠商代號 從", supplierByPicker))},
            {masterdata::supplierList(checkout::supno)},
        }),
        .layout = "rpckout",
        .run = issuedCheques,
        .whenEmpty = {BoxKind::stop, refusals::noSuchData},
    };
}

/// The received cheques with their salesperson: the customer's, or that of the receipt which brought them in.
Report chequesBySalesperson(Session& session, const Criteria& criteria) {
    const cheques::Register& book = cheques::received();
    const bool fromReceipt = criteria[salesReference] == ofReceipt;
    const QString bank = criteria[bankText].trimmed().toUpper();
    const Condition ofAccount = bank.isEmpty() ? Condition() : startsWith(account::accno, bank);
    const Query query = periodQuery(book, criteria, ofAccount)
                            .leftJoin(sales::table, sales::salesno == ctm::salesno)
                            .leftJoin(cashin::table, cashin::cashino == checkin::cashino)
                            .alsoSelect({Selected(salesCode, fromReceipt ? Term(cashin::salesno) : Term(ctm::salesno)),
                                         Selected(salesName, sales::salesname)})
                            .orderBy({basisOf(book, criteria), checkin::checkno});
    std::vector<ColumnDef> needs = needsOf(book);
    needs.insert(needs.end(), {salesCode, salesName});
    WorkTable rows = session.store.fetch(criteria.narrowed(query, needs));
    showExpectedAsCashing(book, criteria, rows);
    // The receipt names only its salesperson's code.
    if (fromReceipt)
        for (Row& cheque : rows)
            cheque.set(salesName, QString());
    const QString salesperson = criteria[sales::salesno].trimmed();
    if (!salesperson.isEmpty())
        rows.removeIf([&](const Row& cheque) { return cheque[salesCode].trimmed() != salesperson; });

    std::map<QString, Value> variables = decimalsOf(session);
    variables.merge(periodVariables(book, criteria, receivedBases));
    variables.insert(
        {{"cBankno", bank},
         {"cBsalesno", salesperson},
         {"nSalestype", criteria[salesReference]},
         {"cSalesname", salesperson.isEmpty()
                            ? QString()
                            : session.store.firstOrBlank(
                                  from(sales::table).where(sales::salesno == salesperson))[sales::salesname]}});
    return {.rows = std::move(rows), .variables = std::move(variables)};
}

ReportKind chequesBySalespersonReport() {
    return {
        .caption = "期間業務應收票據明細",
        .criteria = rows({
            {masterdata::customerRange(checkin::ctmno)},
            {masterdata::customerList(checkin::ctmno)},
            {chequePeriod(cheques::received())},
            {stateAndBasis({"未兌", "已兌", "全部"}, receivedBases)},
            {field(bankText, "託收銀行")},
            {key(sales::salesno, "業務代號", refer::salesperson),
             lookedUp(sales::salesname, "業務名稱", sales::salesno)},
            {options(salesReference, "業務參照", {"依客戶基本資料", "依收款沖帳單據"}).initially(ofCustomer)},
        }),
        .layout = "rpckin2",
        .run = chequesBySalesperson,
    };
}

} // namespace

void registerPeriodCheques(FormRegistry& forms) {
    forms.add("pckin", receivedChequesReport);
    forms.add("pckout", issuedChequesReport);
    forms.add("pdayckin", chequesBySalespersonReport);
}

} // namespace qnvex::accounts
