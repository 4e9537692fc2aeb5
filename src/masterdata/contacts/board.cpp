// The firm's to-do list and its bulletin board, which the reminder window shows at the start of the day.

#include "core/numbering/numbering.h"
#include "framework/forms.h"
#include "masterdata/contacts/contacts.h"
#include "masterdata/references.h"
#include "masterdata/shared/small_forms.h"
#include "schema/tables/sales.h"
#include "schema/tables/vz_pubmsg.h"
#include "schema/tables/wkmsg.h"
#include "schema/views.h"

#include <QTime>

namespace qnvex::masterdata {
namespace {

// The computer's clock on a 24-hour dial, always five characters: five past nine is 09:05 and
// three in the afternoon 15:00. The dates stored beside it come from session.today() instead.
QString now() {
    return QTime::currentTime().toString("hh:mm");
}

// The column tells which box is meant, and the caption is for the %1, as in 主旨無法為空白.
void refuseBlankSubject(const QString& subject, const Column<QString>& column, const QString& caption) {
    if (subject.isEmpty())
        throw blankBox({.column = column.name.toString(), .naming = "%1無法為空白"}, caption);
}

// An item passes through three steps: onNew presets it, beforeSave checks it and fills blank
// dates, and beforeWrite numbers it. The number is drawn by the system, which is why its box is
// disabled.
class TodoForm : public RecordForm {
public:
    explicit TodoForm(FormContext context)
        : RecordForm(std::move(context), {
                                             .caption = "待辦事項建立系統",
                                             .source = wkmsg::table,
                                             .key = wkmsg::tradeno,
                                             .searchForm = "wkmsgfmt",
                                             .browseForm = "seekwkmsg",
                                             .startWhenKeyIssued = wkmsg::wksub,
                                         }) {
        using namespace wkmsg;
        // Both salespersons' names are looked up in the same column, sales::salesname. The first
        // lookup is named tsalesname to keep it apart from the second.
        arrange(stack({
            rows({
                {mainKey(tradeno, "單    號", "seekwkmsg").enabledIf(false), field(tradedate, "建立日期"),
                 field(tradetime, "時間").width(6)},
                {field(wksub, "主    旨").wide()},
                {field(kindno, "類    別").phrases("待辦類別"),
                 dropDown(msgtype, "緊急程度", {{"一般", "一般"}, {"重要", "重要"}, {"緊急", "緊急"}})},
                {key(tsalesno, "交 辦 人", refer::salesperson),
                 lookedUp(sales::salesname, "姓名", tsalesno, sales::salesno).named("tsalesname"),
                 key(salesno, "負 責 人", refer::salesperson), lookedUp(sales::salesname, "姓名", salesno)},
                {field(pshipdate, "預定完成"), field(pshiptime, "時間").width(6)},
            }),
            field(wkmemo, "內    容").wide().lines(0),
            rows({
                {check(okmark, "已完成"), field(okdate, "完成日期"), field(oktime, "時間").width(6),
                 field(wkhour, "工時").decimals(2)},
                {field(okmemo, "完成說明").wide().lines(3)},
            }),
        }));
    }

private:
    // The preset urgency has to be one of the values that the drop-down offers.
    void onNew() override {
        set(wkmsg::tradedate, session.today());
        set(wkmsg::tradetime, now());
        set(wkmsg::msgtype, QString("一般"));
    }

    void beforeSave() override {
        RecordForm::beforeSave();
        refuseBlankSubject(get(wkmsg::wksub), wkmsg::wksub, "主旨");
        // A creation date that was cleared is filled again, because the item's number is taken for
        // that date.
        if (get(wkmsg::tradedate).isEmpty())
            set(wkmsg::tradedate, session.today());
        // The blank date alone decides, and the time is stamped along with it. An item ticked with
        // the time 10:00 but no date, saved at 15:20, gets today and 15:20; with a date entered,
        // both stay as typed.
        if (get(wkmsg::okmark) == 1 && get(wkmsg::okdate).isEmpty()) {
            set(wkmsg::okdate, session.today());
            set(wkmsg::oktime, now());
        }
    }

    // Only an added item takes a number. Changing the creation date later leaves the number as it
    // was.
    void beforeWrite() override {
        if (mode() == Mode::add)
            set(wkmsg::tradeno, Numbering(session, Numbered::todo).take(get(wkmsg::tradedate)));
    }
};

Picker todoPicker() {
    using namespace wkmsg;
    return {"待辦事項選擇視窗",
            views::wkmsg_sv,
            {field(tradeno, "單號"), field(tradedate, "日期"), field(wksub, "主旨").width(40),
             field(pshipdate, "預定完成"), check(okmark, "完成")}};
}

Prompt todoQuery() {
    return {"待辦事項查詢處理", key(wkmsg::tradeno, "單號", {wkmsg::tradeno, "seekwkmsg"}), [](Entry& at) {
                if (!keepStoredKey(at, wkmsg::tradeno))
                    at.session.prompter.stop("檔內無此待辦事項");
            }};
}

// Unlike a to-do item, a bulletin is numbered without regard to its date, by nextBulletinNumber.
// The number box is read-only and gets its value when an added bulletin is written.
class BulletinForm : public RecordForm {
public:
    explicit BulletinForm(FormContext context)
        : RecordForm(std::move(context), {
                                             .caption = "公佈欄資料建立系統",
                                             .source = views::pubmsg_v,
                                             .key = vz_pubmsg::pkno,
                                             .startWhenKeyIssued = vz_pubmsg::pubrem,
                                         }) {
        using namespace vz_pubmsg;
        arrange(stack({
            rows({
                {field(pkno, "序    號").readOnly(), field(pubdate, "公佈日期"), check(pubmark, "張貼中")},
                {field(pubrem, "標    題").wide()},
            }),
            field(pubmemo, "內    容").wide().lines(0),
        }));
    }

private:
    // A new bulletin counts as posted from today unless the user unticks it.
    void onNew() override {
        set(vz_pubmsg::pubdate, session.today());
        set(vz_pubmsg::pubmark, 1);
    }

    // The base's own work comes first, then the title is required, and a cleared date becomes
    // today.
    void beforeSave() override {
        RecordForm::beforeSave();
        refuseBlankSubject(get(vz_pubmsg::pubrem), vz_pubmsg::pubrem, "標題");
        if (get(vz_pubmsg::pubdate).isEmpty())
            set(vz_pubmsg::pubdate, session.today());
    }

    /// Nothing counts the messages, so a new one follows the highest number under the write lock.
    void beforeWrite() override {
        if (mode() == Mode::add)
            set(vz_pubmsg::pkno, nextBulletinNumber(store));
    }
};

} // namespace

// With 41 as the highest stored number this gives 42. Gaps below are not filled, but a deleted
// highest number is given again. Nothing is reserved: two calls with no write between them give
// the same number, so a caller must hold the write lock until its bulletin is stored.
int nextBulletinNumber(Store& store) {
    return int(highestStored(store, vz_pubmsg::table, vz_pubmsg::pkno).toInt()) + 1;
}

void registerBoard(FormRegistry& forms) {
    forms.add<TodoForm>("wkmsg");
    forms.add("seekwkmsg", todoPicker);
    forms.add("wkmsgfmt", todoQuery);
    forms.add<BulletinForm>("pubmsg");
}

} // namespace qnvex::masterdata
