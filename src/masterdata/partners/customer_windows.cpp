// The further fields of a customer, and the choice of one to copy from.

#include "framework/forms.h"
#include "masterdata/partners/boxes.h"
#include "masterdata/partners/partners.h"
#include "masterdata/references.h"
#include "masterdata/shared/custom_fields.h"
#include "schema/tables/ctm.h"

namespace qnvex::masterdata {
namespace {

Item personalData() {
    const QStringList schooling{"國中以下", "國中", "高中／職", "大學／大專", "碩士", "博士"};
    // A choice is kept as its place in the list and not as its words, as the card's test of
    // paytype against 2 shows. Reordering the words would change the meaning of the records on
    // file; a new one belongs at the end.
    return rows({
        {options(ctm::sex, "性        別", {"男", "女"})},
        {field(ctm::birthdate, "出生日期")},
        {field(ctm::ctmname2, "任職公司").phrases().wide()},
        {options(ctm::blood, "血　　型", {"A", "B", "AB", "O", "其他"})},
        {beside({combo(ctm::aceseundem, "最高學歷", listOf(schooling)).width(12), field(ctm::eundem)})},
        {field(ctm::birthplace, "出  生  地").wide()},
        {field(ctm::hobby, "興趣喜好").wide()},
        {options(ctm::marrymk, "婚姻狀況", {"未婚", "已婚"})},
    });
}

Item companyData() {
    return rows({
        {field(ctm::sysfld01, "備註說明1").phrases()},
        {field(ctm::sysfld02, "備註說明2").phrases()},
        {field(ctm::sysfld03, "備註說明3").phrases()},
        {field(ctm::sysfld04, "備註說明4").phrases()},
        {key(ctm::rctmno1, "點數客戶", refer::customer)},
        {key(ctm::rctmno2, "紅利客戶", refer::customer)},
        {check(ctm::recpmk, "不列發票")},
    });
}

// The boxes edit the same customer record as the main form. The invoice title and the invoice's
// business number stand in both places, over the same columns.
SubWindow moreData() {
    return {
        "客戶基本資料",
        stack({
            rows({
                {field(ctm::abbrname, "英文簡稱"), field(ctm::dts, "資料來源").readOnly()},
                {field(ctm::ectmname, "英文名稱").phrases().width(50),
                 field(ctm::website, "公司網址").phrases().wide()},
                {field(ctm::addr1, "英文地址1").phrases().width(50), field(ctm::addr2, "英文地址2").phrases().wide()},
                {field(ctm::addr3, "英文地址3").phrases().width(50), field(ctm::addr4, "英文地址4").phrases().wide()},
                {field(ctm::tbkname, "銀行資料 (Bank)").phrases()},
                {invoiceTitle(), businessNumber(ctm::ctmidno, "發票統編")},
            }),
            beside({framed("個人資料", personalData()), framed("公司資料", companyData())}),
        }),
    };
}

/// The first contact is on the customer form itself.
SubWindow contacts() {
    // The first row is the heading, with an empty corner above the numbers. Its captions must keep
    // the order of the boxes below, which have none of their own.
    std::vector<Items> lines{
        {{}, label("聯 絡 人"), label("聯絡電話"), label("電子信箱"), label("性   別"), label("生     日")}};
    // The upper limit has to agree with the numbered columns of ctm and with contactsKept, by
    // which the reports read the contacts.
    for (int number = 2; number <= 10; ++number) {
        // Joins a stem and the contact's number into a column of the table: "birthdate" and 2 give
        // birthdate2. The stems are plain text, so the compiler does not notice a misspelt one.
        const auto column = [number](const QString& stem) { return ctm::table.numbered(stem, number); };
        lines.push_back({
            label(QString::number(number)),
            field(column("attention")).width(16).phrases("聯 絡 人"),
            field(column("atel")).width(24).phrases("聯絡電話"),
            field(column("aemail")).phrases("電子信箱"),
            options(column("sex"), {}, {"男", "女"}),
            field(column("birthdate")),
        });
    }
    return {"聯絡人資料", rows(lines)};
}

// The settings decide which boxes there are. CustomerForm lays out the same ones in its own body
// and shows the button to this window only if there are any to show.
SubWindow customFields(Session& session) {
    return {"客戶自定欄位基本資料", flow(1, CustomFields::ofCustomers(session.settings).entryBoxes())};
}

SubWindow pictures() {
    Items frames;
    for (const ColumnDef& path : {ctm::photo01, ctm::photo02, ctm::photo03, ctm::photo04})
        frames.push_back(picture(path).lines(11));
    return {"客戶圖片", flow(2, frames)};
}

// The code may be typed or found through the search. In both cases ofVisibleCustomer tests it when
// the box is left, so a customer outside the user's data groups cannot be copied from.
Prompt customerToCopy() {
    const auto search = [](Entry& at) {
        // A search that is given up returns nothing and leaves the box as it was.
        if (const auto found = at.form.ask("ctmsfmt")) {
            at.form.set(ctm::ctmno, found->key);
            // Going back to the box makes the found code pass through the same test on leaving as
            // a typed one.
            at.form.moveTo(ctm::ctmno);
        }
    };
    return {"客戶資料拷貝視窗", beside({ofVisibleCustomer(key(ctm::ctmno, "客戶代號", refer::customer)),
                                        button(Icon::more, "按此鈕可查詢客戶資料", search).named("seabtn")})};
}

} // namespace

// CustomerForm opens these windows by name from its buttons, so the names here and there must
// agree.
void registerCustomerWindows(FormRegistry& forms) {
    forms.add("ctmm", moreData);
    forms.add("attention", contacts);
    forms.add("ctmsusr", customFields);
    forms.add("ctmpict", pictures);
    forms.add("ctmcopy", customerToCopy);
}

} // namespace qnvex::masterdata
