/*
 * Describes the two sides of the money and registers the reports built over them under their form
 * names. Each side is a function-local static, built at the first call and kept until the program
 * ends, so report kinds and registered lambdas can hold it by reference. A report by project is an
 * ordinary report passed through ofProjects with a map from its layouts to the project ones. The
 * names of a run's partner variables are derived from the ledger's column names, so renaming a
 * column renames the variables too.
 */
#include "accounts/collection_reports/collection_reports.h"

#include "accounts/collection_reports/reports.h"
#include "accounts/refusals.h"
#include "framework/forms.h"
#include "masterdata/references.h"
#include "masterdata/shared/by_project.h"
#include "masterdata/shared/choosers.h"
#include "schema/tables/cashin.h"
#include "schema/tables/sup.h"

namespace qnvex::accounts {

// Keeps the partner column's own name but places it in cashin, the name under which the queries
// read either side's write-offs.
Column<QString> CollectionBook::partnerCode() const {
    return in(cashin::table.name, ledger.partner);
}

QString CollectionBook::partnerVariable(const QString& prefix) const {
    return prefix + partnerCode().name.toString();
}

namespace {

QString capitalised(const QString& name) {
    return name.left(1).toUpper() + name.mid(1);
}

/// A list of write-offs for a range of projects, by project, which says so when the range has none.
ReportKind ofProjects(ReportKind list, const QString& caption, std::map<QString, QString> layouts) {
    // Both settings are made after the wrapping, so they replace what the list brought along:
    // receiptsDetail prints an empty detail, but for a range of projects the message appears
    // instead.
    ReportKind projects = masterdata::byProject(std::move(list), cashin::caseno, caption, std::move(layouts));
    projects.whenEmpty = {BoxKind::stop, refusals::noSuchData};
    projects.printsEmpty = false;
    return projects;
}

} // namespace

QString CollectionBook::partnerNameVariable() const {
    return "lc" + capitalised(ledger.partnerName.name.toString());
}

QString CollectionBook::partnerCodeVariable() const {
    return "lc" + capitalised(partnerCode().name.toString());
}

// Cuts the last two letters, so it counts on a code column that ends in "no": ctmno becomes Ctmno,
// then Ctm, then cCtmlist.
QString CollectionBook::listVariable() const {
    return "c" + capitalised(partnerCode().name.toString()).chopped(2) + "list";
}

const CollectionBook& receipts() {
    static const CollectionBook book{
        .ledger = trade::receivables(),
        .partnerNameCaption = "客戶名稱",
        .partner = refer::customer,
        .partnerRange = "客戶代號 從",
        .partnerTip = "按滑鼠二下可瀏覽資料,按滑鼠右鍵可查詢客戶資料",
        .partnerList = [](const ColumnDef& column) { return masterdata::customerList(column); },
    };
    return book;
}

const CollectionBook& payments() {
    static const CollectionBook book{
        .ledger = trade::payables(),
        .partnerNameCaption = "廠商名稱",
        .partner = {sup::supno, "seeksup"},
        .partnerRange = "廠商代號 從",
        .partnerTip = {},
        .partnerList = [](const ColumnDef& column) { return masterdata::supplierList(column); },
    };
    return book;
}

void registerCollectionReports(FormRegistry& forms) {
    // Capturing this reference by reference binds the lambdas to the static itself, so they stay
    // valid after the function returns. A local copy would dangle.
    const CollectionBook& book = receipts();
    forms.add("pdayci", [&book] { return receiptsDetail(book); });
    // receiptsLayout can return any of these four keys, so a layout added there needs its project
    // twin here.
    forms.add("pcasedayci", [&book] {
        return ofProjects(receiptsDetail(book), "專案收款明細報表",
                          {{"rpdayci", "rpcasedayci"},
                           {"rpdayci2", "rpcasedayci2"},
                           {"rpdayci3", "rpcasedayci3"},
                           {"rpdayci4", "rpcasedayci4"}});
    });
    forms.add("pcashin", [&book] {
        return writeOffDetail(book, {.caption = "期間應收沖帳明細表",
                                     .dateCaption = "收款日期 從",
                                     .slipKind = "銷貨",
                                     .returnKind = "銷退",
                                     .layout = "rpcashin",
                                     .bySalesperson = true});
    });
    forms.add("pdaycic", [&book] {
        return periodReceipts(book, {.caption = "期間客戶收款明細表",
                                     .byPartner = "依客戶做小計",
                                     .layouts = {"rpdaycid", "rpdaycic", "rpdaycig"}});
    });

    const CollectionBook& paid = payments();
    forms.add("pdayco", [&paid] { return partnerWriteOffs(paid, "期間付款明細表", "rpdayso"); });
    // The key has to repeat the layout name handed to partnerWriteOffs, which is the only one that
    // report returns.
    forms.add("pcasedayco", [&paid] {
        return ofProjects(partnerWriteOffs(paid, "期間付款明細表", "rpdayso"), "專案付款明細報表",
                          {{"rpdayso", "rpcasedayco"}});
    });
    forms.add("pcashout", [&paid] {
        return writeOffDetail(paid, {.caption = "期間應付沖帳明細表",
                                     .dateCaption = "付款日期 從",
                                     .slipKind = "進貨",
                                     .returnKind = "進退",
                                     .layout = "rpcashout",
                                     .bySalesperson = false});
    });
    forms.add("ppaycash", [] { return periodPayables(); });
    forms.add("pdaysis", [&paid] {
        return periodReceipts(paid, {.caption = "期間付款明細表",
                                     .byPartner = "依廠商做小計",
                                     .layouts = {"rpdaysid", "rpdaysis", "rpdaysig"}});
    });
}

} // namespace qnvex::accounts
