// The visit card of a customer: who to talk to, what they use and want, what was quoted and agreed, and the notes of
// each talk, with the day of the next one.

#include "core/lookup/lookup.h"
#include "framework/forms.h"
#include "masterdata/contacts/contacts.h"
#include "masterdata/references.h"
#include "masterdata/refusals.h"
#include "masterdata/shared/small_forms.h"
#include "schema/tables/ctm.h"
#include "schema/tables/ctmaitem.h"
#include "schema/tables/ctmcitem.h"
#include "schema/tables/ctmgitem.h"
#include "schema/tables/ctmlitem.h"
#include "schema/tables/ctmrec.h"
#include "schema/tables/ctmritem.h"
#include "schema/tables/ctmsitem.h"
#include "schema/tables/currency.h"
#include "schema/tables/goods.h"
#include "schema/tables/sales.h"
#include "schema/views.h"

namespace qnvex::masterdata {
namespace {

using namespace ctmrec;

// A blank number passes, so the box can be left again before a customer is chosen. Any other
// number must exist in the customers' table.
void refuseUnknownCustomer(Entry& at) {
    if (!at.row[ctmno].isEmpty() && !at.session.store.any(from(ctm::table).where(ctm::ctmno == at.row[ctmno])))
        throw Refusal(refusals::noSuchCustomer);
}

/// A goods line takes the goods' name when it has none of its own.
Handler namesGoods(const Column<QString>& code, const Column<QString>& name) {
    // The columns are captured by value, because the handler runs long after this call has
    // returned. A name already there is kept even when the code changes; clearing it has it looked
    // up again the next time the code box is left.
    return [code, name](Entry& at) {
        if (at.row[name].isEmpty())
            at.row.set(name, getfldname(at.session.store, goods::goodname, goods::goodno, at.row[code]));
    };
}

// The columns shared by the used, wanted and quoted goods. The code may be one that the goods
// table does not know, so a card can list products the firm does not carry. quotedPage counts on
// the note being the last column.
std::vector<Field> goodsColumns(const Column<QString>& code, const Column<QString>& name, const ColumnDef& note,
                                const ColumnDef& line) {
    return {lineNumber(line), key(code, "貨品代號", refer::goodsItem).acceptsUnknown().onLeave(namesGoods(code, name)),
            field(name, "貨品名稱").width(24), field(note, "說明").wide()};
}

// The required column is the one that addLines is given for the same cursor, here wkcond. This
// holds for all six grids of the card, so a change in one place needs the same change in the
// other.
Item talksPage(Cursor& talks) {
    using namespace ctmritem;
    return grid(talks, {.columns = {lineNumber(line_no), field(recdate, "洽談日期").todayIfEmpty(),
                                    field(salesname, "業務人員").width(10), field(atten, "洽談對象").width(10),
                                    options(artype, "方式", {"拜訪", "電話", "來訪", "其他"}),
                                    field(wkcond, "洽談內容").wide(), field(rnote, "結果").width(24)},
                        .required = wkcond,
                        .name = "xbrowse1"});
}

Item peoplePage(Cursor& people) {
    using namespace ctmcitem;
    return grid(people, {.columns = {lineNumber(line_no), field(atten, "姓名"), field(deptname, "部門"),
                                     field(posiname, "職稱"), field(tel, "電話"), field(telext, "分機"),
                                     field(rem, "備註").wide()},
                         .required = atten,
                         .name = "people"});
}

Item quotedPage(Cursor& quoted) {
    using namespace ctmsitem;
    std::vector<Field> columns = goodsColumns(goodno, goodname, gnote, line_no);
    // The last column from goodsColumns is the wide note. A narrower one takes its place before
    // the prices and amounts are added behind it.
    columns.back() = field(gnote, "說明").width(16);
    columns.insert(columns.end(), {field(qprice, "報價").price(), field(dprice, "成交價").price(),
                                   field(pamount, "預估金額").amount(), field(prem, "備註").wide()});
    return grid(quoted, {.columns = columns, .required = goodno, .name = "quoted"});
}

// Contracts have no column for the goods' name, so they build their own columns instead of using
// goodsColumns, and their code box has no handler to fill a name.
Item contractsPage(Cursor& contracts) {
    using namespace ctmlitem;
    return grid(contracts, {.columns = {lineNumber(line_no), field(lkindno, "合約類別").width(10),
                                        key(goodno, "貨品代號", refer::goodsItem).acceptsUnknown(),
                                        field(gnote, "說明").wide(), field(begdate, "開始日期"),
                                        field(enddate, "結束日期"), field(poqty, "合約數量").quantity(),
                                        field(useqty, "已用數量").quantity(), check(clsmark, "結案")},
                            .required = goodno,
                            .name = "contracts"});
}

// These boxes belong to the card itself and not to a set of lines. The estimate and the closed
// deal each have their own currency, so debt and ckdebt can be compared only when dbtcur and
// ckdebt's ckcur agree.
Item cardPage() {
    return rows({
        {field(mcontact, "聯 絡 人"), field(posin, "職    稱"), field(sextype, "性    別")},
        {field(mtel, "電    話"), field(mmobile, "行動電話"), field(mfax, "傳    真")},
        {field(memail, "E - Mail").wide(), field(birthday, "生    日")},
        {options(blood, "血    型", {"A", "B", "O", "AB"}), field(ctmgrade, "客戶等級"), field(prigrade, "重 要 性")},
        {field(wktype, "行 業 別"), field(areaname, "區    域"), field(dts, "資料來源")},
        {field(supno, "原供應商"), field(anstype, "客戶反應"), field(contname, "競爭對手")},
        {combo(dbtcur, "預估幣別", listOf(currency::curtype)), field(debt, "預估金額").amount(),
         field(pclsdate, "預計成交")},
        {combo(ckcur, "成交幣別", listOf(currency::curtype)), field(ckdebt, "成交金額").amount(),
         field(clsdate, "成交日期")},
        {field(mctrem, "聯絡備註").wide().lines(2)},
    });
}

/// Numbers each set's lines in their order, and gives the day of the latest talk.
Date numberLines(std::initializer_list<Cursor*> sets) {
    // Stays a default date when no line has a later one, which the caller's comparison then has to
    // cope with.
    Date latest;
    for (Cursor* lines : sets)
        for (int number = 1; Row & line : *lines) {
            // Each set starts again at 1, so lines numbered 1, 3, 4 become 1, 2, 3. The talks'
            // column is used for every set, which relies on the line-number columns of all six
            // having the same name.
            line.set(ctmritem::line_no, number++);
            // The column has to be looked for before it is read, since the sets are of different
            // tables. The lines may be in any order of days: talks of 3 May and 1 May give 3 May.
            if (line.has(ctmritem::recdate.name) && line[ctmritem::recdate] > latest)
                latest = line[ctmritem::recdate];
        }
    return latest;
}

// A card is kept together with six sets of lines, each with its own cursor and grid. Saving
// renumbers the lines and brings the day of the last talk up to date; the day of the next contact
// stays as entered, and it is what the follow-up report selects by.
class VisitCardForm : public RecordForm {
public:
    explicit VisitCardForm(FormContext context)
        : RecordForm(std::move(context), {
                                             .caption = "洽談拜訪管理系統",
                                             .source = views::ctmrec_v,
                                             .key = ctmno,
                                             .searchForm = "ctmrecfmt",
                                             .browseForm = "seekctmrec",
                                         }) {
        // The grids take the line cursors by reference. These are set by the member initialisers,
        // which run before this body, so they are ready here. The number box picks with "seekctm",
        // while "seekctmrec" lists the cards already kept.
        arrange(stack({
            rows({
                {mainKey(ctmno, "客戶代號", "seekctm").onLeave(refuseUnknownCustomer),
                 lookedUp(ctm::ctmname, "客戶名稱", ctmno, ctm::ctmno).wide(),
                 field(datadate, "建檔日期").todayIfEmpty()},
                {key(salesno, "業務代號", refer::salesperson), lookedUp(sales::salesname, "業務名稱", salesno),
                 check(stopmark, "停止追蹤")},
                {field(lastdate, "最近洽談"), field(nextdate, "下次聯絡"), field(remark, "備    註").wide().lines(1)},
            }),
            tabs({
                {"洽談記錄", talksPage(talks_)},
                {"基本資料", cardPage()},
                {"聯絡人員", peoplePage(people_)},
                {"使用產品", grid(used_, {.columns = goodsColumns(ctmaitem::goodno, ctmaitem::goodname, ctmaitem::gnote,
                                                                  ctmaitem::line_no),
                                          .required = ctmaitem::goodno,
                                          .name = "used"})},
                {"需求產品", grid(wanted_, {.columns = goodsColumns(ctmgitem::goodno, ctmgitem::goodname,
                                                                    ctmgitem::gnote, ctmgitem::line_no),
                                            .required = ctmgitem::goodno,
                                            .name = "wanted"})},
                {"報價記錄", quotedPage(quoted_)},
                {"合約記錄", contractsPage(contracts_)},
            }),
        }));
    }

private:
    void onNew() override { set(datadate, session.today()); }

    void beforeSave() override {
        RecordForm::beforeSave();
        // The call is needed for its numbering as well as for the day it returns, so it must run
        // even when the day is of no use.
        const Date latest = numberLines({&talks_, &people_, &used_, &wanted_, &quoted_, &contracts_});
        // The day only moves forward. With 10 May on the card, a latest talk of 3 May changes
        // nothing and one of 12 May sets 12 May. Removing the newest talk does not take the day
        // back.
        if (latest > get(lastdate))
            set(lastdate, latest);
    }

    // A talk is what was said; its day starts as today.
    Cursor& talks_ = addLines(views::ctmritem_v, ctmritem::wkcond);
    // The form holds references to what addLines returns, not cursors of its own. A further set of
    // lines needs a member here, a grid on a page and a place in the list given to numberLines.
    Cursor& people_ = addLines(views::ctmcitem_v, ctmcitem::atten);
    Cursor& used_ = addLines(views::ctmaitem_v, ctmaitem::goodno);
    Cursor& wanted_ = addLines(views::ctmgitem_v, ctmgitem::goodno);
    Cursor& quoted_ = addLines(views::ctmsitem_v, ctmsitem::goodno);
    Cursor& contracts_ = addLines(views::ctmlitem_v, ctmlitem::goodno);
};

/// The cards with their customers' names, from a start key.
Query cardsFrom(Session&, const ViewArguments& arguments) {
    // The list starts at the first number not below the key: with cards A01 and A03, the key A02
    // starts at A03. The left join keeps a card whose customer is missing from ctm, only without a
    // name.
    return from(ctmrec::table)
        .leftJoin(ctm::table, ctm::ctmno == ctmno)
        .select({ctmno, ctm::ctmname, mcontact, mtel, lastdate, nextdate})
        .where(ctmno >= arguments.key)
        .orderBy({ctmno});
}

Picker cardPicker() {
    return {"洽談客戶選擇視窗",
            cardsFrom,
            {field(ctmno, "客戶代號"), field(ctm::ctmname, "客戶名稱").width(24), field(mcontact, "聯絡人"),
             field(mtel, "電話"), field(lastdate, "最近洽談"), field(nextdate, "下次聯絡")}};
}

// The number is looked for among the cards through keepStoredKey, and the picker offered beside it
// lists cards too, not all customers.
Prompt cardQuery() {
    return {"洽談客戶查詢處理", key(ctmno, "客戶代號", {ctmno, "seekctmrec"}), [](Entry& at) {
                if (!keepStoredKey(at, ctmno))
                    at.session.prompter.stop(refusals::noSuchCustomer);
            }};
}

} // namespace

// VisitCardForm opens "ctmrecfmt" and "seekctmrec" by name, and cardQuery refers to the latter as
// well, so these strings have to agree.
void registerVisitCards(FormRegistry& forms) {
    forms.add<VisitCardForm>("ctmrec");
    forms.add("seekctmrec", cardPicker);
    forms.add("ctmrecfmt", cardQuery);
}

} // namespace qnvex::masterdata
