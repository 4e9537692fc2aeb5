// The invoice books that the firm buys, and the windows that find one.

#include "core/numbering/numbering.h"
#include "framework/forms.h"
#include "invoices/books/books.h"
#include "invoices/books/forms.h"
#include "masterdata/shared/small_forms.h"
#include "schema/tables/company.h"
#include "schema/tables/mach.h"
#include "schema/tables/recpseq.h"
#include "schema/tables/rphitem.h"
#include "schema/views.h"

namespace qnvex::invoices {
namespace {

using namespace recpseq;

// The constant shares its name with the schema namespace. A name before :: is looked up among
// namespaces and types only, so company::titleno still means the column, while a bare company
// means this reference.
const Reference company{company::titleno, "seekcompany"};
const Reference terminal{mach::machno, "seekmach"};

// A new book opens with a previewed number; beforeSave has its ranges checked, and beforeWrite
// settles the number that it is stored under.
class BookForm : public RecordForm {
public:
    explicit BookForm(FormContext context)
        : RecordForm(std::move(context), {
                                             .caption = "發票購買設定管理系統",
                                             .source = views::recpseq_v,
                                             .key = tradeno,
                                             .searchForm = "recpisfmt",
                                             .browseForm = "lookrecpbrs",
                                             .startWhenKeyIssued = titleno,
                                         }) {
        // Read afresh at each call, so the duplicate boxes follow the merge mark. Hiding them
        // clears nothing here, and checkRanges still compares their numbers.
        const auto separate = [this] { return get(rfixmark) != 1; };
        // The key can be typed only where numbers are not counted. The company stands before the
        // months because fillLastMonth reads it, and the last month before the track boxes because
        // tracks offers the letters of that month.
        arrange(rows({
            {mainKey(tradeno, "序號", "seekrecpseq").enabledIf([this] { return !numbering_.isCounted(); })},
            {key(titleno, "公司代號", company).acceptsUnknown().onLeave([this] { noticeUnknownCompany(); }),
             lookedUp(company::titlename, "公司名稱", titleno)},
            {field(datadate, "建檔日期").todayIfEmpty(), key(machno, "機台編號", terminal)},
            {beside({field(brecpmoth, "始迄月份").onLeave([this] { fillLastMonth(); }), field(erecpmoth, "~"),
                     label("(例如：101年10月，請輸入 10110)")})},
            {combo(rphead3, "三聯", tracks("3")), field(init3, "啟始號碼"), field(final3, "終止號碼"),
             field(nowcount3, "目前號碼"), field(rpdate3, "目前日期").skipped()},
            {combo(rphead2, "二聯", tracks("2")).shownIf(separate), field(init2, "啟始號碼").shownIf(separate),
             field(final2, "終止號碼").shownIf(separate), field(nowcount2, "目前號碼").shownIf(separate),
             field(rpdate2, "目前日期").skipped().shownIf(separate)},
            {check(rfixmark, "三聯合併二聯序號"), check(clsmark, "結案")},
        }));
    }

private:
    /// The track letters of one kind for the book's period; the list is made as the box is entered.
    std::function<Options(Session&)> tracks(const char* kind) {
        // Keeps the bare pointer, so kind has to outlive the form, as the string literals passed
        // above do. The last month is read when the list is made, not when the form is laid out.
        return [this, kind](Session& session) {
            const Query offered = from(rphitem::table)
                                      .where(rphitem::taxtype == kind && rphitem::monthno == get(erecpmoth))
                                      .select({rphitem::recphead, rphitem::rem});
            return listOf(offered)(session);
        };
    }

    // Only tells the clerk: the result is dropped and the unknown code stays in the box.
    void noticeUnknownCompany() { getnotna(session, company::titlename, company::titleno, get(titleno)); }

    void fillLastMonth() {
        if (!get(erecpmoth).isEmpty() || get(brecpmoth).isEmpty())
            return;
        // A first month of 11311 gives 11312 where the company files every two months, and 11311
        // otherwise. For an unknown company the box stays blank.
        if (const auto last = lastMonthOf(store, get(brecpmoth), get(titleno)))
            set(erecpmoth, *last);
    }

    void onNew() override { set(tradeno, numbering_.preview()); }

    void beforeSave() override { checkRanges(header()); }

    void beforeWrite() override {
        // An edited book keeps its key, and where numbers are not counted the typed one stands.
        // Otherwise the number from take replaces the one that onNew previewed.
        if (mode() == Mode::add && numbering_.isCounted())
            set(tradeno, numbering_.take());
    }

    // Set up after the base class and before the constructor body, so the boxes laid out there can
    // already ask it.
    const Numbering numbering_{session, Numbered::invoiceBook};
};

Prompt bookQuery() {
    return {"銷項發票經辦人指定查詢", key(tradeno, "序號", {tradeno, "seekrecpseq"}).acceptsUnknown(),
            [](Entry& at) { masterdata::keepStoredKey(at, tradeno); }};
}

Picker bookPicker() {
    return {"自動發票管理瀏覽視窗",
            views::recpseq_sv,
            {field(tradeno, "序號"), field(datadate, "建檔日期"), field(titleno, "公司代號"),
             lookedUp(company::titlename, "公司名稱", titleno), field(brecpmoth, "發票月份(起)"),
             field(erecpmoth, "發票月份(終)")}};
}

BrowseWindow allBooks() {
    return {"發票購買設定資料瀏覽",
            views::recpseq_v,
            {field(tradeno, "序號"), field(datadate, "建檔日期"), field(titleno, "公司代號"),
             lookedUp(company::titlename, "公司名稱", titleno), field(brecpmoth, "始月份"), field(erecpmoth, "迄月份"),
             field(rphead3, "三聯字軌"), field(init3, "三聯啟始"), field(final3, "三聯終止"),
             field(nowcount3, "三聯目前"), field(rphead2, "二聯字軌"), field(init2, "二聯啟始"),
             field(final2, "二聯終止"), field(nowcount2, "二聯目前"), field(machno, "機台編號"),
             check(clsmark, "結案")},
            {{"序號", tradeno}, {"建檔日期", datadate}, {"公司代號", titleno}, {"始月份", brecpmoth}}};
}

} // namespace

// BookForm and HandlersForm open recpisfmt and lookrecpbrs by name, and the key boxes name
// seekrecpseq, so a name changed here must change there too.
void registerBooks(FormRegistry& forms) {
    forms.add<BookForm>("recpseq");
    forms.add("recpisfmt", bookQuery);
    forms.add("seekrecpseq", bookPicker);
    forms.add("lookrecpbrs", allBooks);
}

} // namespace qnvex::invoices
