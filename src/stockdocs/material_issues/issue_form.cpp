/*
 * Runs the entry form for material issues, which has one header and two tables of lines: the
 * materials issued, held by the base form, and the products they are for, added here. Settings
 * decide which header fields appear and which can be typed. Buttons and fields fill the lines from
 * other documents, and on saving the form sets the time and hands both tables to the base as one
 * document. Converting to a receipt works on the stored issue, so it has to come after saving.
 */
#include "stockdocs/material_issues/issue_form.h"
#include "stockdocs/refusals.h"

#include "core/settings/links.h"
#include "core/settings/operation.h"
#include "core/settings/system.h"
#include "masterdata/references.h"
#include "platform/dbf/reader.h"
#include "schema/tables/case.h"
#include "schema/tables/ctm.h"
#include "schema/tables/iitem.h"
#include "schema/tables/invoice.h"
#include "schema/tables/outp.h"
#include "schema/tables/salc.h"
#include "schema/tables/smop.h"
#include "schema/tables/smpitemg.h"
#include "schema/tables/smpitemp.h"
#include "schema/tables/sup.h"
#include "schema/views.h"
#include "stockdocs/material_issues/rules.h"
#include "stockdocs/terminal_import/terminal_import.h"
#include "trade/form/header_fields.h"
#include "trade/movements/linked_systems.h"

#include <QTime>

namespace qnvex::stockdocs {
namespace {

/// Setting 2:157: whom an issue names.
enum Counterpart { nobody, supplier, customer };

// The last three names are the dialogs for searching, browsing and printing that
// registerIssueDialogs adds.
RecordEditor issueEditor() {
    return {"領料出庫管理系統", views::smop_v, smop::smopno, "smopsfmt", "looksmopbrs", "psmop"};
}

// Hours and minutes without seconds, as text, because the time field is compared and stored as
// text.
QString now() {
    return QTime::currentTime().toString("hh:mm");
}

} // namespace

// The products table is created through the form itself, so it can only follow the base's
// construction, and the layout in the body needs it in turn.
IssueForm::IssueForm(FormContext context)
    : DocumentForm(context, materialIssue(), issueEditor(), views::smpitemp_v, "hsmop"),
      products(addLines(views::smpitemg_v)) {
    arrange(stack({headerFields(), formButtons(), tabs({{"領料明細", materialPage()}, {"成品明細", productPage()}})}));
    // The keys lead to controls by name, and the hints next to the fields repeat them; a key
    // changed here needs its hint changed too.
    setFocusKey(Qt::Key_F5, "deptno");
    setFocusKey(Qt::Key_F6, "xbrowse1");
    setFocusKey(Qt::Key_F7, "datadate");
    setFocusKey(Qt::Key_F8, "xbrowse2");
}

Item IssueForm::headerFields() {
    // Entering the field fills in the time only while editing and only if it is empty, so looking
    // at a record or passing through the field alters nothing.
    const auto nowIfEmpty = [this] {
        if (isEditing() && get(smop::stime).isEmpty())
            set(smop::stime, now());
    };
    // Sales slip and order exclude each other: each number can be typed only while the other is
    // empty, so to change from one to the other the user clears the first. The buttons beside them
    // fill the products from whichever number is given.
    return rows({
        {trade::numberField(*this, "領料單號", "seeksmop"),
         beside({field(smop::datadate, "領料日期").todayIfEmpty(), trade::calendarButton(*this), keyHint("F7")}),
         field(smop::stime, "領料時間").onEnter(nowIfEmpty)},
        {beside({key(smop::tradeno, "銷售單號", {outp::tradeno, "seekoutp1"}).skipped().enabledIf([this] {
                     return get(smop::salcno).isEmpty();
                 }),
                 button(Icon::more, "由銷貨單代入成品明細", [this] { productsFromSalesSlip(); })
                     .named("getoutp")
                     .whileEditing()}),
         beside({key(smop::salcno, "訂單單號", {salc::salcno, "seeksalc2"}).skipped().enabledIf([this] {
                     return get(smop::tradeno).isEmpty();
                 }),
                 button(Icon::more, "由客戶訂單代入成品明細", [this] { productsFromOrder(); })
                     .named("getsalc")
                     .whileEditing()}),
         field(smop::inpno, "入庫單號").readOnly()},
        {partnerFields()},
        {beside({field(smop::deptno, "部門").phrases(), keyHint("F5")}), projectFields(), invoiceField()},
        {field(smop::rem, "備        註").width(60).phrases().skipped()},
    });
}

/// Where the projects of sales slips are their numbers, none is typed here.
Item IssueForm::projectFields() {
    // Both settings must be on to lock the field; with one of them off the project is still typed.
    const bool typed = !(settings[setting::projectFollowsNumber] && settings[setting::salesProjectFollowsNumber]);
    return beside({key(smop::caseno, "專案代號", refer::project).skipped().enabledIf(typed),
                   lookedUp(case_::casename, "", smop::caseno).width(12).tip("專案名稱")});
}

Item IssueForm::partnerFields() {
    // The setting chooses between supplier, customer and neither. Any value other than the first
    // two shows just an empty space.
    const int shown = settings[setting::materialIssueCounterpart];
    if (shown == supplier) {
        const auto query = [this] {
            trade::requireEditing(*this);
            const auto chosen = ask("supssfmt");
            set(smop::supno, chosen ? chosen->key : QString());
            moveTo(smop::supno);
        };
        return beside({key(smop::supno, "廠商代號", refer::supplier).skipped(),
                       lookedUp(sup::supname, "廠商名稱", smop::supno).width(24),
                       button(Icon::more, "綜合查詢廠商資料", query).named("supssfmt").needsForm("supssfmt")});
    }
    if (shown == customer) {
        // Offers the customer's address for delivery but leaves one that is already entered. It is
        // fitted to this column, whose length may differ from that in the customer file.
        const auto takeAddress = [this] {
            // An unknown code gives a blank row, which the test on its customer code below
            // catches.
            const Row known = store.firstOrBlank(from(ctm::table).where(ctm::ctmno == get(smop::ctmno)));
            if (!known[ctm::ctmno].isEmpty() && get(smop::addresss).isEmpty())
                set(smop::addresss, smop::addresss.fit(known[ctm::addresss]));
        };
        // A code that is not on file is refused without a word, as the customer's picker is at hand.
        const auto known = [this] {
            // An empty code passes, since the customer is optional; any other must be on file.
            return get(smop::ctmno).isEmpty() || store.any(from(ctm::table).where(ctm::ctmno == get(smop::ctmno)));
        };
        // The key's own check is switched off by acceptsUnknown, so that `known` alone decides
        // whether the cursor may leave.
        return beside({key(smop::ctmno, "客戶代號", refer::customer)
                           .acceptsUnknown()
                           .skipped()
                           .onLeave(known)
                           .onChange(takeAddress),
                       lookedUp(ctm::ctmname, "客戶名稱", smop::ctmno).width(24),
                       field(smop::addresss, "送貨地址").width(40).skipped()});
    }
    return gap();
}

Item IssueForm::formButtons() {
    const auto hint = "部門:F5/領料明細:ALT+N/成品明細:ALT+G/加總:ALT+T/尾階:ALT+F";
    // Makes the action for a button that switches an option between 1 and 2: 1 becomes 2, and
    // anything else, such as an unset 0, becomes 1.
    const auto toggle = [this](const Column<int>& option) {
        // The option is captured by value, as the button keeps this action after `toggle` and its
        // argument are gone.
        return [this, option] {
            trade::requireEditing(*this);
            // The materials page has to be in front before the cursor is sent to a control by
            // name.
            showPage(0);
            set(option, get(option) == 1 ? 2 : 1);
            moveTo("explode");
        };
    };
    // The letters here share one space with those of productButtons, H, Q and W, and with the
    // toolbar, so a new button needs one that none of them uses.
    return beside({
        button("成品明細", [this] { showPage(1); }).hotKey('G'),
        // While scanning, Alt+N and Alt+H are the scanner's.
        button("領料明細", [this] { showPage(0); }).hotKey('N').enabledIf([this] { return !scanning; }),
        // Alt+L is the toolbar's, and so is every letter that is left; F5 leads there too.
        button("回部門", [this] { moveTo(smop::deptno); }).hotKey('5'),
        button("加總", toggle(smop::tottype)).hotKey('T'),
        button("尾階", toggle(smop::bomtype)).hotKey('F'),
        button(Icon::help, hint, [this, hint] { prompter.inform(hint); }),
        button("代採購", [this] { fromPurchaseOrders(); }).named("spoadd").hotKey('P').whileEditing(),
        button("代批號", [this] { fromLots(); })
            .named("smplotadd")
            .hotKey('L')
            .tip("提供整批批號之資料代入")
            .whileEditing()
            .needsForm("smplotadd"),
        terminalImportButton(*this, "chksmopin").hotKey('I'),
        button("轉入庫", [this] { convert(); }).named("convert").hotKey('V'),
        gap(),
    });
}

Item IssueForm::invoiceField() {
    // A double-click while only viewing is ignored without a message, whereas the button beside
    // the field refuses through requireEditing.
    const auto pick = [this] {
        if (!isEditing())
            return;
        // The invoices come from the linked export system and are handed to the picker as ready
        // rows, so an empty result is reported before a window opens.
        WorkTable invoices = trade::exportTradeRows(session, invoice::table);
        if (invoices.empty())
            throw Refusal(refusals::noData);
        invoices.sort({smop::invono});
        if (const auto chosen = ask("lookinvo", {.rows = invoices}); chosen && !chosen->key.isEmpty())
            set(smop::invono, chosen->key);
    };
    const bool shown = settings[setting::showExportInvoice];
    return beside({field(smop::invono, "INVOICE").skipped().shownIf(shown).onDoubleClick(pick),
                   button(Icon::importData, "按右鍵由客戶訂單抓取資料", [this] { materialsFromInvoice(); })
                       .named("copyinvoice")
                       .whileEditing()
                       .shownIf(shown)});
}

/// The lines of the export invoice named in the header, in place of the materials.
void IssueForm::materialsFromInvoice() {
    trade::requireEditing(*this);
    if (!items.empty() && !items[0][smpitemp::goodno].isEmpty() &&
        !prompter.confirm("此領料明細已有資料,是否刪除重新抓入"))
        return;
    // The invoice number from the header narrows the rows to that invoice's lines.
    WorkTable lines = trade::exportTradeRows(session, iitem::table, get(smop::invono));
    if (lines.empty())
        prompter.inform(refusals::invoiceWithoutLines);
    // Sorted so that the materials keep the order of the invoice when they are renumbered.
    lines.sort({smpitemp::line_no});
    lineGrid().discard();
    items.removeAll();
    // Goods and quantity are all that is taken over; the invoice's other columns do not reach the
    // issue.
    for (const Row& line : lines)
        items.append().set(smpitemp::goodno, line[smpitemp::goodno]).set(smpitemp::tradeqty, line[smpitemp::tradeqty]);
    lineGrid().renumber();
    lineGrid().select(0);
}

/// Turns the notebook to a page and puts the cursor in its grid.
void IssueForm::showPage(int page) {
    // Page 0 holds the materials and any other number the products. An empty grid has no first row
    // to go to, so the cursor moves to the grid as a whole.
    Grid& grid = page == 0 ? lineGrid() : productGrid();
    if (grid.size() > 0)
        grid.goTo(0, "goodno");
    else
        moveTo(grid);
}

// The base goes first because it sets up the new record, which the time is then written into.
// Where the number is not typed by hand the cursor skips it and starts at the date.
void IssueForm::onNew() {
    DocumentForm::onNew();
    set(smop::stime, now());
    if (!typesNumber())
        moveTo(smop::datadate);
}

bool IssueForm::storeRecord() {
    // The time of issue is when a new issue is stored.
    if (mode() == Mode::add || get(smop::stime).isEmpty())
        set(smop::stime, now());
    return DocumentForm::storeRecord();
}

trade::Document IssueForm::draft() {
    // The base gathers the header and materials; the products are copied in as extra lines so that
    // whatever works on the document sees both tables.
    trade::Document issue = DocumentForm::draft();
    issue.extraLines = {products.begin(), products.end()};
    return issue;
}

// The receipt is made from the stored issue by its key, so unsaved changes would be missed; hence
// the refusal during editing. Without a record there is nothing to convert and the button does
// nothing.
void IssueForm::convert() {
    if (isEditing())
        throw Refusal("於存檔後，才可以入庫單");
    if (!hasRecord())
        return;
    convertToReceipt(session, recordKey());
    // The conversion works on the database behind the form's back, so the record is read again to
    // show its result, such as a receipt number.
    reload();
}

void registerIssueForm(FormRegistry& forms) {
    forms.add<IssueForm>("smop");
}

} // namespace qnvex::stockdocs
