// 帳款信封列印: an envelope for every customer billed in an accounts month, addressed to the accounts department at
// the address chosen. The list is shown first, to correct, add to or shorten.

#include "accounts/receivable_reports/envelopes.h"
#include "accounts/refusals.h"
#include "accounts/shared/period_criteria.h"

#include "framework/forms.h"
#include "framework/grid/grid.h"
#include "framework/kinds/dialog.h"
#include "masterdata/references.h"
#include "masterdata/shared/choosers.h"
#include "schema/tables/ctm.h"
#include "schema/tables/outp.h"

namespace qnvex::accounts {
namespace {

constexpr auto addressChoice = integerColumn("padd");
constexpr auto customLayout = logicalColumn("udfmark");
constexpr auto layoutFile = textColumn("udfrpt", 40);
// The numbers follow the order of the options in the 郵寄選擇 box, so the two must change together.
// The same number goes to the layout as lnPadd.
enum Address { invoiceAddress = 1, companyAddress, deliveryAddress };

constexpr auto ctmno = textColumn("ctmno", 10);
constexpr auto ctmname = textColumn("ctmname", 50);
constexpr auto attention = textColumn("attention", 20);
constexpr auto addressc = textColumn("addressc", 60);
// Travels with each row for the layout, but has no column in the grid of EnvelopeList.
constexpr auto areano = textColumn("areano", 10);

const QString defaultLayout = "udfrpt_envelop";

// companyAddress has no case of its own: it and a number outside the enum both fall to
// ctm::addressc.
Column<QString> addressOf(int choice) {
    switch (choice) {
    case invoiceAddress:
        return ctm::addressr;
    case deliveryAddress:
        return ctm::addresss;
    default:
        return ctm::addressc;
    }
}

/// One envelope for each customer with a sales slip of the month, in customer order. A slip whose customer is not
/// on file still gets one, with the number alone.
Report envelopes(Session& session, const Criteria& criteria) {
    const QString month = criteria[outp::monthsec].trimmed();
    const int choice = criteria[addressChoice];
    WorkTable rows({ctmno, ctmname, attention, addressc, areano});
    // Set before the month is checked, so that a report without rows carries its variables too.
    Report report{.variables = {{"lcMonthsec", paddedCode(month)},
                                {"lcBctmno", paddedCode(criteria[ctm::ctmno])},
                                {"lcEctmno", paddedCode(criteria.end(ctm::ctmno))},
                                {"lnPadd", choice}}};
    // With a blank month the equality in the query would look for slips that have no month. The
    // report goes back without rows instead, and output() then stops before the list opens.
    if (month.isEmpty()) {
        report.rows = std::move(rows);
        return report;
    }
    // Kept in a variable because the query selects this column and the loop reads it back from
    // each row. Whichever is chosen lands in the work table's addressc, so the list needs only one
    // address column.
    const Column<QString> address = addressOf(choice);
    // The criteria are keyed by ctm::ctmno but applied to outp::ctmno, which is also selected and
    // sorted on: for a customer not on file the left join gives no value in the ctm columns.
    const Query billed =
        from(outp::table)
            .leftJoin(ctm::table, ctm::ctmno == outp::ctmno)
            .select({outp::ctmno, ctm::ctmname, address, ctm::areano})
            .where(outp::monthsec == month && criteria.range(ctm::ctmno, outp::ctmno) &&
                   criteria.listed(ctm::ctmno, outp::ctmno) && session.user.groups.admitting(outp::dtgno))
            .orderBy({outp::ctmno});
    // Only the last envelope is compared, which is enough because the query sorts by customer:
    // slips of A, A, B give two envelopes, whereas A, B, A would give three.
    for (const Row& customer : session.store.fetch(billed))
        if (rows.empty() || rows[rows.size() - 1][ctmno] != customer[outp::ctmno])
            rows.append()
                .set(ctmno, customer[outp::ctmno])
                .set(ctmname, customer[ctm::ctmname])
                .set(attention, "會計部")
                .set(addressc, customer[address])
                .set(areano, customer[ctm::areano]);
    report.rows = std::move(rows);
    return report;
}

ReportKind envelopeReport() {
    return {
        .caption = "帳款信封列印",
        .criteria = rows({
            {monthBox(outp::monthsec)},
            {range(
                key(ctm::ctmno, "客戶代號 從", refer::customer).tip("按滑鼠二下可瀏覽資料,按滑鼠右鍵可查詢客戶資料"))},
            {options(addressChoice, "郵寄選擇", {"發票地址", "公司地址", "送貨地址1"}).initially(invoiceAddress)},
            {dataGroupBox()},
            {beside({check(customLayout, "自訂格式"),
                     field(layoutFile, "檔名").initially(defaultLayout).shownIf([](Entry& at) {
                         return at.row[customLayout];
                     })})},
            {masterdata::customerList(ctm::ctmno)},
        }),
        .layout =
            [](Session&, const Criteria& criteria) {
                // Unless the custom layout is ticked, the file name is ignored, even if one is
                // still held in its box.
                if (!criteria[customLayout])
                    return QString("rpenvelop");
                // The box starts with defaultLayout, so emptying it while the custom layout is
                // ticked leads to this refusal.
                if (!criteria.isFilled(layoutFile))
                    throw Refusal(refusals::reportNameMissing, BoxKind::information);
                return criteria[layoutFile].trimmed();
            },
        .run = envelopes,
        .printsEmpty = true,
    };
}

/// Shows the envelopes before they print, and puts out those that still name a customer.
class EnvelopeForm : public ReportForm {
public:
    explicit EnvelopeForm(FormContext context) : ReportForm(std::move(context), envelopeReport()) {}

protected:
    // Stands between the finished report and the base class's output: the rows go through the list
    // and what comes back is printed. The query is not run again, so corrections reach the
    // envelopes but not the customer file.
    void output(const Report& report, const OutputRequest& request) override {
        if (report.rows.empty())
            return;
        // The name must be the one registered for EnvelopeList, whose accept() supplies the rows
        // read below.
        const auto corrected = ask("penvelopc", {.rows = report.rows});
        // Without a result from the list, nothing is printed.
        if (!corrected)
            return;
        // The report is const, so a copy takes the corrected rows. Its variables stay those of the
        // criteria, even when a customer outside the range was added.
        Report envelopes = report;
        envelopes.rows = corrected->rows;
        // Clearing a line's customer code is thus a way to drop its envelope. One made from slips
        // with no customer code goes too, unless a code is filled in.
        envelopes.rows.removeIf([](const Row& row) { return row[ctmno].trimmed().isEmpty(); });
        ReportForm::output(envelopes, request);
    }
};

/// The envelopes to print, each to correct; a line added goes after the others.
class EnvelopeList : public Dialog {
public:
    explicit EnvelopeList(FormContext context) : Dialog(std::move(context), "信封列印處理") {
        // Opened without rows, the list starts empty with the same columns as envelopes() builds;
        // the two sets must stay alike, since these rows replace the report's. They must be in
        // place before the grid is built on them.
        rows_ = arguments.rows.value_or(WorkTable({ctmno, ctmname, attention, addressc, areano}));
        setMode(Mode::edit);
        arrange(grid(rows_, {.columns = {field(ctmno, "客戶代號"), field(ctmname, "客戶名稱").width(24),
                                         field(attention, "收件者").width(12), field(addressc, "地     址").width(36)},
                             .shownLines = 14,
                             .copiesLines = false}));
    }

private:
    void accept() override { finish({.rows = rows_}); }

    WorkTable rows_;
};

} // namespace

void registerEnvelopes(FormRegistry& forms) {
    forms.add<EnvelopeForm>("penvelop");
    forms.add<EnvelopeList>("penvelopc");
}

} // namespace qnvex::accounts
