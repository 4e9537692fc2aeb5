// The parameter forms, made from the rows of the settings registry.

#include "app/forms.h"
#include "app/parameters/colour_sample.h"
#include "app/parameters/counters.h"
#include "app/parameters/packing.h"
#include "app/parameters/setting_entries.h"
#include "framework/forms.h"
#include "platform/values/big5.h"

#include <QLabel>
#include <QTabBar>
#include <QTabWidget>

namespace qnvex::app {
namespace {

using Look = SettingInfo::Control;
using Pages = std::vector<const SettingPage*>;

/// Options that take more room than `widest` Latin characters side by side go into a drop-down list.
Field choiceField(const ColumnDef& column, const SettingInfo& setting, int widest) {
    constexpr int buttonWidth = 4;
    QStringList captions;
    Options list;
    for (const char* caption : setting.options) {
        list.push_back({int(captions.size()), caption});
        captions << caption;
    }
    const bool fits = big5::width(captions.join(QString())) + buttonWidth * captions.size() <= widest;
    return fits ? options(column, setting.caption, captions, 0) : dropDown(column, setting.caption, list);
}

Field settingField(const ColumnDef& column, const SettingInfo& setting, bool inTable) {
    if (setting.control == Look::choice)
        return choiceField(column, setting, inTable ? 64 : 40);
    if (setting.control == Look::check)
        return check(column, *setting.note ? setting.note : setting.caption);
    Field box = field(column, setting.caption).onChange([&setting, column](Entry& at) {
        checkEntry(setting, at.row.value(column.name));
    });
    if (column.kind != Kind::number)
        return box;
    const int most = setting.control == Look::spinner ? setting.most : QString(std::min(column.width, 9), u'9').toInt();
    return std::move(box).between(setting.least, most);
}

/// A text that stands among the captions when it comes first in a `beside`.
Item captionOnly(const QString& text) {
    return Item([text](Form& form) { return Placed{new QWidget(&form), new QLabel(text, &form)}; });
}

/// Written when the box is left, whichever button ends the form.
Field counterBox(const ColumnDef& counter) {
    return field(counter)
        .width(12)
        .initially([counter](Session& session) { return readCounter(session.store, counter); })
        .onChange([counter](Entry& at) { writeCounter(at.session.store, counter, at.row.value(counter.name)); });
}

/// The lines in as few columns as the screen's height allows, each under the headings, one line longer towards the end
/// where they do not share out evenly: the long captions of a group's last settings then stand together in the last
/// column and widen only it, so that the system settings fit a screen of 1280.
Item inColumns(const std::vector<Items>& lines, const Items& headings) {
    constexpr size_t longestColumn = 16;
    const size_t count = (lines.size() + longestColumn - 1) / longestColumn;
    const size_t length = lines.size() / std::max<size_t>(count, 1), longer = lines.size() % std::max<size_t>(count, 1);
    Items columns;
    for (size_t column = 0, first = 0; column < count; ++column) {
        const size_t last = first + length + (column >= count - longer ? 1 : 0);
        std::vector<Items> part(lines.begin() + first, lines.begin() + last);
        first = last;
        if (!headings.empty())
            part.insert(part.begin(), headings);
        columns.push_back(rows(std::move(part)));
    }
    return beside(std::move(columns));
}

class SettingsForm : public Form {
public:
    SettingsForm(FormContext context, const QString& caption, const Pages& pages, Items tools = {})
        : Form(std::move(context), caption) {
        std::vector<Tab> book;
        for (const SettingPage* page : pages) {
            std::vector<Tab> frames;
            for (const SettingGroup& group : page->groups)
                frames.push_back({group.caption, groupItem(group)});
            book.push_back({page->caption, packedFrames(std::move(frames))});
        }
        tools.insert(tools.end(),
                     {gap(), saveButton([this] { save(); }), closeButton([this] { cancel(); }).alwaysGetsThrough()});
        arrange(stack({tabs(std::move(book)), beside(std::move(tools))}));
        // Every page stays in sight, on a screen of 1280 as of 1366: the tabs are drawn closer together.
        auto* sheets = findChild<QTabWidget*>();
        sheets->setUsesScrollButtons(false);
        sheets->tabBar()->setStyleSheet("QTabBar::tab { padding: 3px 6px; }");
    }

private:
    struct Edited {
        const SettingInfo* setting;
        ColumnDef column;
        Value atOpening;
    };

    Item groupItem(const SettingGroup& group) {
        const bool isTable = !group.columns.empty();
        std::vector<Items> lines;
        for (const SettingInfo& setting : group.settings) {
            lines.resize(std::max<size_t>(lines.size(), setting.line + 1));
            lines[setting.line].push_back(settingItem(setting, isTable));
            if (const ColumnDef* counter = counterOf(setting.definition))
                lines[setting.line].push_back(counterBox(*counter));
        }
        Items headings;
        for (size_t index = 1; index < group.columns.size(); ++index)
            headings.push_back(index == 1 ? beside({captionOnly(group.columns[0]), label(group.columns[1])})
                                          : label(group.columns[index]));
        if (!isTable)
            for (Items& line : lines)
                line = {beside(line)};
        const Item body = inColumns(lines, headings);
        return *group.note ? stack({body, label(group.note)}) : body;
    }

    Item settingItem(const SettingInfo& setting, bool inTable) {
        const ColumnDef column = entryColumn("setting" + QString::number(edited_.size()), setting);
        hold(column);
        set(column, entryOf(settings, setting));
        edited_.push_back({&setting, column, entries().value(column.name)});
        if (setting.control == Look::colour)
            return colourSample(column, setting.caption);
        const Field box =
            settingField(column, setting, inTable).named(setting.name).initially(edited_.back().atOpening);
        if (setting.control == Look::check && *setting.note && *setting.caption)
            return beside({captionOnly(setting.caption), box});
        return setting.control != Look::check && *setting.note ? beside({box, label(setting.note)}) : Item(box);
    }

    /// Only what was changed here is written, so another workstation's changes stand.
    void save() {
        log({}, "參數設定", "START");
        saveSettings(session, [this](Settings& changed) {
            for (const auto& [setting, column, atOpening] : edited_)
                if (const Value& entry = entries().value(column.name); entry != atOpening)
                    storeEntry(changed, *setting, entry);
        });
        log({}, "參數設定", "END");
        prompter.inform("系統參數更新完成,請關閉本系統,重新進入");
        finish();
    }

    std::vector<Edited> edited_;
};

Pages pagesOf(std::string_view form) {
    Pages pages;
    for (const SettingPage& page : settingPages())
        if (page.form == form)
            pages.push_back(&page);
    return pages;
}

std::unique_ptr<Form> systemSettings(FormContext context) {
    const Command adjustInvoices = button("調整劃面", [](Entry& at) { at.form.ask("scr_stdadj", {.key = "outptax"}); })
                                       .icon(Icon::adjust)
                                       .tip("調整發票列印的畫面及報表")
                                       .needs(Right::adjust)
                                       .needsForm("outptax");
    return std::make_unique<SettingsForm>(std::move(context), "系統參數設定處理", pagesOf("setmark"),
                                          Items{adjustInvoices});
}

/// A module shows its own pages; one without settings of its own has only its switch, on the first page.
std::unique_ptr<Form> moduleSettings(FormContext context) {
    Pages pages = pagesOf("advmark");
    if (const int wizard = context.arguments.option("wizard").to<int>()) {
        Pages own;
        std::ranges::copy_if(pages, std::back_inserter(own),
                             [&](const SettingPage* page) { return page->order == wizard; });
        pages = own.empty() ? Pages{pages.front()} : own;
    }
    return std::make_unique<SettingsForm>(std::move(context), "精靈參數設定", pages);
}

} // namespace

void registerSettingsForms(FormRegistry& forms) {
    forms.addFactory("setmark", systemSettings);
    forms.addFactory("advmark", moduleSettings);
}

} // namespace qnvex::app
