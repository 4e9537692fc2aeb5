// The batches of registered letters that are handed in at the post office.

#include "core/lookup/lookup.h"
#include "framework/forms.h"
#include "masterdata/mail/mail.h"
#include "masterdata/references.h"
#include "masterdata/refusals.h"
#include "masterdata/shared/small_forms.h"
#include "schema/tables/ctm.h"
#include "schema/tables/post.h"
#include "schema/tables/psitem.h"
#include "schema/tables/psitem1.h"
#include "schema/tables/sup.h"
#include "schema/views.h"

namespace qnvex::masterdata {
namespace {

/// One of a register's two lists. Their lines differ only in the columns of the code and the name.
struct Recipients {
    // Both members are references, so a list does not own its view or its lookup and relies on
    // those definitions outliving it.
    const ViewDef& view;
    const Reference& master;
    // These are the columns of the supplier or customer master, and the letter lines are read and
    // set through the same ones.
    Column<QString> code, name;
    const char* codeCaption;
    const char* nameCaption;
    const char* grid;
};

// The order here is the order of the grids on the form and of the letters in print: suppliers
// first, then customers.
const std::array<Recipients, 2> recipientLists{{
    {views::psitem_v, refer::supplier, sup::supno, sup::supname, "廠商代號", "廠   商   名   稱", "xbrowse1"},
    {views::psitem1_v, refer::customer, ctm::ctmno, ctm::ctmname, "客戶代號", "客   戶   名   稱", "xbrowse2"},
}};

// The form keeps one register with both lists beneath it. The constructor builds the two grids
// from recipientLists, so that a difference between them belongs in that table and not in the code
// here.
class BulkMailForm : public RecordForm {
public:
    explicit BulkMailForm(FormContext context)
        : RecordForm(std::move(context), {
                                             .caption = "大宗郵件資料處理",
                                             .source = views::post_v,
                                             .key = post::tradeno,
                                             .searchForm = "postsfmt",
                                             .browseForm = "lookpostbrs",
                                             .printForm = "ppost",
                                         }) {
        Items body{rows(
            {{mainKey(post::tradeno, "單        號", "seekpost"), field(post::datadate, "交寄日期").todayIfEmpty(),
              field(post::attention, "寄件人員"), options(post::posttype, "交寄方式", {"普通掛號", "限時掛號"})}})};
        for (const Recipients& list : recipientLists) {
            Cursor& letters = addLines(list.view, list.name, {post::posttype, post::datadate, post::attention});
            // The cursor is kept with the name column of its list, since beforeSave has to read
            // the name from supname in one list and from ctmname in the other.
            letters_.emplace_back(&letters, list.name);
            body.push_back(
                grid(letters, {.columns = columns(list), .required = list.code, .name = list.grid, .shownLines = 6}));
        }
        arrange(stack(body));
    }

private:
    static std::vector<Field> columns(const Recipients& list) {
        // The handler holds the list by reference and runs long after this method has returned.
        // That works because the lists are constants of the file; a list built locally would be
        // gone by then.
        const auto takeName = [&list](Entry& at) {
            // The name is looked up by the code just entered and written into the line. Its own
            // box is read-only, so this is how a name gets there.
            at.row.set(list.name, getfldname(at.session.store, list.name, list.code, at.row[list.code]));
        };
        return {
            key(list.code, list.codeCaption, list.master).onLeave(takeName),
            field(list.name, list.nameCaption).readOnly(),
            field(psitem::pid, "掛號名稱"),
            check(psitem::preturn, "回"),
            check(psitem::pair, "航"),
            check(psitem::pprint, "印"),
            field(psitem::pweight, "重    量"),
            field(psitem::pptage, "郵    資").decimals(1),
            field(psitem::rem, "說明").wide(),
        };
    }

    // The number is tested before any line is touched, so a refused save leaves the letters as
    // they were.
    void beforeSave() override {
        if (get(post::tradeno).isEmpty())
            throw Refusal("單號空白不可存檔");
        // Every letter gets its addressee's name in the one column totname, whichever list it
        // stands in, so a reader of the lines need not know whether it was supname or ctmname.
        for (const auto& [letters, name] : letters_)
            for (Row& letter : *letters)
                letter.set(psitem::totname, letter[name]);
    }

    // The pointers do not own the cursors that addLines returned; those have to stay in place as
    // long as the form lives.
    std::vector<std::pair<Cursor*, Column<QString>>> letters_;
};

// Shared by the picker "lookpost" and the browse window "lookpostbrs", so a change shows in both.
std::vector<Field> registerColumns() {
    return {field(post::tradeno, "單    號"), field(post::datadate, "交寄日期"), field(post::attention, "連 絡 人")};
}

Picker registerPicker() {
    return {"大宗郵件查詢視窗", views::post_sv, {field(post::tradeno, "單    號"), field(post::datadate, "交寄日期")}};
}

// A typed number decides alone and the dates are ignored. Without one, the registers of the date
// range are fetched and the user picks one of them.
void findRegister(Entry& at) {
    if (!at.row[post::tradeno].isEmpty()) {
        keepStoredKey(at, post::tradeno);
        return;
    }
    const Query sent = from(views::post_v).where(criteriaOf(at.form).range(post::datadate));
    const auto chosen = at.form.ask("lookpost", {.rows = at.session.store.fetch(sent)});
    // Closing the picker without a choice cancels the whole query.
    chosen ? at.form.finish(*chosen) : at.form.cancel();
}

Prompt registerQuery() {
    const auto withoutNumber = [](Entry& at) { return at.row[post::tradeno].isEmpty(); };
    // The date boxes follow the number: a register sent on 5 March shows 5 March at both ends. An
    // unknown number empties both boxes first and is then reported, so no earlier register's date
    // stays beside it.
    const auto showDate = [withoutNumber](Entry& at) {
        if (withoutNumber(at))
            return;
        const auto found = at.session.store.first(rowsWith({{post::tradeno, at.row[post::tradeno]}}));
        const Date sent = found ? (*found)[post::datadate] : Date();
        at.row.set(post::datadate, sent).set(rangeEnd(post::datadate), sent);
        if (!found)
            at.session.prompter.stop(refusals::notOnFile);
    };
    // The range can be entered only while the number is blank, which matches the precedence that
    // findRegister gives the number.
    Range dates = range(field(post::datadate, "交寄日查詢範圍 從:").enabledIf(withoutNumber), Prefill::today);
    dates.to.caption = "至:";
    const Field number = key(post::tradeno, "單       號", {post::tradeno, "seekpost"})
                             .acceptsUnknown()
                             .onTyping(true)
                             .onChange(showDate);
    return {"大宗郵件查詢處理", rows({{number}, {dates}}), findRegister};
}

// Both lists of one register go into a single table for the layout. If the number is not on file,
// the table stays without rows.
Report lettersOfRegister(Session& session, const Criteria& criteria) {
    // The shape is that of the suppliers' lines, widened by the customer's code so that the
    // customers' lines can keep theirs.
    WorkTable letters = WorkTable(Shape::of(psitem::table)).widened({psitem1::ctmno});
    if (const auto header = session.store.first(rowsWith({{post::tradeno, criteria.key}})))
        for (const Recipients& list : recipientLists)
            letters.append(session.store.fetch(from(list.view, {.master = header})));
    return {.rows = letters};
}

ReportKind registerPrint() {
    return {.caption = "大宗郵件列印",
            .criteria = openingKey(post::tradeno, "單號"),
            .layout = "rppost",
            .run = lettersOfRegister};
}

} // namespace

// The names tie the parts together as plain text: BulkMailForm opens "postsfmt", "lookpostbrs" and
// "ppost", both key boxes use "seekpost", and findRegister asks "lookpost". A name changed here
// must be changed there too.
void registerBulkMail(FormRegistry& forms) {
    forms.add<BulkMailForm>("post");
    forms.add("seekpost", registerPicker);
    forms.add("postsfmt", registerQuery);
    // This picker has no source of its own, because findRegister hands it the rows.
    forms.add("lookpost", [] { return Picker{.caption = "大宗郵件處理瀏覽", .columns = registerColumns()}; });
    forms.add("lookpostbrs", [] { return BrowseWindow{"大宗郵件資料瀏覽", views::post_v, registerColumns()}; });
    forms.add("ppost", registerPrint);
}

} // namespace qnvex::masterdata
