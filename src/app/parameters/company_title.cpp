/*
 * Offers the company's names, addresses and contact details in one dialog and saves them as
 * settings. A single table drives both directions: the constructor makes a box from each line and
 * fills it from the session, and accepting reads the same lines back into the settings.
 */
#include "app/forms.h"
#include "app/parameters/setting_entries.h"
#include "app/refusals.h"
#include "core/settings/variables.h"
#include "framework/forms.h"

namespace qnvex::app {
namespace {

struct TitleLine {
    const char* caption;
    const Setting<QString>& setting;
    int width;

    // Built anew on each call, yet with the same name each time, so `accept` finds the entry that
    // the constructor's box filled.
    Column<QString> column() const { return textColumn(setting.variable + 1, width); } // "_" would hide it
};

// The order here is the order of the boxes on the form.
constexpr TitleLine titleLines[] = {
    {"公司名稱", setting::companyTitle, 60},   {"公司地址", setting::companyAddress, 70},
    {"英文名稱", setting::englishTitle, 70},   {"英文地址", setting::englishAddress1, 70},
    {"", setting::englishAddress2, 70},        {"公司電話", setting::companyTelephone, 30},
    {"傳真", setting::companyFax, 30},         {"電子信箱", setting::companyMail, 70},
    {"公司網址", setting::companyWebSite, 70},
};

class CompanyTitleForm : public Dialog {
public:
    explicit CompanyTitleForm(FormContext context) : Dialog(std::move(context), "公司抬頭設定") {
        Items boxes;
        for (const TitleLine& line : titleLines)
            boxes.push_back(field(line.column(), line.caption).width(line.width).initially(settings[line.setting]));
        arrange(flow(1, boxes));
        control("okbtn")->setCaption("確  定");
        control("cancelbtn")->setCaption("放  棄");
    }

private:
    void accept() override {
        // Writes the whole table, changed or not. The message and the closing follow only if this
        // returns, so an exception leaves the dialog open.
        saveSettings(session, [this](Settings& changed) {
            for (const TitleLine& line : titleLines)
                changed.set(line.setting, get(line.column()));
        });
        prompter.inform(refusals::updated);
        finish();
    }
};

} // namespace

void registerCompanyTitle(FormRegistry& forms) {
    forms.add<CompanyTitleForm>("settitle");
}

} // namespace qnvex::app
