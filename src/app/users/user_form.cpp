// The people who may log in, each with a row of rights for every function of the menu.

#include "app/forms.h"
#include "app/menu/menu.h"
#include "app/refusals.h"
#include "app/users/flows.h"
#include "app/users/password_entry.h"
#include "app/users/rights_rows.h"
#include "core/session/waiting.h"
#include "framework/forms.h"
#include "masterdata/references.h"
#include "schema/tables/mach.h"
#include "schema/tables/usermark.h"
#include "schema/views.h"

namespace qnvex::app {
namespace {

// The list's size before each push is the flow's index, so 啟動前台 gets 0 and 進貨資料流程 gets 2. Users
// store that number, so reordering flows would give them a different flow.
Options flowOptions(Session&) {
    Options list;
    for (const auto& flow : flows)
        list.push_back({QString::number(list.size()), flow.caption});
    return list;
}

// Only the flags can be edited; number, name and remark are read-only.
std::vector<Field> rightsColumns() {
    std::vector<Field> columns{field(useritem::funno, "代 號").readOnly(),
                               field(useritem::funname, "功 能 名 稱").readOnly()};
    for (const auto& [flag, caption] : rightFlags) {
        Field box = check(flag, caption);
        // The box of ok0 alone carries the handler, so a click on another flag changes just that
        // flag.
        const bool leads = flag.name == useritem::ok0.name;
        columns.push_back(leads ? std::move(box).onChange([](Entry& at) { followOpenRight(at.row); }) : box);
    }
    columns.push_back(field(useritem::rem, "特  別  說  明").readOnly().wide());
    return columns;
}

class UserForm : public RecordForm {
public:
    explicit UserForm(FormContext context)
        : RecordForm(std::move(context), {.caption = "系統權限設定",
                                          .source = views::usermark_v,
                                          .key = usermark::logno,
                                          .searchForm = "usermarksfmt",
                                          .printForm = "pusermark"}) {
        // The administrator's password belongs to no user's record, so its button works while
        // browsing too, given the right to edit.
        extraActions = {
            button("複製", [this] { copyRights(); }).named("copybtn").hotKey('Q').icon(Icon::copy),
            button("管理員密碼", [this] { ask("adminpass"); })
                .hotKey('W')
                .icon(Icon::settings)
                .needs(Right::edit)
                .whileBrowsing(),
        };
        arrange(stack({
            particulars(),
            permissions(),
            grid(rights_, {.columns = rightsColumns(), .use = GridSpec::Use::cells, .shownLines = 11}),
        }));
        control("showbtn")->forcedShown = false;
    }

private:
    // The member list is looked up through the data group's code and is not a field of the user.
    static Item particulars() {
        return rows({
            {mainKey(usermark::logno, "使用識別碼", "seekuser"), field(usermark::logname, "名稱"),
             passwordField("使用者密碼"), field(usermark::deptno, "部門")},
            {field(usermark::tel, "連絡電話"), field(usermark::address, "地址").width(20),
             combo(usermark::salesno, "人員代號", refer::salespeople),
             combo(usermark::flono, "預設流程", flowOptions).width(10)},
            {key(usermark::dtgno, "資料群組代號", refer::dataGroup),
             lookedUp(in("dtg", textColumn("dtglist", 630)), "子群組明細", usermark::dtgno).width(20),
             key(usermark::machno, "機台編號", {mach::machno, "seekmach"})},
            {field(usermark::rem, "備註").wide()},
        });
    }

    // The reminder button passes the address of the current row, so the sub-window changes
    // hintright in this very record.
    static Item permissions() {
        return beside({
            framed("一般權限",
                   rows({
                       {check(usermark::costmark, "顯示成本"), check(usermark::lmmark, "報價最低價限制")},
                       {check(usermark::dtgmark, "更改群組"),
                        beside({check(usermark::hintmark, "提醒精靈"),
                                button(Icon::more, "提醒精靈權限設定",
                                       [](Entry& at) { at.form.ask("gethintright", {.record = &at.row}); })})},
                   })),
            framed("前台精靈設定",
                   flow(3, {check(usermark::posmark, "啟動結帳"), check(usermark::pricemark, "單價修改"),
                            check(usermark::backmark, "退貨刷卡+密碼"), check(usermark::paymark, "結帳刷卡"),
                            check(usermark::monmark, "錢櫃刷卡")})),
            framed("日期修改權限",
                   flow(2, {check(usermark::yearmk, "年不可修改"), check(usermark::monthmk, "月不可修改"),
                            check(usermark::daymk, "日不可修改")})),
        });
    }

    // An empty entry makes storedPassword() keep what is stored, so the box has to be cleared for
    // each record shown.
    void onShown() override { set(passwordEntry, ""); }

    // With no rows yet, each function is added with every right ticked. The result is ignored, as
    // there are no earlier rights to warn about.
    void onNew() override {
        const Waiting waiting(prompter, "功能表整理中,請稍待!");
        alignWithFunctions(rights_, menuitem());
    }

    // The menu may have changed since the rows were saved. Functions new to the user arrive with
    // every right ticked, hence the request to go over the rights again.
    void beforeEdit() override {
        const Waiting waiting(prompter, "項目檢核中,請稍待!");
        if (alignWithFunctions(rights_, menuitem()))
            prompter.inform("檢核項目有更新,請再定義權限");
        else
            prompter.progress("檢核項目完成");
    }

    void beforeSave() override {
        const Waiting waiting(prompter, "密碼設定檢核中,請稍待!");
        set(usermark::logid, storedPassword(get(passwordEntry), get(usermark::logid)));
        // The grid edits single flags, while the login reads the string; without this step edited
        // flags would not reach it.
        for (Row& row : rights_)
            row.set(useritem::usright, rightsString(row));
        prompter.progress("檢核完成,存檔中!");
    }

    // The search prompt lets unknown codes through, so they are checked here. An absent code is
    // passed on unchanged; an unknown one brings a message and a code from usermark_v instead.
    std::optional<QString> search() override {
        const auto code = RecordForm::search();
        if (!code || store.any(from(usermark::table).where(usermark::logno == *code)))
            return code;
        prompter.inform(refusals::nothingFound);
        return store.value(usermark::logno, from(views::usermark_v));
    }

    // Replaces both sets of rows by those of the chosen user; the record's own boxes, such as cost
    // and reminders, stay as they are. Both refusals come before any row is removed.
    void copyRights() {
        if (!isEditing())
            throw Refusal("查詢模式下不可使用此功能");
        const auto model = ask("usermarkcopy");
        if (!model || model->key.isEmpty())
            throw Refusal("請選擇已建立的使用者識別碼複製");
        for (Cursor* rows : {&rights_, &secondRights_}) {
            const TableDef& table = rows->table();
            // in() places useritem's column in the table of the current cursor, so one loop serves
            // both tables.
            const Query theirs = from(table).where(in(table.name, useritem::logno) == model->key);
            rows->removeAll();
            for (const Row& row : store.fetch(theirs.orderBy({in(table.name, useritem::funno)})))
                rows->append(row);
        }
    }

    // Bound before the constructor's body runs, which hands these rows to the grid.
    Cursor& rights_ = addLines(views::useritem_v, {}, {usermark::logid});
    Cursor& secondRights_ = addLines(views::useritem2_v, {}, {usermark::logid});
};

} // namespace

void registerUserForm(FormRegistry& forms) {
    forms.add<UserForm>("usermark");
}

} // namespace qnvex::app
