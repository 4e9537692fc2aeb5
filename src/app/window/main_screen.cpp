// The everyday forms as large buttons, in the order of the trade.

#include "app/forms.h"
#include "app/menu/menu.h"
#include "app/users/flows.h"
#include "framework/forms.h"
#include "schema/tables/usermark.h"

namespace qnvex::app {
namespace {

// Builds the grid of large tiles that stands behind the forms, one line for each stage of the
// table below. The constructor turns each shortcut into a command through tileFor, and arrange
// lays the lines out. A tile works out its form's name afresh when it is pressed and when its
// enabling is tested, so both go by the settings of that moment. On opening, the user's stored
// flow number picks the tile that the cursor starts on.
struct Shortcut {
    const char* caption;
    const char* form;
    Icon picture;
};

// clang-format off
const std::pair<const char*, std::vector<Shortcut>> stages[] = {
    {"基本", {{"客戶資料", "ctm", Icon::people}, {"廠商資料", "sup", Icon::truck}, {"貨品資料", "goods", Icon::boxes},
              {"潛在客戶", "ctmp", Icon::search}, {"提醒事項", "hintform", Icon::calendar}}},
    {"進貨", {{"廠商詢價", "squot", Icon::search}, {"請購單", "prepo", Icon::edit}, {"採購單", "po", Icon::cart},
              {"進貨單", "input", Icon::importData}, {"進貨退出", "inpback", Icon::undo}}},
    {"銷貨", {{"報價單", "quot", Icon::document}, {"客戶訂單", "salc", Icon::cart}, {"銷貨單", "output", Icon::truck},
              {"銷貨退回", "outpback", Icon::undo}, {"發票列印", "outptax", Icon::print}}},
    {"庫存", {{"調撥單", "tran", Icon::exchange}, {"領料出庫", "smop", Icon::subtract}, {"入庫單", "instock", Icon::add},
              {"盤點單", "chkstock", Icon::barcode}, {"庫存明細", "pgqty", Icon::list}}},
    {"應收", {{"客戶對帳單", "pctmde", Icon::document}, {"應收沖帳", "cashin", Icon::money},
              {"應收票據", "checkin", Icon::book}, {"帳齡分析", "poutday", Icon::calendar},
              {"銷貨毛利", "pprofit", Icon::chart}}},
    {"應付", {{"廠商對帳單", "psupde", Icon::document}, {"應付沖帳", "cashout", Icon::money},
              {"應付票據", "checkout", Icon::book}, {"成本計算", "ckcost", Icon::calculator},
              {"成本月結", "monthp", Icon::ok}}},
};
// clang-format on

class MainScreen : public Form {
public:
    explicit MainScreen(FormContext context) : Form(std::move(context), "主畫面") {
        std::vector<Items> lines;
        for (const auto& [stage, shortcuts] : stages) {
            Items& line = lines.emplace_back(Items{label(stage)});
            for (const Shortcut& shortcut : shortcuts) {
                Command command = tileFor(shortcut);
                // This compares addresses, so the loop must go over references: a copy would never
                // equal the front element.
                command.isStop = &shortcut == &shortcuts.front(); // Up and Down go from stage to stage
                line.push_back(command);
            }
        }
        arrange(rows(lines));
    }

private:
    Command tileFor(const Shortcut& shortcut) {
        const auto form = [this, name = shortcut.form] { return formVariant(settings, name); };
        // The reminders are asked as a dialog, while other forms go through the registry's
        // openFunction.
        const auto open = [this, form] { form() == "hintform" ? void(ask(form())) : void(forms.openFunction(form())); };
        // The tile is named by the table's plain name, not the variant. The registry is asked
        // whether it has the form before the rights are read.
        return tile(shortcut.caption, shortcut.picture, open).named(shortcut.form).enabledIf([this, form] {
            return forms.has(form()) && forms.rightsOf(form()).allows(Right::open);
        });
    }

    /// The cursor starts where the user's own work does.
    void opened() override {
        bool hasFlow = false;
        // The flag is needed because a failed conversion also gives 0, which is a valid index into
        // flows.
        const uint flow =
            store.value(usermark::flono, from(usermark::table).where(usermark::logno == session.user.code))
                .toUInt(&hasFlow);
        if (hasFlow && flow < std::size(flows))
            moveTo(flows[flow].firstForm);
    }

    void escape() override {}
};

} // namespace

// MainWindow makes the screen by this same name, so the two must change together.
void registerMainScreen(FormRegistry& forms) {
    forms.add<MainScreen>("fmenuv5");
}

} // namespace qnvex::app
