// The list of the cheques handed to a bank for collection, as the collection form has them ticked.

#include "accounts/cheques/cheques.h"
#include "framework/kinds/report_form.h"
#include "schema/tables/account.h"
#include "schema/tables/checkin.h"

namespace qnvex::accounts::cheques {
namespace {

/// Opened with the ticked cheques as rows, the account as key, and the collection date and the bank's name.
class CollectionList : public ReportForm {
public:
    explicit CollectionList(FormContext context)
        : ReportForm(std::move(context), {.caption = "應收票據託收明細表", .layout = "rpckcasha", .run = noRun}) {
        arrange(rows({
            {openingKey(checkin::accno, "託收帳號"),
             computed(account::accname, "銀行名稱", [](Entry& at) { return at.form.arguments.option("bankname"); })
                 .width(28)},
            {computed(checkin::wdatadate, "託收日期", [](Entry& at) { return at.form.arguments.option("wdatadate"); })},
        }));
    }

    Report gather(Gathering gathering) override {
        Report report = ReportForm::gather(gathering);
        report.rows = arguments.rows.value_or(WorkTable());
        report.variables["lcAccno"] = arguments.key;
        report.variables["ldWdatadate"] = session.format(arguments.option("wdatadate").toDate());
        report.variables["lcBankname"] = arguments.option("bankname");
        return report;
    }

private:
    static Report noRun(Session&, const Criteria&) { return {}; }
};

} // namespace

void registerCollectionPrint(FormRegistry& forms) {
    forms.add<CollectionList>("pckcasha");
}

} // namespace qnvex::accounts::cheques
