// Would-be customers, and the products that they use or ask about.

#include "core/lookup/lookup.h"
#include "framework/forms.h"
#include "masterdata/prospects/conversion.h"
#include "masterdata/prospects/prospects.h"
#include "masterdata/references.h"
#include "masterdata/refusals.h"
#include "masterdata/shared/address_box.h"
#include "masterdata/shared/master_codes.h"
#include "masterdata/shared/small_forms.h"
#include "schema/tables/comein.h"
#include "schema/tables/cpitem.h"
#include "schema/tables/ctmgrade.h"
#include "schema/tables/ctmp.h"
#include "schema/tables/currency.h"
#include "schema/tables/goods.h"
#include "schema/tables/market.h"
#include "schema/tables/sales.h"
#include "schema/views.h"

namespace qnvex::masterdata {
namespace {

using namespace ctmp;

// The box is read-only, so its text is picked from the phrases and not typed. The double click and
// the button share one handler, which tests for editing itself because the double click has no
// whileEditing of its own. A picker closed without a choice leaves the row as it was.
Item dataSource() {
    const auto choose = [](Entry& at) {
        if (!at.form.isEditing())
            return;
        if (const auto phrase = at.form.ask("lookphrase", {.options = {{"group", "資料來源"}}}))
            at.row.set(dts, phrase->key);
    };
    return beside({field(dts, "資料來源").readOnly().onDoubleClick(choose),
                   button(Icon::list, "選擇片語", choose).whileEditing().needsForm("lookphrase")});
}

Item basicPage() {
    // Each choice stores the same word that it shows. The field is built as a drop-down and then
    // shown in the options style.
    Field region = dropDown(placeno, "地        域", {{"國內", "國內"}, {"國外", "國外"}});
    region.style = Field::Style::options;
    // The second to fourth lines of the English address name the phrases of the first, so that all
    // four offer the same ones.
    return rows({
        {field(addr1, "英文地址").phrases(), field(addr2).phrases("英文地址")},
        {field(addr3, " ").phrases("英文地址"), field(addr4).phrases("英文地址")},
        {addressBox(field(addressc, "中文地址").wide().phrases())},
        {field(email, "E - Mail ").phrases(), field(website, "Web Site").phrases()},
        {field(tel1, "電   話(1)").phrases(), field(fax1, "傳   真(1)").phrases()},
        {field(tel2, "電   話(2)").phrases(), field(fax2, "傳   真(2)").phrases()},
        {field(president, "負 責 人").phrases(), field(attention, "聯 絡 人").phrases()},
        {field(abbrname, "英文簡稱"), combo(salesno, "業務代號", refer::salespeople)},
        {field(areano, "區        別"), dataSource()},
        {region, field(credit, "信用額度").amount()},
        {combo(gradeno, "等        級", listOf(ctmgrade::gradeno, ctmgrade::gradename)),
         combo(markno, "市 場  別", listOf(market::markno, market::marketname))},
        {combo(comeinno, "客戶來源", listOf(comein::comeinno, comein::comename))},
    });
}

// Runs when the goods code is left. Only an empty name is looked up, so a name typed for goods
// that are not on file is kept.
void takeMissingName(Entry& at) {
    if (at.row[cpitem::goodname].isEmpty())
        at.row.set(cpitem::goodname,
                   getfldname(at.session.store, goods::goodname, goods::goodno, at.row[cpitem::goodno]));
}

// The editor opens outside editing too, for reading, but its text goes back into the line only
// while the form is being edited. simplified() trims the text and turns each run of spaces and
// line breaks into one space, so "red,\n  large" is stored as "red, large".
void editDescription(Entry& at) {
    const auto edited =
        at.form.ask("editdesc", {.key = at.row[cpitem::goodno], .options = {{"text", at.row[cpitem::rem1]}}});
    if (edited && at.form.isEditing())
        at.row.set(cpitem::rem1, edited->key.simplified());
}

// A prospect may ask about goods that are not on file, so the code box accepts an unknown code and
// the name is a box of its own. The description has no column of text here, only a cell that opens
// its editor.
std::vector<Field> productColumns() {
    return {
        linePosition(cpitem::line_no),
        key(cpitem::goodno, "貨品代號", refer::goodsItem).acceptsUnknown().onLeave(takeMissingName),
        field(cpitem::goodname, "貨品名稱").wide(),
        field(cpitem::tradeqty, "需求數量").quantity(),
        field(cpitem::qskdate, "需求日期"),
        commandCell("說明", "說明編輯", editDescription).width(8),
        combo(cpitem::curtype, "幣別", listOf(currency::curtype)),
        field(cpitem::saleprice, "市場單價").price(),
    };
}

// Edits a prospect with its product lines, and turns a stored one into a customer. A new record
// shows a previewed code first; the code that it is stored under is issued just before the write.
class ProspectForm : public RecordForm {
public:
    explicit ProspectForm(FormContext context)
        : RecordForm(std::move(context), {
                                             .caption = "潛在客戶管理系統",
                                             .source = views::ctmp_v,
                                             .key = ctmno,
                                             .searchForm = "ctmpfmt",
                                             .browseForm = "lookctmpbrs",
                                         }) {
        // The local command hides the method of the same name, so the handler has to call it
        // through this.
        const Command convert =
            button("轉客戶檔", [this] { this->convert(); }).hotKey('T').icon(Icon::people).tip("轉入客戶基本資料檔");
        // codes_ and products_ are set up by their initializers below before this body runs, so
        // the layout can use both. The code box is open to typing only where the codes are not
        // automatic.
        arrange(stack({
            rows({
                {mainKey(ctmno, "客戶代號:", "seekctmp").enabledIf(!codes_.isAutomatic()),
                 field(datadate, "建檔日期").todayIfEmpty(), beside({gap(), convert})},
                {field(ctmname, "中文名稱"), field(ectmname, "英文名稱").wide()},
                {field(okrate, "成交率"), field(okdate, "成交日期"), field(okmark, "已成交")},
            }),
            tabs({
                {"基本資料", basicPage()},
                {"使用產品", grid(products_, {.columns = productColumns(), .required = cpitem::goodno})},
                {"備註", field(rem).wide().lines(0)},
            }),
        }));
    }

private:
    // Only a preview: the code may still change when beforeWrite has it issued.
    void onNew() override { set(ctmno, codes_.preview()); }

    // A line without a quantity is dropped without a word, even when its goods code is filled in.
    void beforeSave() override {
        products_.removeIf([](const Row& line) { return line[cpitem::tradeqty].isZero(); });
    }

    // An existing record keeps its code. For a new one, issue is given the code in the box,
    // previewed or typed, and its answer replaces it.
    void beforeWrite() override {
        if (mode() == Mode::add)
            set(ctmno, codes_.issue(get(ctmno)));
    }

    // The conversion reads the prospect from the store by its key, so it is refused during
    // editing, when the boxes may differ from what is stored. The right that counts is that of
    // adding in the customer form, since a customer is what gets added.
    void convert() {
        if (isEditing())
            throw Refusal("查詢狀態下才可以轉客戶基本資料");
        if (!forms.rightsOf("ctm").allowsAdding())
            throw Refusal("沒有新增客戶的權限", BoxKind::stop);
        turnIntoCustomer(session, recordKey());
        // Reached only when the conversion has committed; a refusal leaves this method before it.
        prompter.inform(refusals::converted);
    }

    const MasterCodes codes_{session, Numbered::prospect};
    // The grid and beforeSave work on this same cursor, so lines removed there are gone from the
    // grid's rows too.
    Cursor& products_ = addLines(views::cpitem_v, cpitem::goodno, {datadate});
};

Picker prospectPicker() {
    return {"客戶選擇視窗",
            views::ctmp_sv,
            {field(ctmno, "客 戶 代 號"), field(ctmname, "中  文   名   稱      "), field(datadate, "建檔日期")}};
}

// A key that is not on file stops with a message here, and so does not come back as a found
// record.
Prompt prospectQuery() {
    return {"潛在客戶查詢處理", key(ctmno, "客戶單號", {ctmno, "seekctmp"}), [](Entry& at) {
                if (!keepStoredKey(at, ctmno))
                    at.session.prompter.stop(refusals::noSuchCustomer);
            }};
}

// The salesperson's name is looked up from the row's salesno; the other columns are the view's
// own.
BrowseWindow allProspects() {
    return {"潛在客戶資料瀏覽",
            views::ctmp_v,
            {field(ctmno, "客戶代號"), field(ctmname, "中文名稱"), field(tel1, "電話").width(14),
             field(attention, "聯絡人").width(10), field(addressc, "中文地址"), field(datadate, "建檔日期"),
             lookedUp(sales::salesname, "業務名稱", salesno)}};
}

} // namespace

// The names tie the forms together: "ctmpfmt" and "lookctmpbrs" are the search and browse forms
// that ProspectForm names, and "seekctmp" is the picker of its key box, of the query and of the
// report ranges. Rename one here and its users must follow.
void registerProspects(FormRegistry& forms) {
    forms.add<ProspectForm>("ctmp");
    forms.add("seekctmp", prospectPicker);
    forms.add("ctmpfmt", prospectQuery);
    forms.add("lookctmpbrs", allProspects);
}

} // namespace qnvex::masterdata
