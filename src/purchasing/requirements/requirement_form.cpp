/*
 * Lays out the entry form of purchase requirements and ties its buttons to the requirement rules.
 * The calculation and the line tools check that the form is editing, then go through onDraft(),
 * which lets a rule work on a copy of the draft and writes the result back. The purchase
 * conversion takes another path: it runs on the stored record and then reloads the form. Settings
 * decide which supplier fields and numbering notes appear.
 */
#include "purchasing/requirements/requirement_form.h"

#include "core/lookup/lookup.h"
#include "core/numbering/numbering.h"
#include "core/settings/printing.h"
#include "masterdata/references.h"
#include "purchasing/requirements/requirements.h"
#include "schema/tables/currency.h"
#include "schema/tables/reqitem.h"
#include "schema/tables/require.h"
#include "schema/tables/salc.h"
#include "schema/tables/sup.h"
#include "schema/views.h"
#include "trade/form/header_fields.h"

namespace qnvex::purchasing {
namespace {

namespace rules = requirements;

/// Not stored: it only steers the next calculation per order.
constexpr auto byDueDate = logicalColumn("chkdate");

// The position in this array ties together the five boxes, their captions (1) to (5) and their
// leave handlers.
constexpr Column<QString> orderColumns[] = {require::salcno1, require::salcno2, require::salcno3, require::salcno4,
                                            require::salcno5};

RecordEditor requirementEditor() {
    return {.caption = "採購需求計算系統",
            .source = views::require_v,
            .key = require::reqno,
            .searchForm = "reqfmt",
            .printForm = "pscbom"};
}

/// The header's pictures and documents, which no other command of the form writes.
SubWindow attachments() {
    // Both arrays are read with one index, so each row pairs a picture with the document of the
    // same number.
    const ColumnDef pictures[] = {require::photofile1, require::photofile2, require::photofile3, require::photofile4,
                                  require::photofile5};
    const ColumnDef documents[] = {require::docfile1, require::docfile2, require::docfile3, require::docfile4,
                                   require::docfile5};
    Items rows;
    for (int index = 0; index < 5; ++index)
        rows.push_back(beside({field(pictures[index], QString("圖檔%1").arg(index + 1)).width(36),
                               field(documents[index], QString("文件%1").arg(index + 1)).width(36)}));
    return {"圖檔附件", stack(rows)};
}

} // namespace

RequirementForm::RequirementForm(FormContext context)
    : DocumentForm(std::move(context), rules::kind(), requirementEditor(), views::reqitem_v) {
    arrange(stack({headerFields(), lineColumns()}));
    setFocusKey(Qt::Key_F5, "salcno1");
    setFocusKey(Qt::Key_F7, "datadate");
}

Item RequirementForm::headerFields() {
    return stack({
        rows({{trade::numberField(*this, "需求單號", "seekreq"),
               beside({field(require::datadate, "處理日期").todayIfEmpty(), trade::calendarButton(*this),
                       keyHint("F7")})}}),
        orderFields(),
        calculationFields(),
        supplierFields(),
        toolButtons(),
        numberingNotes(),
    });
}

Item RequirementForm::orderFields() {
    Items boxes{label("訂單明細")};
    // Each handler keeps its own copy of the index, since it runs long after the loop variable is
    // gone. An unknown order number is accepted, and leaving the box shows at most a notice.
    for (int index = 0; index < 5; ++index)
        boxes.push_back(key(orderColumns[index], QString("(%1)").arg(index + 1), {salc::salcno, "seeksalc"})
                            .width(11)
                            .acceptsUnknown()
                            .onLeave([this, index] { rules::noteCoveredOrder(session, get(orderColumns[index])); }));
    boxes.push_back(keyHint("F5"));
    return beside(boxes);
}

Item RequirementForm::calculationFields() {
    // The due-date check matters only to the second button: Calculation::of() ignores it unless
    // the needs are kept per order.
    return beside({
        label("展料計算"),
        options(require::bomtype, "", {"單階", "尾階", "多階"}),
        check(byDueDate, "客交期不同不加總").tip("獨立計算時不同客戶訂單交期不相加"),
        button("加總", [this] { calculate(false); }).named("sumbtn").hotKey('T').icon(Icon::calculator),
        button("獨立", [this] { calculate(true); }).named("eachbtn").hotKey('W').icon(Icon::calculator),
        gap(),
        keyHint("F6"),
    });
}

/// The header's supplier in the single-supplier mode; otherwise each line has its own and the header a remark.
Item RequirementForm::supplierFields() {
    const bool oneSupplier = settings[setting::requirementHasOneSupplier];
    // Closing the list without a choice leaves the supplier alone; the cursor goes to the field
    // either way.
    const auto query = [this] {
        if (const auto chosen = ask("supssfmt"); chosen && !chosen->key.isEmpty())
            set(require::supno, chosen->key);
        moveTo(require::supno);
    };
    const auto takeRate = [this] { set(require::exrate, rules::rateOfCurrency(store, get(require::curtype))); };
    // Leaving the currency only fills in a rate of 0, so a rate typed by hand survives, while
    // changing the currency replaces it.
    const auto fillRate = [this, takeRate] {
        if (get(require::exrate).isZero())
            takeRate();
    };
    if (!oneSupplier)
        return beside({label("備　　註"), field(require::rem, "附註說明").lines(2).wide().phrases("附註說明")});
    return beside({
        key(require::supno, "廠商代號", refer::supplier),
        button(Icon::more, "綜合查詢廠商資料", query).named("supssfmt").whileEditing(),
        lookedUp(sup::supname, "廠商名稱", require::supno, sup::supno).width(30),
        // A new requirement starts in the home currency at 1, which another currency must not keep.
        combo(require::curtype, "幣　　別", listOf(currency::curtype, currency::exrate))
            .onChange(takeRate)
            .onLeave(fillRate),
        field(require::exrate, "/").width(10),
    });
}

Item RequirementForm::toolButtons() {
    // The three line tools differ only in the rule they run, a plain function pointer copied into
    // the handler. The mode check comes first and throws outside editing, so the rule is not
    // reached then.
    const auto tool = [this](const QString& caption, const char* name, char hotKey, const QString& tip,
                             void (*rule)(Session&, trade::Document&)) {
        return button(caption,
                      [this, rule] {
                          rules::checkMode(rules::Command::tool, isEditing());
                          onDraft([this, rule](trade::Document& draft) { rule(session, draft); });
                      })
            .named(name)
            .hotKey(hotKey)
            .tip(tip);
    };
    const auto attachments = [this] { ask("reqeditrem", {.record = &header()}); };
    return beside({
        tool("代低量", "minqbtn", 'M', "抓取廠商貨品檔之最低採購量", rules::applyMinimums),
        tool("核包裝", "pkbtn", 'B', "抓取廠商貨品檔之包裝數量,調整包裝倍數", rules::applyPacks),
        tool("代批價", "ckpbtn", 'Q', "抓取廠商貨品檔之採購批量之單價", rules::applyTierPrices),
        button("轉採購", [this] { convert(); }).named("tpobtn").hotKey('G').icon(Icon::copy),
        button("圖檔附件", attachments).named("reqeditrem").hotKey('F').needsForm("reqeditrem"),
        gap(),
    });
}

/// Numbering purchase orders by customer order leaves lines without one behind.
Item RequirementForm::numberingNotes() {
    const bool byOrder = Numbering(session, Numbered::purchaseOrder).mode() == NumberMode::byOrder;
    if (!byOrder)
        return gap();
    return stack(
        {label("1.採購單號目前設定為訂單單號+流水號,無訂單者無法轉採購單"), label("2.組合品之需求數不扣多採庫存數")});
}

void RequirementForm::calculate(bool perOrder) {
    rules::checkMode(rules::Command::calculation, isEditing());
    const bool apart = get(byDueDate);
    // The result of calculate() is not needed: if the user declines, the copy is unchanged and
    // onDraft() writes the same values back.
    onDraft([this, perOrder, apart](trade::Document& draft) {
        rules::calculate(session, draft, rules::Calculation::of(draft.header, perOrder, apart));
    });
    lineGrid().select(0);
}

void RequirementForm::onDraft(const std::function<void(trade::Document&)>& rule) {
    // A rule that throws leaves the form as it was, since only this copy has been touched so far.
    trade::Document worked = draft();
    rule(worked);
    // The header comes back too, because a calculation raises the counter for line numbers in it.
    header().copyFrom(worked.header);
    // A rule may replace the lines altogether, so the rows are rebuilt in the order of the draft
    // instead of being matched one by one.
    items.removeAll();
    for (const Row& line : worked.lines)
        items.append().copyFrom(line);
    refresh();
}

void RequirementForm::convert() {
    rules::checkMode(rules::Command::conversion, isEditing());
    if (!hasRecord())
        return;
    rules::convert(session, recordKey());
    // The purchase order numbers were written straight to the store, so the form has to read the
    // record again to show them.
    reload();
}

void RequirementForm::onNew() {
    // The base class sets up the new record first; the default level choice is then put on top of
    // it.
    DocumentForm::onNew();
    set(require::bomtype, int(rules::Explosion::singleLevel));
}

/// A number that is not stored, or a list closed without a choice, shows the first requirement; a cancelled search
/// changes nothing.
std::optional<QString> RequirementForm::search() {
    const auto found = DocumentForm::search();
    if (!found || store.any(from(require::table).where(require::reqno == *found)))
        return found;
    return store.value(require::reqno, from(views::require_v));
}

/// Yes goes on with another new requirement after a new one, and with this one after an edit.
bool RequirementForm::goesOn(Mode saved) {
    // Calls RecordForm by name, which passes over whatever DocumentForm would do here.
    return RecordForm::goesOn(saved);
}

void registerRequirementForm(FormRegistry& forms) {
    forms.add<RequirementForm>("scbom");
    // This name has to stay the one that the attachment button in toolButtons() asks for and
    // requires.
    forms.add("reqeditrem", attachments);
}

} // namespace qnvex::purchasing
