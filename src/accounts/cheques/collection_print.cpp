// The list of the cheques handed to a bank for collection: those that the collection form has ticked, or, opened by
// itself, those stored as handed to an account on a date, to print a list again.

#include "accounts/cheques/cheques.h"
#include "core/output/gathering.h"
#include "framework/kinds/report_form.h"
#include "schema/tables/account.h"
#include "schema/tables/checkin.h"
#include "schema/tables/ctm.h"

namespace qnvex::accounts::cheques {
namespace {

using namespace checkin;

/// The cheques handed over to the account on the date; a blank account or an empty date takes any. They come a part
/// at a time as the pages are laid out, by a range of due dates through their index.
Report handedOver(Session& session, const Criteria& criteria) {
    Condition wanted = accno != QString() || wdatadate != Date();
    if (criteria.isFilled(accno))
        wanted &= unindexed(accno) == criteria[accno];
    if (criteria.isFilled(wdatadate))
        wanted &= unindexed(wdatadate) == criteria[wdatadate];
    return {.stream = streamRows(
                session.store, criteria,
                from(table).leftJoin(ctm::table, ctm::ctmno == ctmno).alsoSelect({ctm::ctmname}).where(wanted),
                {cashdate})};
}

/// Opened by the collection form with the ticked cheques as rows, the account as key, and the collection date and the
/// bank's name as it showed them; its boxes then only show those.
class CollectionList : public ReportForm {
public:
    explicit CollectionList(FormContext context)
        : ReportForm(std::move(context), {.caption = "應收票據託收明細表", .layout = "rpckcasha", .run = handedOver}) {
        const auto byItself = [this] { return !arguments.rows; };
        arrange(rows({
            {key(accno, "託收帳號", {account::accno, "seekaccount"}).initially(arguments.key).enabledIf(byItself),
             computed(account::accname, "銀行名稱", [this](Entry&) { return bankName(); }).width(28)},
            {field(wdatadate, "託收日期").initially(arguments.option("wdatadate")).enabledIf(byItself)},
        }));
    }

    Report gather(Gathering gathering) override {
        Report report = ReportForm::gather(gathering);
        if (arguments.rows) {
            report.stream.reset();
            report.rows = *arguments.rows;
        }
        report.variables["lcAccno"] = get(accno);
        report.variables["ldWdatadate"] = session.format(get(wdatadate));
        report.variables["lcBankname"] = bankName();
        return report;
    }

private:
    Value bankName() {
        if (arguments.rows)
            return arguments.option("bankname");
        return store.value(account::accname, from(account::table).where(account::accno == get(accno)));
    }
};

} // namespace

void registerCollectionPrint(FormRegistry& forms) {
    forms.add<CollectionList>("pckcasha");
}

} // namespace qnvex::accounts::cheques
