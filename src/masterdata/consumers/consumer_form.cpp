// The firm's consumers: the people who buy at the counters where its goods stand, numbered as the customers are.

#include "framework/forms.h"
#include "masterdata/consumers/consumers.h"
#include "masterdata/references.h"
#include "masterdata/refusals.h"
#include "masterdata/shared/address_box.h"
#include "masterdata/shared/master_codes.h"
#include "masterdata/shared/small_forms.h"
#include "schema/tables/consumer.h"
#include "schema/tables/sales.h"
#include "schema/views.h"

namespace qnvex::masterdata {
namespace {

using namespace consumer;

// The address boxes stand in the order of consumerAddresses, from which the mailing labels pick an
// address by its position.
Item basicPage() {
    return rows({
        {field(shortname, "簡        稱"), field(idno, "統一編號")},
        {options(sex, "性        別", {"男", "女"}), field(birthday, "生        日")},
        {field(tel1, "電   話(1)").phrases(), field(tel2, "電   話(2)").phrases()},
        {field(mobtel, "行動電話").phrases(), field(fax1, "傳        真").phrases()},
        {field(email, "E - Mail ").phrases().wide()},
        {addressBox(field(addressc, "通訊地址").wide().phrases())},
        {addressBox(field(addressr, "發票地址").wide().phrases())},
        {addressBox(field(addresss, "送貨地址一").wide().phrases())},
        {addressBox(field(addresss2, "送貨地址二").wide().phrases())},
        {addressBox(field(addresss3, "送貨地址三").wide().phrases())},
        {field(areano, "郵遞區號"), combo(salesno, "業務代號", refer::salespeople)},
        {field(ctmkname, "類        別").phrases()},
    });
}

// A consumer's number comes from codes_ in two steps: onNew shows a preview, and beforeWrite has
// the final number issued. The number box can be typed in only when the codes are not automatic.
class ConsumerForm : public RecordForm {
public:
    explicit ConsumerForm(FormContext context)
        : RecordForm(std::move(context), {
                                             .caption = "消費者管理系統",
                                             .source = views::consumer_sv,
                                             .key = consno,
                                             .searchForm = "consfmt",
                                             .browseForm = "lookconsbrs",
                                         }) {
        // The arrangement already asks codes_ whether the numbers are automatic. That works here
        // because members are initialised before the constructor's body runs.
        arrange(stack({
            rows({
                {mainKey(consno, "消費者代號:", "seekcons").enabledIf(!codes_.isAutomatic()),
                 field(datadate, "建檔日期").todayIfEmpty()},
                {field(consname, "姓        名").wide()},
            }),
            tabs({
                {"基本資料", basicPage()},
                {"備註", field(rem).wide().lines(0)},
            }),
        }));
    }

private:
    // This only proposes a number; the one that is stored is settled in beforeWrite.
    void onNew() override { set(consno, codes_.preview()); }

    // What issue() returns replaces the box's content, so the stored number need not be the one
    // previewed. A changed record skips this and keeps its number.
    void beforeWrite() override {
        if (mode() == Mode::add)
            set(consno, codes_.issue(get(consno)));
    }

    // Made from the base's session, so it can be initialised only after RecordForm has been
    // constructed.
    const MasterCodes codes_{session, Numbered::consumer};
};

Picker consumerPicker() {
    return {"消費者選擇視窗",
            views::consumer_sv,
            {field(consno, "消費者代號"), field(consname, "姓        名"), field(tel1, "電        話").width(14),
             field(mobtel, "行動電話").width(14)}};
}

// When keepStoredKey answers false, the user is stopped with the message for missing data.
Prompt consumerQuery() {
    return {"消費者查詢處理", key(consno, "消費者代號", {consno, "seekcons"}), [](Entry& at) {
                if (!keepStoredKey(at, consno))
                    at.session.prompter.stop(refusals::noSuchData);
            }};
}

BrowseWindow allConsumers() {
    return {"消費者資料瀏覽",
            views::consumer_sv,
            {field(consno, "消費者代號"), field(consname, "姓名"), field(tel1, "電話").width(14),
             field(mobtel, "行動電話").width(14), field(birthday, "生日"), field(addressc, "通訊地址"),
             lookedUp(sales::salesname, "業務名稱", salesno)}};
}

} // namespace

// Forms find each other by these names: ConsumerForm refers to "consfmt" and "lookconsbrs", and
// its number box, the query and the reports' range refer to "seekcons". Renaming one here means
// changing those strings as well.
void registerConsumers(FormRegistry& forms) {
    forms.add<ConsumerForm>("consumer");
    forms.add("seekcons", consumerPicker);
    forms.add("consfmt", consumerQuery);
    forms.add("lookconsbrs", allConsumers);
}

} // namespace qnvex::masterdata
