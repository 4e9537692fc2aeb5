#pragma once

// What the project reports over a period share: the range of projects and the period that choose the documents
// charged to them, and what those documents come to in home currency.

#include "core/output/criteria.h"
#include "core/session/session.h"
#include "framework/kinds/report_form.h"
#include "reports/shared/profit.h"

namespace qnvex::reports::projects {

/// The project of a row of these reports.
inline constexpr auto project = textColumn("caseno", 10);

/// A report over the documents charged to the projects of a range in a period: 專案代號 從, the period, and 參考歷史
/// with the data group beside it; it says 無此資料 where they choose nothing.
ReportKind periodReport(const QString& caption, const QString& period, const QString& layout,
                        std::function<Report(Session&, const Criteria&)> run);

/// A document of a project of the range, dated within the period: where the document keeps its project and its date.
/// A document of no project is in no project's report.
Condition charged(const Criteria& criteria, const Term& caseno, const Term& date);

/// The kinds of document whose headers carry a project, as the amounts per project add them up.
enum class Charge {
    orders,
    sales,
    returns,
    receipts,
    requisitions,
    purchaseOrders,
    receiving,
    purchaseReturns,
    payments
};

/// What the documents of one kind charged to each project of the criteria come to, by project: a document its amount
/// as the analyses count a slip (`trade::analysedSlipAmount`), a write-off what it wrote off; in home currency, each
/// rounded to the amount decimals before it is added. Opening documents are left out, and carried-forward ones come in
/// as the criteria ask.
std::map<QString, Decimal> chargedAmounts(Session& session, const Criteria& criteria, Charge kind);

/// The sales lines, and with `returns` the return lines too, of the projects of the range in the period, within the
/// user's data groups, for the profit rule: each line with its project as `caseno`. Asked within the reading of the
/// lines, which a range of projects holds for.
ProfitQuery projectLines(Session& session, const Criteria& criteria, bool returns);

/// What the receiving lines of each project of the range in the period come to (`receivedAmount`), by project and
/// goods item: the quantity and the amount.
std::map<std::pair<QString, QString>, std::pair<Decimal, Decimal>> receivedByGoods(Session& session,
                                                                                   const Criteria& criteria);

/// What the materials issued to each project in the period cost: each line its quantity at its own unit cost, or at
/// the goods' average cost where it has none and a:103 asks for it, in home currency with or without the tax as the
/// profit lines count a cost, rounded to the amount decimals.
std::map<QString, Decimal> issuedCost(Session& session, const Criteria& criteria);

/// The rows of a report kept by project, or by project and one more code (`second`): a key's row is made the first time
/// the key comes, with its key columns set, and the rows stay in the order their keys came.
class RowsByProject {
public:
    explicit RowsByProject(WorkTable& rows, std::optional<ColumnDef> second = std::nullopt)
        : rows_(rows), second_(std::move(second)) {}
    Row& operator()(const QString& code, const QString& other = {});

private:
    WorkTable& rows_;
    std::optional<ColumnDef> second_;
    std::map<std::pair<QString, QString>, int> rowOf_;
};

/// The words that say whether the amounts count the tax, for the head of the page.
QString taxNote(const Session& session);

} // namespace qnvex::reports::projects
