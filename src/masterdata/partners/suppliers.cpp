// The supplier master and its windows.

#include "masterdata/partners/boxes.h"
#include "masterdata/partners/partner_form.h"
#include "masterdata/partners/partners.h"
#include "masterdata/partners/records.h"
#include "masterdata/references.h"
#include "masterdata/refusals.h"
#include "masterdata/shared/address_box.h"
#include "masterdata/shared/custom_fields.h"
#include "schema/tables/sup.h"

namespace qnvex::masterdata {
namespace {

// Appends the English name and address to the lines it is given. Both the main form and the window
// of further fields end with them.
std::vector<Items> withEnglishData(std::vector<Items> lines) {
    lines.push_back({field(sup::esupname, "英文名稱").width(50).wide()});
    lines.push_back({field(sup::addr1, "英文地址").wide()});
    // These continue the address begun in `addr1`, so they carry no caption.
    for (const ColumnDef& line : {sup::addr2, sup::addr3, sup::addr4})
        lines.push_back({field(line).wide()});
    return lines;
}

// The supplier's record form. PartnerForm contributes the numbering and copying, and this class
// the layout and the demand for a code. The search, browse and print forms are tied to it by name
// only, so a renamed registration must be changed here as well.
class SupplierForm : public PartnerForm {
public:
    explicit SupplierForm(FormContext context)
        : PartnerForm(std::move(context),
                      {
                          .caption = "廠商基本資料管理系統",
                          .source = sup::table,
                          .key = sup::supno,
                          .searchForm = "supssfmt",
                          .browseForm = "looksupbrs",
                          .printForm = "psup",
                      },
                      Numbered::supplier) {
        // The custom fields are laid out from the settings, so their number may differ between
        // installations. The copy button asks "supcopy", registered below, for the source, and
        // refuses while this supplier has no code.
        arrange(stack({
            beside({identity(), label("　"), stack({terms(), framed("匯款帳號", bankAccount())})}),
            field(sup::rem, "備        註").phrases().lines(0),
            flow(5, CustomFields::ofSuppliers(settings).entryBoxes()),
            beside({gap(), copyButton("supcopy", copiedSupplierFields(), refusals::supplierCodeBlank)}),
        }));
    }

private:
    // The code box is closed while codes are issued automatically. The customer's code can only be
    // read here; makeSupplierOf is what fills it for a supplier made from a customer.
    Item identity() {
        // The second box shows only a slash, so the caption of the pair is handed to its phrases
        // explicitly.
        const auto twoNumbers = [](const ColumnDef& first, const ColumnDef& second, const QString& caption) {
            return beside({field(first, caption).phrases(), field(second, "/").phrases(caption)});
        };
        return rows(withEnglishData({
            {codeBox("廠商代號", "seeksup"), field(sup::ctmno, "客戶代號").readOnly(),
             field(sup::dts, "資料來源").readOnly()},
            {field(sup::supname, "廠商名稱").wide()},
            {field(sup::shortname, "簡        稱"), field(sup::president, "負  責  人").width(16),
             field(sup::attention, "聯  絡  人").width(16)},
            {twoNumbers(sup::tel1, sup::tel2, "電        話")},
            {twoNumbers(sup::fax1, sup::fax2, "傳        真")},
            {field(sup::mobtel, "行       動").width(16), field(sup::email, "E_MAIL").wide()},
            {addressBox(field(sup::addressr, "發票地址").phrases().wide())},
            {addressBox(field(sup::addressc, "公司地址").phrases().wide())},
            {addressBox(field(sup::addresss, "工廠地址").phrases().wide())},
            {field(sup::areano, "郵遞區號"), field(sup::countryno, "國 家 別"), field(sup::idno, "統一編號")},
        }));
    }

    static Item terms() {
        // The closing day is a day of the month, and 0 means none: hasTerms counts only values
        // other than 0.
        return rows({
            {paymentTerms()},
            {field(sup::debtday, "結  帳  日").between(0, 31), field(sup::curtype, "幣別").width(5)},
            {taxKind()},
            {field(sup::credit, "信用額度").amount(), field(sup::discrate, "折 數 %")},
            {supplierCategory("廠商類別")},
            {combo(sup::salesno, "採購人員", refer::salespeople)},
            {field(sup::datadate, "建檔日期")},
            {check(sup::csmark, "託售廠商")},
        });
    }

    static Item bankAccount() {
        return flow(1, {field(sup::accname, "銀行名稱"), field(sup::bankno, "銀行代號"),
                        field(sup::bkaccno, "銀行帳號"), field(sup::bkaccname, "帳戶名稱")});
    }

    void beforeWrite() override {
        // Must come first, since it issues the code of an added record. Testing before it would
        // judge the code before that step has set it. For a changed record it does nothing, and
        // the test applies to the code already there.
        PartnerForm::beforeWrite();
        if (recordKey().isEmpty())
            throw Refusal("廠商代號不可為空白!", BoxKind::stop);
    }
};

// Shows the custom and English fields of the main form in a window of their own, with one custom
// field to a line.
SubWindow furtherFields(Session& session) {
    std::vector<Items> lines;
    for (const Item& box : CustomFields::ofSuppliers(session.settings).entryBoxes())
        lines.push_back({box});
    return {"廠商欄位基本資料(二)", rows(withEnglishData(lines))};
}

// The code entered here is what copyButton looks up under the form's key, so it has to be a
// supplier's `supno`.
Prompt supplierToCopy() {
    return {"廠商資料拷貝視窗", key(sup::supno, "廠商代號", refer::supplier)};
}

// Reads the supplier table itself and not the view that the picker uses. The second list names the
// same six columns as the first, so a change to one usually concerns both.
BrowseWindow allSuppliers() {
    return {
        "廠商基本資料瀏覽",
        sup::table,
        {field(sup::supno, "廠商代號"), field(sup::supname, "廠  商  名  稱"), field(sup::tel1, "電      話").width(14),
         field(sup::fax1, "傳       真").width(14), field(sup::idno, "統一編號"),
         field(sup::addressc, "公司地址").wide()},
        {{"廠商代號", sup::supno},
         {"廠商名稱", sup::supname},
         {"統一編號", sup::idno},
         {"電話", sup::tel1},
         {"傳真", sup::fax1},
         {"公司地址", sup::addressc}},
    };
}

} // namespace

// SupplierForm opens "supcopy" and "looksupbrs" by these names. Its search and print forms are
// registered with the pickers and the prints.
void registerSuppliers(FormRegistry& forms) {
    forms.add<SupplierForm>("sup");
    forms.add("supsusr", furtherFields);
    forms.add("supcopy", supplierToCopy);
    forms.add("looksupbrs", allSuppliers);
}

} // namespace qnvex::masterdata
