/*
 * Shows the lists of due items one at a time and prints the one on screen. The constructor builds
 * a tile and a grid for each list; after that display() decides which grid is visible, which rows
 * it holds and where shown_ points. A tile goes through showList(), which checks the user's right
 * and fetches, while opening the window and the home tile call display() with no list. Printing
 * hands the kept rows and the list's number to phintform, which makePrintForm() builds. That
 * number also indexes the looks and rows and forms the names of grids and layouts.
 */
#include "app/forms.h"
#include "app/reminders/lists.h"
#include "framework/forms.h"
#include "schema/tables/checkout.h"
#include "schema/tables/ctm.h"
#include "schema/tables/ctmrec.h"
#include "schema/tables/goods.h"
#include "schema/tables/outp.h"
#include "schema/tables/pitem.h"
#include "schema/tables/sales.h"
#include "schema/tables/sitem.h"
#include "schema/tables/sup.h"
#include "schema/tables/vz_pubmsg.h"
#include "schema/tables/wkmsg.h"

namespace qnvex::app {
namespace {

// The picture goes on the list's tile and the columns into its grid; the name and the query stay
// in ReminderList.
struct ListLook {
    Icon picture;
    std::vector<Field> columns;
};

// The purchase and the sales deliveries share these columns, so a change here alters both lists;
// only the first two columns differ.
std::vector<Field> deliveryColumns(Field number, Field partner) {
    return {std::move(number).width(12),
            std::move(partner).width(16),
            field(pitem::goodno, "貨品代號").width(12),
            field(goods::goodname, "貨品名稱").width(16).wide(),
            field(pitem::shipdate, "預交期"),
            field(pitem::tradeqty, "數量").quantity().width(8),
            field(pitem::saleprice, "單價").price().width(9),
            field(reminder::money, "總價").amount().width(11),
            field(pitem::shipqty, "目前已交").quantity().width(8),
            field(reminder::outstanding, "目前未交").quantity().width(8)};
}

/// In the order of reminderLists().
std::vector<ListLook> listLooks() {
    // Entries are found by position, as number - 1: list 3 takes the third entry, the one with
    // Icon::money. A list added to or moved within reminderLists() needs the same change here.
    return {
        {Icon::cart, deliveryColumns(field(pitem::pono, "採購單號"), field(sup::supname, "廠商名稱"))},
        {Icon::truck, deliveryColumns(field(sitem::salcno, "訂單單號"), field(ctm::ctmname, "客戶名稱"))},
        {Icon::money,
         {field(outp::tradeno, "銷貨單號"), field(outp::tradedate, "銷貨日期"), field(outp::ctmno, "客戶代號"),
          field(ctm::ctmname, "客戶名稱").width(20).wide(), field(outp::paymdate, "預收款日"),
          field(outp::tamount, "銷貨總額").amount(), field(reminder::received, "目前已收").amount().width(14),
          field(reminder::outstanding, "目前未收").amount().width(14)}},
        {Icon::book,
         {field(checkout::checkno, "票據號碼"), field(checkout::cashdate, "兌現日期"),
          field(checkout::amount, "票面金額").amount(), field(checkout::supno, "廠商代號"),
          field(sup::supname, "廠商名稱").width(20).wide(), field(checkout::datadate, "開票日期"),
          field(checkout::chksname, "支票抬頭").width(20), field(checkout::pcashdate, "預估兌現日")}},
        {Icon::boxes,
         {field(goods::goodno, "貨品代號"), field(goods::goodname, "貨品名稱").width(20).wide(),
          field(goods::unit, "單位"), field(goods::quantity, "目前庫存").quantity(),
          field(goods::safeqty, "安全庫存").quantity(), field(reminder::outstanding, "低於安全數").quantity().width(13),
          field(goods::stocks, "存放位置")}},
        {Icon::people,
         {field(ctmrec::nextdate, "下次聯絡"), field(ctmrec::ctmno, "客戶代號"),
          field(ctm::ctmname, "客戶名稱").width(20).wide(), field(ctmrec::mcontact, "聯絡人"),
          field(ctmrec::mtel, "電話"), field(ctmrec::lastdate, "最近洽談"), field(sales::salesname, "業務")}},
        {Icon::edit,
         {field(wkmsg::tradeno, "單號"), field(wkmsg::tradedate, "建立日期"),
          field(wkmsg::msgtype, "緊急程度").width(8), field(wkmsg::wksub, "主旨").width(30).wide(),
          field(sales::salesname, "負責人"), field(wkmsg::pshipdate, "預定完成"),
          field(wkmsg::pshiptime, "時間").width(6)}},
        {Icon::document,
         {field(vz_pubmsg::pubdate, "公佈日期"), field(vz_pubmsg::pubrem, "標題").width(24),
          field(vz_pubmsg::pubmemo, "內容").width(30).wide()}},
    };
}

// List 3 gives showgrid3. The constructor, showList() and display() reach the same grid through
// this name.
QString gridName(const ReminderList& list) {
    return QString("showgrid%1").arg(list.number);
}

class ReminderWindow : public Form {
public:
    explicit ReminderWindow(FormContext context) : Form(std::move(context), "qnvex提醒視窗") {
        const std::vector<ListLook> looks = listLooks();
        Items tiles, grids;
        for (const ReminderList& list : reminderLists()) {
            const ListLook& look = looks[list.number - 1];
            // The lambda refers to the list itself, not to a copy, so the storage behind
            // reminderLists() must outlive the window.
            tiles.push_back(tile(list.name, look.picture, [this, &list] { showList(list); })
                                .hotKey(char('0' + list.number))
                                .asStop());
            // The table takes its shape from the query and is not fetched, so building the window
            // reads no due rows.
            WorkTable& rows = rows_[list.number - 1] = WorkTable(list.due(session).shape());
            grids.push_back(grid(rows, {.columns = look.columns, .name = gridName(list), .use = GridSpec::Use::list}));
        }
        const Items commands{tile("首頁", Icon::undo, [this] { display(nullptr, {}); }).hotKey('H'),
                             tile("列印", Icon::print, [this] { print(); }).hotKey('P'),
                             tile("離開", Icon::close, [this] { cancel(); }).hotKey('C')};
        // The lists in two rows, so that the window fits a small screen however many there are.
        const int perRow = int(tiles.size() + 1) / 2;
        // With eight lists perRow is (8 + 1) / 2 = 4; with seven it is 4 as well, which leaves
        // three tiles for the second row.
        arrange(stack({beside({flow(perRow, tiles), gap(), beside(commands)}),
                       label("點選上方項目,即列出已到期及將到期的資料"), stack(grids)}));
        setMinimumSize(1240, 560);
    }

private:
    void opened() override { display(nullptr, {}); }

    void showList(const ReminderList& list) {
        // The refusal comes before anything changes, so the list shown so far stays on screen.
        if (!list.isAllowed(session))
            throw Refusal("權限不足,無法查詢", BoxKind::stop);
        // The fetch is finished before display() starts; if it throws, shown_ and the grids keep
        // their former state.
        display(&list, store.fetch(list.due(session)));
        Grid::of(*this, gridName(list)).select(0);
        moveTo(gridName(list));
    }

    // With null no list matches, so every grid is hidden and emptied. The match is by address,
    // which means reminderLists() has to return the same elements on every call.
    void display(const ReminderList* shown, WorkTable rows) {
        // The focus goes to a tile first, before the grid that may hold it is hidden.
        moveTo(shown ? shown->name : reminderLists().front().name);
        shown_ = shown;
        for (const ReminderList& list : reminderLists()) {
            control(gridName(list))->forcedShown = &list == shown;
            rows_[list.number - 1] = &list == shown ? rows : WorkTable(list.due(session).shape());
        }
    }

    void print() {
        if (!shown_)
            throw Refusal(" 請選擇選單中的功能,方可做列印的動作");
        ask("phintform", {.rows = rows_[shown_->number - 1], .options = {{"list", shown_->number}}});
    }

    // Sized for all lists before the constructor's body runs. Later code replaces elements and
    // never resizes, so references to them stay valid.
    std::vector<WorkTable> rows_ = std::vector<WorkTable>(reminderLists().size());
    const ReminderList* shown_ = nullptr;
};

/// Prints the rows that the window shows, not what is due by now.
std::unique_ptr<Form> makePrintForm(FormContext context) {
    // A number outside the lists moves to the nearest one: 0 becomes 1, and with eight lists 12
    // becomes 8. The bounds hold only while there is at least one list.
    const int number = std::clamp(context.arguments.option("list").to<int>(), 1, int(reminderLists().size()));
    const ReminderList& list = reminderLists()[number - 1];
    // Opened without rows, the form prints an empty table in the list's shape.
    const WorkTable shown = context.arguments.rows.value_or(WorkTable(list.due(context.session).shape()));
    // The lambda holds its own copy of the rows and ignores both arguments, so neither the session
    // nor the criteria change the report.
    const auto run = [shown](Session&, const Criteria&) { return Report{.rows = shown}; };
    return ReportKind{
        .caption = "提醒精靈列印",
        .criteria = field(textColumn("listname", 10), "列印狀態").initially(list.name).readOnly(),
        .layout = [number](Session&, const Criteria&) { return QString("rphintform%1").arg(number); },
        .run = run,
        .printsEmpty = true,
    }
        .make(std::move(context));
}

} // namespace

void registerReminders(FormRegistry& forms) {
    forms.add<ReminderWindow>("hintform");
    forms.addFactory("phintform", makePrintForm);
}

} // namespace qnvex::app
