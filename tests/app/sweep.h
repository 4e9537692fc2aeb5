#pragma once

// The sweep's fixture: every form opened as a person would, held to the room of the screen, its values' room, the
// date style and keys for everything; and each report run once at its defaults, or again at the criteria that it
// ran with before.

#include "app/forms.h"
#include "app/menu/commands.h"
#include "core/output/layout_run.h"
#include "core/session/refusals.h"
#include "core/settings/accessories.h"
#include "core/settings/operation.h"
#include "core/settings/system.h"
#include "framework/kinds/dialog.h"
#include "platform/report/layout/layout.h"
#include "platform/report/type.h"
#include "schema/catalogue.h"
#include "schema/tables/bom.h"
#include "schema/tables/checkout.h"
#include "schema/tables/ctmgood.h"
#include "schema/tables/inp.h"
#include "schema/tables/inpback.h"
#include "schema/tables/instock.h"
#include "schema/tables/obrecp.h"
#include "schema/tables/outback.h"
#include "schema/tables/outp.h"
#include "schema/tables/prein.h"
#include "schema/tables/preout.h"
#include "schema/tables/quot.h"
#include "schema/tables/salc.h"
#include "schema/tables/sgoods.h"
#include "schema/tables/tran.h"
#include "support/clerk.h"
#include "support/date_texts.h"
#include "support/room.h"
#include "sweep_firm.h"
#include "sweep_pages.h"

#include <QtWidgets>

#include <set>

namespace qnvex::app {

/// What the main window leaves to a form on a screen of 1366 × 768.
constexpr QSize room(1350, 670);

/// What finds nothing in the first two days of a month, even from the month before, and what it says then. The purchase
/// forecast is of the year of the last delivery, which is last year's until the new year's first; a year's collected
/// profit has nothing on its first day; on the first of a month the invoice run finds yesterday's slips, which the
/// book of this month's period does not take.
inline const std::map<QString, const char*> emptyInAMonthsFirstDays{
    {"pdaysgold", refusals::noSuchData},
    {"pyscash", refusals::noSuchData},
    {"poutrecp1", "不在發票設定序號"},
};

/// What some reports insist on, besides their default criteria.
inline const std::map<QString, std::pair<const char*, const char*>> requiredCriteria{
    {"pdayig", {"goodno", "G00001"}},
    {"pdaygout", {"goodno", "G00001"}},
    {"pdayis", {"supno", "V00001"}},
    {"pgsquot", {"goodno", "G00001"}},
    {"pdayos", {"salesno", "S01"}},
    // The sample firm's purchase orders are all still to come.
    {"pdaypo", {"ptype", "3"}},
    // So are the projects' orders.
    {"pcasedaysc", {"ptype", "3"}},
    {"pcasedaypo", {"ptype", "3"}},
    // The invoice run draws from the book that the firm is given below.
    {"outptax", {"recpseqno", "B00001"}},
    {"poutrecp1", {"recpseqno", "B00001"}},
    {"ppobal", {"ptype", "3"}},
    // This month's slips are still to be paid.
    {"ptctmde1", {"dtype", "3"}},
    {"ppaym", {"ptype", "3"}},
    {"ppaycash", {"ptype", "3"}},
    {"psaltotc", {"salesno", "S01"}},
};

/// The room that a line box leaves its text: its frame, its margins and the pop-up buttons inside it.
inline int textRoom(const QLineEdit& line) {
    QStyleOptionFrame frame;
    frame.initFrom(&line);
    frame.lineWidth = line.style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &frame, &line);
    const QRect contents = line.style()->subElementRect(QStyle::SE_LineEditContents, &frame, &line);
    const QMargins margins = line.textMargins();
    return contents.width() - margins.left() - margins.right() - 4 - 24 * int(line.actions().size());
}

/// Every value shown in a box or a grid's cell has the room to be read whole.
inline void expectValuesFit(const Form& form) {
    for (const QLineEdit* line : form.findChildren<QLineEdit*>()) {
        if (!line->isVisible() || line->text().isEmpty())
            continue;
        EXPECT_LE(line->fontMetrics().horizontalAdvance(line->text()), textRoom(*line))
            << "too narrow for its value: " << qPrintable(line->objectName() + " " + line->text());
    }
    for (const QTableView* grid : form.findChildren<QTableView*>()) {
        if (!grid->isVisible())
            continue;
        const QAbstractItemModel& cells = *grid->model();
        for (int column = 0; column < cells.columnCount(); ++column) {
            if (grid->isColumnHidden(column))
                continue;
            for (int line = 0; line < std::min(cells.rowCount(), 40); ++line) {
                const QString text = cells.data(cells.index(line, column)).toString();
                EXPECT_LE(grid->fontMetrics().horizontalAdvance(text) + 6, grid->columnWidth(column))
                    << "too narrow for its value: " << qPrintable(cells.headerData(column, Qt::Horizontal).toString())
                    << " " << qPrintable(text);
            }
        }
    }
}

/// The keys that press a button now, as "A=新增 C=離開", to choose a free one by.
inline QString keysTaken(const Form& form) {
    QStringList taken;
    for (char key = '0'; key <= 'Z'; ++key)
        if (const Button* button = Button::withHotKey(form, QChar(key)))
            taken << QString(key) + "=" + button->caption();
    return taken.join(' ');
}

class Sweep : public testing::Test {
protected:
    /// Opens each form as a person would, but those left out, and hands it to `check`.
    void forEveryForm(const std::function<void()>& check, const QStringList& leftOut = {}) {
        const QRegularExpression wanted(qEnvironmentVariable("QNVEX_SWEEP"));
        // The till says at its start that the firm has named no discount goods, the till and the touch screens that
        // it has given them no warehouse, and the ordering screens that it has made no menu; the requirement, edited,
        // that the orders in its header are covered already.
        firm.prompter.answerWhenever("折扣代號,未在貨品基本資料建立,請檢查", Answer::ok);
        firm.prompter.answerWhenever("前台庫別未設定,銷貨無法存檔,請檢查", Answer::ok);
        firm.prompter.answerWhenever("尚未建立菜單資料", Answer::ok);
        firm.prompter.answerWhenever("此訂單已轉採購單", Answer::ok);
        for (const QString& name : clerk.forms().names().filter(wanted)) {
            if (leftOut.contains(name))
                continue;
            SCOPED_TRACE(name.toStdString());
            open(name);
            EXPECT_EQ(clerk.formName().toLower(), name) << "did not open";
            if (!clerk.formName().isEmpty())
                check();
            while (!clerk.formName().isEmpty())
                cancelTopForm();
            clerk.run([] { QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); });
        }
    }

    void expectFit() {
        Form& form = clerk.form();
        EXPECT_FALSE(form.windowTitle().trimmed().isEmpty()) << "no title";
        const QSize least = form.minimumSizeHint();
        EXPECT_LE(least.width(), room.width());
        EXPECT_LE(least.height(), room.height());
        clerk.run([&] { form.resize(form.sizeHint().boundedTo(room)); });
        expectCaptionsHaveRoom(form);
        expectValuesFit(form);
        expectDaysInStyle(form);
    }

    /// Every day that a window shows is written in the date style. The closing-date setting keeps the four-digit era
    /// year in which it is stored, with its hint.
    void expectDaysInStyle(const Form& form) {
        QStringList odd = daysShownOutOfStyle(form, firm.session.dateStyle());
        if (form.name == "setmark")
            odd.removeIf(
                [](const QString& shown) { return shown.contains(QRegularExpression(R"(\b0\d{3}\.\d\d\.\d\d$)")); });
        EXPECT_THAT(odd, testing::IsEmpty());
    }

    void expectKeysReachEverything() {
        Form& form = clerk.form();
        std::set<const Control*> reached;
        for (char key = '0'; key <= 'Z'; ++key)
            reached.insert(Button::withHotKey(form, QChar(key)));
        // Tab would add lines to a grid without end. Ctrl+Enter leaves it, and Shift+Tab finds what that has passed.
        const auto inGrid = [&] { return dynamic_cast<Grid*>(form.current()) && form.isEditing(); };
        const auto press = [&](const char* key) {
            reached.insert(form.current());
            clerk.keys(key);
        };
        for (size_t left = form.controls().size() + 1; left > 0; --left) {
            if (inGrid()) {
                press("{Ctrl+Enter}");
                for (size_t back = form.controls().size(); back > 0 && !inGrid(); --back)
                    press("{Shift+Tab}");
            }
            press(inGrid() ? "{Ctrl+Enter}" : "{Tab}");
            ASSERT_EQ(clerk.formName(), form.name) << "passing a field opened another form";
        }
        // A grid has its own keys for its line buttons, and a form may take the letter of a desk tool.
        static const QRegularExpression excused("Scmdbtn|^cacul$|^cale$");
        for (const auto& control : form.controls())
            EXPECT_TRUE(reached.contains(control.get()) || !control->canEnter() || control->name.contains(excused))
                << "no key reaches " << qPrintable(control->name + " " + control->caption());
        expectButtonsHaveKeys(form);
    }

    /// A caption that shows a key, as 計算(X), is pressed by it: no other button answers to that key.
    static void expectCaptionsNameTheirOwnKeys(const Form& form) {
        static const QRegularExpression shownKey(R"(\(([0-9A-Z])\)$)");
        for (const auto& control : form.controls()) {
            const auto* button = dynamic_cast<const Button*>(control.get());
            const auto* widget = button ? qobject_cast<const QAbstractButton*>(button->widget()) : nullptr;
            if (!widget || !widget->isVisible())
                continue;
            if (const auto key = shownKey.match(widget->text()); key.hasMatch()) {
                const Button* pressed = Button::withHotKey(form, key.captured(1).front());
                EXPECT_TRUE(!pressed || pressed == button)
                    << qPrintable(widget->text()) << ": its key presses " << qPrintable(pressed->caption());
            }
        }
    }

    /// Tab passes a button on its way, but a clerk who wants it presses Alt and its letter. Every form that edits a
    /// record and every dialog is held to it: each of their buttons has a key, and none takes the key of a toolbar's
    /// button that can be pressed too. A dialog's OK is pressed by Enter and F3, its Cancel by Esc. The small buttons
    /// beside a field and the grid's have keys of their own. Pickers and reports, whose buttons Tab and Enter reach
    /// in a row or two, are left to the check above.
    static void expectButtonsHaveKeys(const Form& form) {
        expectCaptionsNameTheirOwnKeys(form);
        const bool isDialog = dynamic_cast<const Dialog*>(&form) || dynamic_cast<const SubWindowForm*>(&form);
        if (!isDialog && !dynamic_cast<const RecordForm*>(&form))
            return;
        std::set<const Control*> pressed;
        for (char key = '0'; key <= 'Z'; ++key)
            pressed.insert(Button::withHotKey(form, QChar(key)));
        if (isDialog)
            for (const char* answer : {"okbtn", "cancelbtn"})
                pressed.insert(form.control(answer));
        // The till's buttons name the function keys that press them, and a form's own button may take the letter of a
        // desk tool.
        static const QRegularExpression excused("<F\\d+>$|^cacul$|^cale$");
        for (const auto& control : form.controls()) {
            const auto* button = dynamic_cast<const Button*>(control.get());
            const auto* tool = button ? qobject_cast<const QToolButton*>(button->widget()) : nullptr;
            if (button && button->isAvailable() && !(tool && tool->toolButtonStyle() == Qt::ToolButtonIconOnly) &&
                !button->name.contains(excused) && !button->caption().contains(excused)) {
                EXPECT_TRUE(pressed.contains(button)) << "no key presses " << qPrintable(button->name) << ", the keys "
                                                      << qPrintable(keysTaken(form)) << " being taken";
            }
        }
    }

    /// In the first days of a month, this month holds only a day or two of the sample firm's business: a report that
    /// finds nothing in it looks again from the first of the month before.
    void lookBackAMonth() {
        const Date first = firm.session.today().firstOfMonth();
        Form& form = clerk.form();
        for (const ColumnDef& column : form.entries().shape()->columns())
            if (column.kind == Kind::date && form.entries().value(column.name) == Value(first))
                clerk.run([&] { form.set(column, first.addMonths(-1)); });
    }

    /// Runs the form on top with its default criteria, when it is a report that has not run yet.
    void previewOnce() {
        const QString name = clerk.formName();
        if (!dynamic_cast<ReportForm*>(&clerk.form()) || !previewed_.insert(name).second)
            return;
        firm.outputs.clear();
        if (const auto required = requiredCriteria.find(name); required != requiredCriteria.end())
            clerk.fill(required->second.first, required->second.second);
        const auto preview = [&] {
            clerk.keys("{Alt+V}");
            if (clerk.formName() != name) // labels ask how many of each
                clerk.keys("{F3}");
        };
        const int day = firm.session.today().day();
        const bool monthJustBegun = day <= 7;
        const auto excused = emptyInAMonthsFirstDays.find(name);
        const bool mayFindNothing = day <= 2 && excused != emptyInAMonthsFirstDays.end();
        if (monthJustBegun)
            firm.prompter.excused = {refusals::noSuchData, refusals::noData};
        if (mayFindNothing)
            firm.prompter.excused << excused->second;
        preview();
        if (firm.outputs.empty() && monthJustBegun) {
            lookBackAMonth();
            if (!mayFindNothing)
                firm.prompter.excused.clear();
            preview();
        }
        firm.prompter.excused.clear();
        if (firm.outputs.empty() && mayFindNothing)
            return;
        ASSERT_FALSE(firm.outputs.empty()) << qPrintable(name) << " had nothing to preview";
        expectPrint(firm.outputs.front().pages, "page-" + name, firm.session.dateStyle());
        // A layout's sample shows the names of its fields, which are no measure of the room that values need.
        for (const report::Page& page : firm.outputs.front().pages.pages)
            expectLegible(page);
        expectSameAsWhole(firm.outputs.front());
    }

    /// A report may gather only the columns that its layout reads, so its whole rows must give the same pages.
    /// Forms of their own kind are left out, since gathering may ask or store something there.
    void expectSameAsWhole(const RecordedOutput& previewed) {
        auto* form = dynamic_cast<ReportForm*>(&clerk.form());
        if (!form || typeid(*form) != typeid(ReportForm))
            return;
        RecordedOutput whole{form->gather(ReportForm::Gathering::whole)};
        whole.pages = layOut(firm.session, whole.report);
        EXPECT_EQ(whole.texts(), previewed.texts()) << qPrintable(form->name);
    }

    /// Runs the report on top at the criteria that it ran with before, or the first time at its defaults, looking back
    /// a month in a month's first days as `previewOnce` does, and keeps those criteria; and the figures of what it put
    /// out, none where it found nothing.
    QStringList figuresAsRun() {
        const QString name = clerk.formName();
        Form& form = clerk.form();
        firm.outputs.clear();
        firm.prompter.excused = {refusals::noSuchData, refusals::noData};
        if (const auto excused = emptyInAMonthsFirstDays.find(name); excused != emptyInAMonthsFirstDays.end())
            firm.prompter.excused << excused->second;
        const auto preview = [&] {
            clerk.keys("{Alt+V}");
            if (clerk.formName() != name) // labels ask how many of each
                clerk.keys("{F3}");
        };
        const auto keep = [&] {
            std::vector<std::pair<ColumnDef, Value>>& criteria = criteriaRun_[name];
            criteria.clear();
            for (const ColumnDef& column : form.entries().shape()->columns())
                criteria.emplace_back(column, form.entries().value(column.name));
        };
        if (const auto ran = criteriaRun_.find(name); ran != criteriaRun_.end()) {
            for (const auto& [column, value] : ran->second)
                clerk.run([&] { form.set(column, value); });
            preview();
        } else {
            if (const auto required = requiredCriteria.find(name); required != requiredCriteria.end())
                clerk.fill(required->second.first, required->second.second);
            keep();
            preview();
            if (firm.outputs.empty() && firm.session.today().day() <= 7) {
                lookBackAMonth();
                keep();
                preview();
            }
        }
        firm.prompter.excused.clear();
        return figuresOf(firm.outputs);
    }

    bool offers(const QString& button) { return clerk.form().control(button) && clerk.canUse(button); }

    /// A report of many documents: not the print of one, which opens on the first on file.
    bool reportsOnMany() { return dynamic_cast<ReportForm*>(&clerk.form()) && slipToPrint(clerk.formName()).isEmpty(); }

    TestFirm firm;
    Clerk clerk{firm, registerForms};

private:
    void open(const QString& name) {
        const std::vector<Bar> bars = menuBars();
        const auto bar = std::ranges::find_if(
            bars, [&](const Bar& each) { return formVariant(firm.settings, each.entry.form) == name; });
        if (bar == bars.end()) {
            clerk.ask(name, {.key = slipToPrint(name)});
            return;
        }
        // Maintenance ends the program when its form closes, and says so.
        if (bar->entry.action == MenuEntry::Action::reindex)
            clerk.expect("系統即將結束");
        clerk.run([this, chosen = *bar] { choose(firm.session, clerk.forms(), chosen); });
    }

    /// A slip's form reaches only the one of its prints that the settings choose.
    QString slipToPrint(const QString& name) {
        Store& books = firm.session.books().store;
        for (const auto& [prints, slips] : {std::pair{"pinpb", &inpback::table},
                                            {"pinp", &inp::table},
                                            {"poutpback", &outback::table},
                                            {"poutb", &outback::table},
                                            {"poutp", &outp::table},
                                            {"ptran", &tran::table},
                                            {"pchk", &sgoods::table}})
            if (name.startsWith(prints))
                return books.first(from(*slips)).value_or(Row(*slips))[inp::tradeno];
        for (const auto& [print, number] : {std::pair{"psalc", ColumnDef(salc::salcno)},
                                            {"psalc1", ColumnDef(salc::salcno)},
                                            {"pquot", ColumnDef(quot::quotno)},
                                            {"pinstock", ColumnDef(instock::itradeno)},
                                            {"pctmgood", ColumnDef(ctmgood::ctmno)},
                                            {"ppreout", ColumnDef(preout::cashino)},
                                            {"pprein", ColumnDef(prein::cashino)},
                                            {"pobrecpcert", ColumnDef(obrecp::billno)},
                                            {"pcheckout", ColumnDef(checkout::checkno)},
                                            {"pbom", ColumnDef(bom::prodno)}})
            if (name == print)
                return books.first(from(tableOf(number))).value_or(Row(tableOf(number))).value(number.name).toText();
        return {};
    }

    void cancelTopForm() {
        clerk.run([form = &clerk.form()] { form->cancel(); });
    }

    std::set<QString> previewed_;
    std::map<QString, std::vector<std::pair<ColumnDef, Value>>> criteriaRun_;
};

} // namespace qnvex::app
