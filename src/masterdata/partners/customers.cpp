// The customer master, and the lists that it opens.

#include "core/lookup/lookup.h"
#include "core/settings/system.h"
#include "masterdata/partners/boxes.h"
#include "masterdata/partners/partner_form.h"
#include "masterdata/partners/partners.h"
#include "masterdata/partners/records.h"
#include "masterdata/references.h"
#include "masterdata/refusals.h"
#include "masterdata/shared/address_box.h"
#include "masterdata/shared/custom_fields.h"
#include "masterdata/shared/search.h"
#include "schema/tables/ctm.h"
#include "schema/tables/goods.h"
#include "schema/tables/opitem.h"

namespace qnvex::masterdata {
namespace {

// PartnerForm brings what customers share with the other partners; this class adds the customer's
// boxes, buttons and checks. The records come from visibleCustomers, so the user moves only among
// the customers that it yields.
class CustomerForm : public PartnerForm {
public:
    explicit CustomerForm(FormContext context)
        : PartnerForm(std::move(context),
                      {
                          .caption = "客戶基本資料管理系統",
                          .source = visibleCustomers,
                          .key = ctm::ctmno,
                          .searchForm = "ctmsfmt",
                          .browseForm = "lookctmbrs",
                          .printForm = "pctm",
                          .start = RecordEditor::Start::empty,
                          .hasPointer = false,
                          .startWhenKeyIssued = ctm::ctmname,
                      },
                      Numbered::customer) {
        // Built once from the settings and used twice, for the boxes in the body and to decide
        // whether the button to their window is shown.
        const CustomFields customs = CustomFields::ofCustomers(settings);
        arrange(stack({
            beside({identity(), label("　"), terms()}),
            field(ctm::rem, "備        註").phrases().lines(0),
            flow(5, customs.entryBoxes()),
            buttons(customs),
        }));
    }

private:
    Item identity() {
        // Both are needed to change the group: user rights switched on in the settings, and the
        // user's own permission. Otherwise the box is locked and a new customer keeps the group
        // that onNew gives it.
        const auto changesGroup = [this] { return settings[setting::userRights] && session.user.changesGroup; };
        return rows({
            {codeBox("客戶代號", "seekctm"), key(ctm::ctmno2, "集團編號", refer::customer),
             key(ctm::dtgno, "群組代號", refer::dataGroup).width(12).enabledIf(changesGroup)},
            {field(ctm::ctmname, "客戶名稱").phrases().wide().onLeave([this] { noteSameName(); })},
            {field(ctm::shortname, "客戶簡稱").wide()},
            {invoiceTitle()},
            {businessNumber(ctm::idno, "統一編號"), businessNumber(ctm::ctmidno, "發票統編")},
            {field(ctm::president, "負  責  人").width(16), field(ctm::attention, "聯  絡  人").width(16)},
            {field(ctm::tel1, "電 話(一)").width(16), field(ctm::tel2, "電 話(二)").width(16),
             field(ctm::mobtel, "行動電話").width(16)},
            {field(ctm::fax1, "傳 真(一)").width(16), field(ctm::fax2, "傳 真(二)").width(16)},
            {field(ctm::email, "E_MAIL").wide()},
            {addressBox(field(ctm::addressr, "發票地址").wide())},
            {addressBox(field(ctm::addressc, "公司地址").wide().phrases())},
            {addressBox(field(ctm::addresss, "送貨地址 1").wide())},
            {addressBox(field(ctm::addresss2, "送貨地址 2").wide())},
            {addressBox(field(ctm::addresss3, "送貨地址 3").wide())},
            {field(ctm::areano, "郵遞區號"), field(ctm::placeno, "區  域  別"), field(ctm::countryno, "國  家  別")},
        });
    }

    // Needs nothing of the form's state, unlike identity, whose handlers refer back to the form.
    static Item terms() {
        return rows({
            {paymentTerms()},
            {field(ctm::debtday, "結 帳 日").between(0, 31), field(ctm::paymday, "收款天數").between(0, 999)},
            {beside({field(ctm::paytrem, "付款種類").tip("期票,現金,T/T,其他"), label("(空白表期票)")})},
            {taxKind()},
            {beside({check(ctm::tax3in, "三聯稅內含"), label("(銷貨單售價除1.05)")})},
            {field(ctm::credit, "信用額度").amount(), field(ctm::usecredit, "使用額度").amount().readOnly()},
            {beside({field(ctm::discrate, "折數").width(8), label("％ ")}),
             beside({field(ctm::outside, "盤商等級"), label("(0~10)")})},
            {combo(ctm::salesno, "業務代號", refer::salespeople)},
            {customerCategory("客戶類別")},
            {combo(ctm::deptno, "部門代號", refer::departments)},
            {field(ctm::taccount, "帳    號")},
            {field(ctm::membno, "會員卡號")},
            {field(ctm::datadate, "建檔日期")},
            {beside({check(ctm::csmark, "託售商"), check(ctm::stopmk, "暫停交易")})},
        });
    }

    // The custom fields are a local of the constructor and may be used only while this method
    // runs; a handler that kept the reference would outlive them.
    Item buttons(const CustomFields& customs) {
        // Making a supplier of a customer adds to the supplier file, so the right to add in the
        // form "sup" counts here and not the rights to this one.
        const auto addsSuppliers = [this] { return forms.rightsOf("sup").allowsAdding(); };
        // The button works only while browsing, so the supplier is made from a record that is not
        // being edited. If makeSupplierOf throws, the message of success is not reached.
        const auto convert = [this] {
            makeSupplierOf(session, header());
            prompter.inform("轉入廠商基本資料成功");
        };
        return beside({
            subWindowButton("MORE", "ctmm").hotKey('H').icon(Icon::more),
            subWindowButton("聯絡人", "attention").named("contactsbtn").hotKey('T').icon(Icon::people),
            subWindowButton("自定頁", "ctmsusr").hotKey('N').icon(Icon::list).shownIf(customs.anyShown()),
            subWindowButton("照　片", "ctmpict").hotKey('F').icon(Icon::picture),
            gap(),
            copyButton("ctmcopy", copiedCustomerFields(), refusals::customerCodeBlank),
            button("廠商", convert)
                .named("supbtn")
                .hotKey('X')
                .icon(Icon::truck)
                .whileBrowsing()
                .enabledIf(addsSuppliers),
            button("銷貨記錄", [this] { showSales(); }).named("salesbtn").hotKey('G').icon(Icon::cart),
        });
    }

    // The lookup runs backwards, from the name to a code: if "ABC" is already on file under C001,
    // the message names C001. It only informs and the name stays, since two customers may share
    // one. The result for a blank name is disregarded.
    void noteSameName() {
        const QString name = get(ctm::ctmname);
        if (const QString code = getfldname(store, ctm::ctmno, ctm::ctmname, name); !name.isEmpty() && !code.isEmpty())
            prompter.inform("有相同之客戶名稱,客戶代號為 " + code);
    }

    // Refused during editing, when the record on the screen may be new or half changed. The key
    // handed over becomes customer.key in salesOfCustomer.
    void showSales() {
        if (isEditing())
            throw Refusal("此功能須於查詢狀態下才能執行!", BoxKind::stop);
        ask("lookctmprice", {.key = recordKey()});
    }

    // The group is set after the base class has done its part, so nothing set there can replace
    // it.
    void onNew() override {
        PartnerForm::onNew();
        set(ctm::dtgno, session.user.group);
    }

    // The order matters: the member card is checked before anything is filled in, and PartnerForm
    // has its turn last, with the record complete.
    void beforeWrite() override {
        checkMemberCard(store, header());
        // Makes good the hint beside the box that a blank means 期票: the word itself is stored, so
        // later readers need not know the rule.
        if (get(ctm::paytrem).isEmpty())
            set(ctm::paytrem, "期票");
        PartnerForm::beforeWrite();
    }
};

// The source is the same function as the form's, so the list shows no customer that the form would
// withhold.
BrowseWindow allCustomers() {
    return {"客戶基本資料瀏覽",
            visibleCustomers,
            {field(ctm::ctmno, "客戶代號"), field(ctm::ctmname, "客  戶  名  稱"),
             field(ctm::tel1, "電      話").width(14), field(ctm::fax1, "傳       真").width(14),
             field(ctm::idno, "統一編號"), field(ctm::salesno, "業務代號"), field(ctm::addressc, "公司地址").wide()}};
}

// The left join keeps a sale whose goods are no longer on file; its name, unit and specification
// are then empty. An inner join would drop it from the history. The latest sales come first, and
// those of one day are in no fixed order.
Query salesOfCustomer(Session&, const ViewArguments& customer) {
    return from(opitem::table)
        .leftJoin(goods::table, goods::goodno == opitem::goodno)
        .select({opitem::tradeno, opitem::tradedate, opitem::ctmno, opitem::goodno, goods::goodname, goods::unit,
                 goods::spec, opitem::saleprice, opitem::tradeqty})
        .where(opitem::ctmno == customer.key)
        .orderBy({descending(opitem::tradedate)});
}

// The price column depends on whether the form that shows the list lets its user see prices; the
// other columns are shown in any case.
Listing salesHistory() {
    return {"客戶銷貨記錄",
            salesOfCustomer,
            {field(opitem::tradedate, "銷貨日期"), field(opitem::tradeno, "銷貨單號"), field(opitem::ctmno, "客戶代號"),
             field(opitem::goodno, "貨品代號").width(14), field(goods::goodname, "貨品名稱").wide(),
             field(goods::spec, "規格").width(16), field(opitem::tradeqty, "數量").quantity(),
             field(goods::unit, "單位"),
             field(opitem::saleprice, "單價").price().shownIf([](Entry& at) { return at.form.seesPrices(); })}};
}

} // namespace

// "lookctmbrs" is the browse form named in the constructor of CustomerForm and "lookctmprice" the
// list that showSales asks for; a renamed one would no longer be found.
void registerCustomers(FormRegistry& forms) {
    forms.add<CustomerForm>("ctm");
    forms.add("lookctmbrs", allCustomers);
    forms.add("lookctmprice", salesHistory);
}

} // namespace qnvex::masterdata
