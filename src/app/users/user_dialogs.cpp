/*
 * Supplies the windows around the user form: pickers for a user, the search prompt, the printed
 * list of rights and the boxes for reminder rights. Those boxes write straight into the opener's
 * record, one character to a list, and leave the saving to the opener.
 */
#include "app/forms.h"
#include "app/reminders/lists.h"
#include "app/users/rights_rows.h"
#include "framework/forms.h"
#include "schema/tables/usermark.h"
#include "schema/views.h"

namespace qnvex::app {
namespace {

Picker userPicker(const QString& caption) {
    return {caption, views::usermark_sv, {field(usermark::logno, "識別碼"), field(usermark::logname, "名稱")}};
}

// An unknown code passes this prompt; UserForm::search() looks up whether it exists.
Prompt userQuery() {
    return {"使用者查詢視窗", key(usermark::logno, "使用識別碼", {usermark::logno, "seekuser"}).acceptsUnknown()};
}

Report rightsOfUser(Session& session, const Criteria& criteria) {
    // Named one by one, so that no export carries the password's digest.
    std::vector<Selected> columns{useritem::logno, usermark::logname, useritem::funno, useritem::funname,
                                  useritem::rem};
    for (const auto& [flag, caption] : rightFlags)
        columns.push_back(flag);
    return {.rows = session.store.fetch(from(useritem::table)
                                            .join(usermark::table, usermark::logno == useritem::logno)
                                            .select(columns)
                                            .where(useritem::logno == criteria.key)
                                            .orderBy({useritem::funno}))};
}

ReportKind userPrint() {
    return {.caption = "使用者權限列印",
            .criteria = openingKey(usermark::logno, "使用識別碼"),
            .layout = "rpusermark",
            .run = rightsOfUser};
}

/// A box for each character of the caller's `hintright`.
class ReminderRightsForm : public SubWindowForm {
public:
    explicit ReminderRightsForm(FormContext context) : SubWindowForm(std::move(context), "提醒精靈權限設定") {
        // The field has no box of its own; marks() reads it and the boxes write it.
        hold(usermark::hintright);
        Items boxes;
        for (const ReminderList& list : reminderLists()) {
            const int position = list.number - 1;
            const auto allowed = logicalColumn(QString("list%1").arg(list.number));
            // A change rewrites one character and keeps the rest: with list 3 unticked, 11111111
            // becomes 11011111.
            const auto store = [this, position, allowed] {
                set(usermark::hintright, marks().replace(position, 1, get(allowed) ? u'1' : u'0'));
            };
            boxes.push_back(check(allowed, list.name).initially(marks()[position] != u'0').onChange(store));
        }
        arrange(framed("可查詢的提醒項目", flow(3, boxes)));
    }

private:
    // Padding with 1 makes a missing character mean allowed, so an empty field starts with the
    // boxes ticked. Only an explicit 0 unticks one.
    QString marks() { return get(usermark::hintright).leftJustified(usermark::hintright.width, u'1'); }
};

} // namespace

void registerUserDialogs(FormRegistry& forms) {
    forms.add("seekuser", [] { return userPicker("密碼設定選擇視窗"); });
    forms.add("usermarkcopy", [] { return userPicker("複製權限: 請選擇使用者"); });
    forms.add("usermarksfmt", userQuery);
    forms.add("pusermark", userPrint);
    forms.add<ReminderRightsForm>("gethintright");
}

} // namespace qnvex::app
