/*
 * Shows a menu of service actions, each started by its button or by typing its key. Buttons and
 * runChosen() work from one list of keys, captions and actions, which is built once. Actions ask
 * through askFor(), which throws when a dialog is cancelled, so a setting stays as it was unless
 * all its answers are given. Changes to settings end in save(), which stores them before it
 * reports success. With user rights on, the administrator's password is asked for as the form
 * opens.
 */
#include "app/forms.h"
#include "app/maintenance/console/typed_commands.h"
#include "core/session/waiting.h"
#include "core/settings/links.h"
#include "core/settings/output.h"
#include "core/settings/server.h"
#include "core/settings/system.h"
#include "core/settings/variables.h"
#include "core/users/login.h"
#include "core/users/password.h"
#include "framework/forms.h"
#include "platform/store/odbc/odbc_connection.h"
#include "platform/values/big5.h"

namespace qnvex::app {
namespace {

constexpr auto choice = textColumn("choice", 1);
constexpr auto clockLine = textColumn("clockline", 60);

Column<QString> entered(int width) {
    return textColumn("entered", width);
}

/// The key of the kept mail passwords is neither to be seen nor to be changed.
const SettingDef* findVariable(const QString& name) {
    if (name.toLower() == setting::mailPasswordKey.variable)
        return nullptr;
    // Only the typed name and not the registry's is lowered, so a variable can be found only if
    // the registry has it in lower case. Settings without a variable name are passed over.
    for (const SettingInfo& setting : settingsRegistry())
        if (setting.definition.variable && name.toLower() == setting.definition.variable)
            return &setting.definition;
    return nullptr;
}

/// The service tool that changes any setting without its form. Each change is saved at once.
class Console : public Form {
public:
    // items_ is filled by its own initialiser, after the Form base is built and before this body
    // runs. That is why menu() can already use words() and the session, and why the buttons can be
    // made from the list here.
    explicit Console(FormContext context) : Form(std::move(context), {}) {
        setWindowTitle(words("參數設定管理系統", "Parameter settings management system"));
        Items buttons;
        for (const MenuItem& item : items_)
            buttons.push_back(button(item.key + ". " + item.text, item.action));
        arrange(stack({
            flow(3, buttons),
            beside({field(choice, words("功能選擇<0->K>:", "function select<0->K>:")).initially("0"),
                    okButton([this] { runChosen(); }, words("確定", "OK")), gap()}),
            computed(clockLine, {}, [this](Entry&) { return clock(); }),
        }));
    }

private:
    struct MenuItem {
        QString key;
        QString text;
        std::function<void()> action;
    };

    QString words(const QString& chinese, const QString& english) const { return session.inLanguage(chinese, english); }

    QString clock() const {
        const QDateTime now = QDateTime::currentDateTime();
        return words("系統日期:", "System date:") + now.toString("yyyyMMdd") + words("   時間:", "   time:") +
               now.toString("HH:mm:ss");
    }

    std::vector<MenuItem> menu() {
        std::vector<MenuItem> items;
        // Each digit is a settings string. String 0 gets the key A, because the key 0 is the one
        // that quits. The first caption has no digit and the others do: string 3 reads "set
        // param3".
        for (const char string : std::string_view("1234567890"))
            items.push_back({string == '0' ? "A" : QString(string),
                             words("設定參數", "set param") + (string == '1' ? QString() : QString(string)),
                             [this, string] { editMark(string); }});
        items.insert(items.end(), {
                                      {"B", words("設定變數", "set var"), [this] { editVariable(); }},
                                      {"C", words("執行指令", "run command"), [this] { runCommands(); }},
                                      {"D", words("管理端設定", "Manage set"), [] {}},
                                      {"E", words("工作站端設定", "clinet set"), [] {}},
                                      {"G", words("暫存路徑", "temp path"), [this] { editTemporaryFolder(); }},
                                      {"J", words("Sql通道測試", "Sql conn test"), [this] { testServer(); }},
                                      {"K", words("選擇頁數", "Select page"), [this] { turnOnPageRange(); }},
                                      {"0", words("結束作業", "quit"), [this] { finish(); }},
                                  });
        return items;
    }

    /// Whoever can put the marker file into the folder gets here, without a login.
    void opened() override {
        // A wrong password and a cancelled question both throw, so either one closes the form.
        if (settings[setting::userRights] && !attempt([this] { checkAdministrator(); }))
            cancel();
    }

    void runChosen() {
        // The box goes back to 0 before the action runs, so confirming again without typing quits.
        // Capitals are made of the key, so k finds K, and a key that no item has does nothing.
        const QString key = get(choice).toUpper();
        set(choice, "0");
        moveTo(choice);
        if (const auto item = std::ranges::find(items_, key, &MenuItem::key); item != items_.end())
            item->action();
    }

    /// Cancelling gives the whole item up.
    Row askFor(std::vector<Items> lines) {
        const auto dialog = Prompt{windowTitle(), rows(std::move(lines))}.make(childContext("zrtoolentry"));
        // Throwing leaves the whole action, however many questions were answered before, so
        // callers need not test for a cancelled dialog.
        if (!dialog->exec())
            throw Refusal();
        return dialog->entries();
    }
    QString askText(Field box) { return askFor({{std::move(box)}}).at(0).toText().trimmed(); }

    void save(const QString& done, const QString& caption) {
        settings.save();
        prompter.show({BoxKind::information, done, caption});
    }
    void save(const QString& done) { save(done, words("訊息視窗", "Message window")); }

    void checkAdministrator() {
        const QString typed = askText(field(entered(passwordWidth), words("管理員密碼:", "SA password:")).secret());
        if (!isAdministratorPassword(session, typed))
            throw Refusal(words("密碼不符", "Wrong password"), BoxKind::stop);
    }

    // Asks for the position first and then for the mark to put there, with the present one filled
    // in. Nothing is set until both are answered.
    void editMark(char string) {
        const QString prompt = words("輸入參數<1-400>:", "Input parameters<1-400>:");
        const int position =
            askText(field(numberColumn("position", 3, 0), prompt).between(1, 400).initially(1)).toInt();
        const QString present = settings.getNmark(QString(string), position, 1);
        const QString mark = askText(field(entered(1), words("改為:", "Replaced:")).initially(present));
        settings.setMark({string, position, 1}, mark);
        save("參數設定完成", "訊息視窗");
    }

    void editVariable() {
        const QString name = askText(field(textColumn("variable", 30), words("輸入變數名稱:", "Enter variable name:")));
        // A blank name closes the form, while cancelling the question gives up this item alone.
        if (name.isEmpty())
            return finish();
        const SettingDef* variable = findVariable(name);
        if (!variable)
            throw Refusal(words("沒有此變數: ", "No such variable: ") + name);
        const QString prompt = name + words("改為:", "Replaced:");
        // The names are compared as text, not as pointers. The password has a path of its own,
        // because edit() would put the present value into the box and store what is typed just as
        // it stands.
        if (variable->variable == std::string_view(setting::administratorPassword.variable))
            setAdministratorPassword(settings, askText(field(entered(passwordWidth), prompt).secret()));
        else
            edit(*variable, prompt);
        save(words("變數設定完成", "Completion variable set"));
    }

    void edit(const SettingDef& variable, const QString& prompt) {
        // The box follows the type of the present value: a number gets a number box 12 wide, and
        // anything else is edited as text. A text box takes at least 40 columns, or as many as the
        // present value fills: a value 55 wide gets 55 and is not cut, though the field shows only
        // 30 at a time.
        const Value present = settings.value(variable);
        const ColumnDef like = present.is<Decimal>() ? ColumnDef(numberColumn("entered", 12, 0))
                                                     : entered(std::max(40, big5::width(present.toText())));
        settings.set(variable, askFor({{field(like, prompt).width(30).initially(present)}}).at(0));
    }

    void runCommands() {
        // One object serves the whole loop, which is what lets variables last from line to line;
        // they are gone when the loop is left. A blank line or a cancelled question goes back to
        // the menu, while a backup that ends the program closes the form.
        TypedCommands commands(session);
        while (!commands.endsProgram()) {
            const QString line = askText(field(entered(250), words("指令:", "Command:")).width(70));
            if (line.isEmpty())
                return;
            // A line that fails must not end the loop, or the variables of the earlier lines would
            // be lost with it.
            attempt([&] { commands.run(line); });
        }
        finish();
    }

    void editTemporaryFolder() {
        edit(setting::temporaryFolder, words("暫存檔案路徑改為:", "Temp file path to:"));
        save(words("暫存檔路徑設定完成", "Temp file path set complete"));
    }

    void testServer() {
        const auto box = [](Name name, const char* caption) { return field(textColumn(name, 40), caption).width(15); };
        const Row typed =
            askFor({{box("server", "Server:"), box("dbc", "Dbc:").initially(settings[setting::serverDatabase])},
                    {box("uid", "Uid:"), box("pwd", "Pwd:").secret()}});
        const auto text = [&](Name name) { return typed.value(name).toText().trimmed(); };
        if (text("server").isEmpty())
            return finish();
        // Making the connection is the whole test, and it is dropped again at the end of the
        // block. The waiting notice goes with it, before either result is shown. A store failure
        // gives the same refusal whatever its cause.
        try {
            const Waiting waiting(prompter,
                                  words("連結登入SQL SERVER 中...........", "Connect SQL SERVER............"));
            const OdbcConnection connection(
                {text("server"), text("dbc"), text("uid"), text("pwd"), settings[setting::serverDriver]});
        } catch (const StoreError&) {
            throw Refusal(words("通道無法建立,測試失敗", "connection can not be established,Test fails"));
        }
        prompter.inform(words("通道測試成功", "Connection test is successful"));
    }

    // Only turns the question on: choosing the item again does not turn it off.
    void turnOnPageRange() {
        settings.set(setting::askPageRange, true);
        save(words("頁數選擇設定完成", "Pages to select settings to complete"));
    }

    const std::vector<MenuItem> items_ = menu();
};

} // namespace

void registerConsole(FormRegistry& forms) {
    forms.add<Console>("zrtool");
    forms.keepOnWorkstation("zrtool");
}

} // namespace qnvex::app
