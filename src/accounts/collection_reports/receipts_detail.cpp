// What customers paid over a period: the write-offs by customer or by department, or each with what it settled.

#include "accounts/collection_reports/reports.h"
#include "accounts/collection_reports/write_off_rows.h"
#include "framework/forms.h"
#include "masterdata/references.h"
#include "masterdata/shared/by_project.h"
#include "schema/tables/cashin.h"
#include "schema/tables/dept.h"
#include "trade/amounts/totals.h"

namespace qnvex::accounts {
namespace {

constexpr auto reportType = integerColumn("rtype");
enum ReportType { summary = 1, detail };
constexpr auto sheetsEach = logicalColumn("sheets");
constexpr auto byDepartment = logicalColumn("bydept");

/// What a department's row adds up, in the home currency; oth1pay takes in oth2pay as well.
const std::vector<ColumnDef> departmentSums = {cashin::cashpay, cashin::checkpay, cashin::dispay,  cashin::ttpay,
                                               cashin::prepay,  cashin::backpay,  cashin::oth1pay, cashin::totpay};

bool isSummary(Entry& at) {
    return at.row[reportType] == summary;
}

Range periodOf(const CollectionBook& book) {
    return range(book.ledger.of(book.ledger.writeOffs, cashin::datadate), "查詢期間 從");
}

Range partnersOf(const CollectionBook& book) {
    return range(key(book.partnerCode(), book.partnerRange, book.partner).tip(book.partnerTip));
}

/// The criteria as the run read them, for a site's own layout.
std::map<QString, Value> criteriaVariables(const Session& session, const CollectionBook& book,
                                           const Criteria& criteria) {
    std::map<QString, Value> variables = decimalsOf(session, book);
    variables.insert({{book.partnerVariable("lcB"), criteria[book.partnerCode()]},
                      {book.partnerVariable("lcE"), criteria.end(book.partnerCode())},
                      {"lcBdayno", criteria[cashin::datadate]},
                      {"lcEdayno", criteria.end(cashin::datadate)}});
    return variables;
}

/// One row per department, in department order and those without one first: the first write-off's, with the amounts
/// of all of them in the home currency, each rounded before it is added. For a range of projects, one per project and
/// department.
WorkTable departmentTotals(WorkTable writeOffs, int decimals, const Criteria& criteria) {
    for (Row& writeOff : writeOffs) {
        const Decimal rate = trade::rateOf(writeOff);
        const auto home = [&](const Decimal& amount) { return (amount * rate).rounded(decimals); };
        writeOff.set(cashin::oth1pay, writeOff[cashin::oth1pay] + writeOff[cashin::oth2pay]);
        for (const ColumnDef& column : departmentSums)
            writeOff.set(column, home(writeOff.value(column.name).toDecimal()));
    }
    if (masterdata::isByProject(criteria, cashin::caseno))
        return writeOffs.totals({cashin::caseno, cashin::deptno}, departmentSums);
    return writeOffs.totals({cashin::deptno}, departmentSums);
}

Report receiptsOf(const CollectionBook& book, Session& session, const Criteria& criteria) {
    const WriteOffChoice choice = chooseWriteOffs(book, criteria, true);
    std::map<QString, Value> variables = criteriaVariables(session, book, criteria);
    variables.insert({{"lcBdeptno", criteria[cashin::deptno]}, {"lcEdeptno", criteria.end(cashin::deptno)}});
    if (criteria[reportType] == detail) {
        variables["lcTypename"] = "明細";
        WorkTable rows = writeOffLines(session, choice, true);
        variables.merge(detailSums(rows));
        return {.rows = std::move(rows), .variables = std::move(variables)};
    }
    variables["lcTypename"] = "總表";
    const trade::Ledger& ledger = book.ledger;
    const QString first = criteria[book.partnerCode()];
    variables[book.partnerNameVariable()] =
        first.isEmpty()
            ? QString()
            : session.store.firstOrBlank(from(ledger.partners).where(ledger.partner == first))[ledger.partnerName];

    const ColumnDef partner = book.partnerCode();
    std::vector<ColumnDef> needs = {partner, cashin::datadate};
    if (criteria[byDepartment]) {
        needs.insert(needs.end(), {cashin::deptno, cashin::exrate, cashin::oth2pay});
        needs.insert(needs.end(), departmentSums.begin(), departmentSums.end());
    }
    if (masterdata::isByProject(criteria, cashin::caseno))
        needs.push_back(cashin::caseno);
    WorkTable rows = choice.fetch(session, {partner, cashin::datadate}, needs, true);
    rows.sort({partner, cashin::datadate});
    if (criteria[byDepartment])
        rows = departmentTotals(std::move(rows), amountDecimalsOf(session, book), criteria);
    return {.rows = std::move(rows), .variables = std::move(variables)};
}

QString receiptsLayout(const Criteria& criteria) {
    if (criteria[reportType] == detail)
        return "rpdayci4";
    if (criteria[byDepartment])
        return "rpdayci3";
    return criteria[sheetsEach] ? "rpdayci" : "rpdayci2";
}

} // namespace

ReportKind receiptsDetail(const CollectionBook& book) {
    Range departments = range(cashin::deptno, "部門代號 從", refer::department);
    departments.from = std::move(departments.from).initially(QString());
    return {
        .caption = "客戶期間收款明細表",
        .criteria = rows({
            {periodOf(book)},
            {partnersOf(book)},
            {departments},
            {beside({check(sheetsEach, "分 張 列 印").enabledIf(isSummary),
                     check(byDepartment, "部 門 總 計").enabledIf(isSummary)})},
            {options(reportType, "報 表 種 類", {"總表", "明細"}).initially(summary)},
            {historyBox("參 考 歷 史")},
            {book.partnerList(book.partnerCode())},
        }),
        .layout = [](Session&, const Criteria& criteria) { return receiptsLayout(criteria); },
        .run = [&book](Session& session, const Criteria& criteria) { return receiptsOf(book, session, criteria); },
        // The detail over nothing is put out all the same: its headings over no lines.
        .printsEmpty = [](const Criteria& criteria) { return criteria[reportType] == detail; },
    };
}

} // namespace qnvex::accounts
