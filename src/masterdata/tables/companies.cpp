// The companies that the firm issues invoices as, and the track letters of each invoice period.

#include "framework/forms.h"
#include "masterdata/shared/small_forms.h"
#include "masterdata/tables/tables.h"
#include "schema/tables/busitype.h"
#include "schema/tables/company.h"
#include "schema/tables/rphead.h"
#include "schema/tables/rphitem.h"
#include "schema/tables/taxarea.h"
#include "schema/tables/tpay.h"
#include "schema/views.h"

namespace qnvex::masterdata {
namespace {

using namespace company;

/// Stores 1, 2, 3 …, and 0 until one is chosen.
Field numberedList(const ColumnDef& column, const QString& caption, const QStringList& captions) {
    // The stored number is the place in the captions, counted from 1, as the size is read before
    // the entry is added. The sixth invoice format, 20行不套表, is stored as 6. A caption put in or
    // taken out before the end shifts the numbers after it, and stored records would then show
    // another choice.
    Options list;
    for (const QString& text : captions)
        list.push_back({int(list.size()) + 1, text});
    return dropDown(column, caption, list);
}

// Gives a whole row for the form body: a box that stores the code, and beside it the name looked
// up from that code. That is why the calls stand in `rows` without braces of their own.
Items codeWithName(const ColumnDef& column, const QString& caption, const ColumnDef& code, const ColumnDef& name,
                   const QString& nameCaption) {
    return {combo(column, caption, listOf(code, name)), lookedUp(name, nameCaption, column)};
}

// Zero is what both lists hold until something is chosen. The throw comes before the save, so this
// form does not store a company with either choice open.
void requireInvoiceChoices(Entry& at) {
    if (at.row[chkrpno] == 0 || at.row[recpform] == 0)
        throw Refusal("發票格式 或 檢查碼 沒有選擇，請先選擇", BoxKind::stop);
}

// The search and browse forms are named by strings, which must stay the same as those registered
// below.
RecordEditor companies() {
    const QStringList checkCodes{"1.由左最高起依* 1 3 7 9 之數 2.累加 3.以9-累加值之個位數",
                                 "A=數字8碼 B=A/13取商 A-B*13取個位", "檢查碼使用方式請參考使用說明",
                                 "3x6+4x5+7x10+8x9/100餘", "自訂函數udfchkrecno"};
    const QStringList formats{"八行", "N行", "八行(不套表)",     "六行",       "六行[不套表]",      "20行不套表",
                              "5行",  "A4",  "二聯式發票列印機", "三聯140X75", "二聯式發票機(報表)"};
    return {
        .caption = "公司資料建立系統",
        .source = table,
        .key = titleno,
        .searchForm = "companysfmt",
        .browseForm = "lookcompanybrs",
        // In the order in which a clerk fills them: the name after the code, the day of set-up after the closing dates.
        .body = rows({
            {mainKey(titleno, "公司代號", "seekcompany")},
            {field(titlename, "公司名稱").wide()},
            {field(president, "負  責  人"), field(ap401no, "申報書檔案編號")},
            {field(idno, "統一編號"), field(taxno, "稅籍編號")},
            {field(tel1, "電        話"), field(fax1, "傳        真")},
            {field(addresss, "住        址").wide()},
            codeWithName(areano, "區域代號", taxarea::areano, taxarea::areaname, "區域名稱"),
            codeWithName(busitypeno, "申報種類", busitype::busitypeno, busitype::busitypena, "申報名稱"),
            codeWithName(tpayno, "總繳代號", tpay::tpayno, tpay::tpayname, "總繳名稱"),
            {field(clsdate, "進項關帳日期"), field(clsdate1, "銷項關帳日期")},
            {field(datadate, "建立日期")},
            {numberedList(chkrpno, "發票檢查碼", checkCodes)},
            {numberedList(recpform, "發 票 格 式", formats)},
        }),
        .beforeSave = requireInvoiceChoices,
    };
}

// The prompt lets an unknown code through to the check, which puts the first stored one in its
// place: with 01 and 02 stored, 99 becomes 01. The answer of `keepStoredKey` is dropped, so both
// cases go on alike.
Prompt companyQuery() {
    return {"公司資料查詢",
            key(titleno, "序  號", {titleno, "seekcompany"})
                .acceptsUnknown()
                .tip("按滑鼠二下可瀏覽資料及按滑鼠右鍵可代入客貨代號"),
            [](Entry& at) { keepStoredKey(at, titleno); }};
}

BrowseWindow allCompanies() {
    return {"公司資料瀏覽",
            table,
            {field(titleno, "公司代號"), field(titlename, "公  司  名  稱"), field(tel1, "電      話").width(14),
             field(fax1, "傳       真").width(14), field(idno, "統一編號").width(10), field(addresss, "地　　址"),
             field(areano, "區域"), field(busitypeno, "申報種類"), field(tpayno, "總繳代號"),
             field(president, "負責人").width(10), field(datadate, "建立日期"), field(taxno, "稅籍編號"),
             field(ap401no, "申報書檔案編號"), field(clsdate, "進項關帳日期"), field(clsdate1, "銷項關帳日期")},
            {{"公司代號", titleno},
             {"公司名稱", titlename},
             {"電話", tel1},
             {"傳真", fax1},
             {"統一編號", idno},
             {"地址", addresss},
             {"負責人", president}}};
}

// One record per invoice period, with its track letters as lines in a grid. The grid is bound to
// `tracks_`, which its initialiser has set up before the constructor's body arranges the form.
class InvoiceTracksForm : public RecordForm {
public:
    explicit InvoiceTracksForm(FormContext context)
        : RecordForm(
              std::move(context),
              {.caption = "發票字軌建立系統", .source = views::rphead_v, .key = rphead::monthno, .adjustable = false}) {
        arrange(stack({
            rows({{mainKey(rphead::monthno, "所屬年月"), field(rphead::rpbdate, "發票日期 從"),
                   field(rphead::rpedate, "至")}}),
            grid(tracks_, {.columns = {linePosition(rphitem::line_no),
                                       combo(rphitem::taxtype, "稅別", listOf(QStringList{"3", "2"})),
                                       field(rphitem::recphead, "字軌"), field(rphitem::rem, "備註").wide()},
                           .required = rphitem::recphead}),
        }));
    }

private:
    void beforeSave() override {
        tracks_.removeIf([](const Row& line) {
            const QString typed = line[rphitem::taxtype] + line[rphitem::recphead] + line[rphitem::rem];
            return line[rphitem::line_no].isZero() || typed.isEmpty();
        });
    }

    // `addLines` belongs to the form's base classes, which are built before this member is
    // initialised.
    Cursor& tracks_ = addLines(views::rphitem_v);
};

} // namespace

void registerCompanies(FormRegistry& forms) {
    forms.add("company", companies);
    forms.add("companysfmt", companyQuery);
    forms.add("lookcompanybrs", allCompanies);
    forms.add<InvoiceTracksForm>("recphead");
}

} // namespace qnvex::masterdata
