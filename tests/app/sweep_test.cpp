// One pass over every form and every layout. A new form joins it by being registered, a layout by being in rpt/.
//
// QNVEX_PICTURES=<folder> saves each window and first page; QNVEX_SWEEP=<pattern> keeps to the forms that match.

#include "app/forms.h"
#include "app/menu/commands.h"
#include "core/output/layout_run.h"
#include "core/session/refusals.h"
#include "core/settings/accessories.h"
#include "core/settings/operation.h"
#include "core/settings/system.h"
#include "framework/kinds/dialog.h"
#include "platform/report/layout/layout.h"
#include "platform/report/pdf.h"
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
#include "support/server_session.h"
#include "support/source_tree.h"
#include "support/test_server.h"
#include "support/touched_tables.h"
#include "sweep_firm.h"

#include <QtWidgets>

#include <set>

namespace qnvex::app {
namespace {

/// What the main window leaves to a form on a screen of 1366 × 768.
constexpr QSize room(1350, 670);

/// What finds nothing in the first two days of a month, even from the month before, and what it says then. The purchase
/// forecast is of the year of the last delivery, which is last year's until the new year's first; a year's collected
/// profit has nothing on its first day; on the first of a month the invoice run finds yesterday's slips, which the
/// book of this month's period does not take.
const std::map<QString, const char*> emptyInAMonthsFirstDays{
    {"pdaysgold", refusals::noSuchData},
    {"pyscash", refusals::noSuchData},
    {"poutrecp1", "不在發票設定序號"},
};

/// What some reports insist on, besides their default criteria.
const std::map<QString, std::pair<const char*, const char*>> requiredCriteria{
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
int textRoom(const QLineEdit& line) {
    QStyleOptionFrame frame;
    frame.initFrom(&line);
    frame.lineWidth = line.style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &frame, &line);
    const QRect contents = line.style()->subElementRect(QStyle::SE_LineEditContents, &frame, &line);
    const QMargins margins = line.textMargins();
    return contents.width() - margins.left() - margins.right() - 4 - 24 * int(line.actions().size());
}

/// Every value shown in a box or a grid's cell has the room to be read whole.
void expectValuesFit(const Form& form) {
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

void savePicture(const QImage& picture, const QString& name) {
    if (const QDir folder(qEnvironmentVariable("QNVEX_PICTURES")); qEnvironmentVariableIsSet("QNVEX_PICTURES"))
        folder.mkpath(".") && picture.save(folder.filePath(name + ".png"));
}

/// Where a text's ink lies in its box.
QRectF inkOf(const report::TextItem& item) {
    const double width = report::textWidth(item.text, item.points);
    QRectF ink(item.box.topLeft(), QSizeF(width, item.box.height()));
    if (item.alignment & Qt::AlignRight)
        ink.moveRight(item.box.right());
    else if (item.alignment & Qt::AlignHCenter)
        ink.moveCenter({item.box.center().x(), ink.center().y()});
    return ink;
}

/// No text is written over another, and none had to shrink far to fit its box.
void expectLegible(const report::Page& page) {
    for (size_t one = 0; one < page.texts.size(); ++one) {
        const report::TextItem& item = page.texts[one];
        if (item.text.trimmed().isEmpty())
            continue;
        EXPECT_GE(item.points, 6) << "shrunk to fit: " << qPrintable(item.text);
        const QRectF ink = inkOf(item).adjusted(0.3, 0.3, -0.3, -0.3);
        for (size_t other = one + 1; other < page.texts.size(); ++other) {
            if (page.texts[other].text.trimmed().isEmpty())
                continue;
            EXPECT_FALSE(ink.intersects(inkOf(page.texts[other])))
                << "overlaps: " << qPrintable(item.text) << " / " << qPrintable(page.texts[other].text);
        }
    }
}

void expectPrint(const report::Pages& pages, const QString& pictureName, DateStyle style) {
    ASSERT_FALSE(pages.pages.empty());
    const QRectF paper(QPointF(-0.1, -0.1), pages.paper + QSizeF(0.2, 0.2));
    for (const report::Page& page : pages.pages) {
        EXPECT_FALSE(page.texts.empty() && page.shapes.empty()) << "an empty page";
        for (const report::TextItem& item : page.texts) {
            EXPECT_TRUE(paper.contains(item.box.center())) << "off the paper: " << qPrintable(item.text);
            EXPECT_THAT(daysOutOfStyle(item.text, style), testing::IsEmpty()) << qPrintable(item.text);
        }
    }
    savePicture(report::toImage(pages.pages.front(), pages.paper, 96), pictureName);
}

/// The keys that press a button now, as "A=新增 C=離開", to choose a free one by.
QString keysTaken(const Form& form) {
    QStringList taken;
    for (char key = '0'; key <= 'Z'; ++key)
        if (const Button* button = Button::withHotKey(form, QChar(key)))
            taken << QString(key) + "=" + button->caption();
    return taken.join(' ');
}

/// The figures of what a report put out, the order of its rows aside: every text of its pages that is a number or an
/// amount, sorted. Its other texts, its dates, codes and names, a layout may print only where they change from the row
/// before, which the carried-forward rows may come after.
QStringList figuresOf(const std::vector<RecordedOutput>& outputs) {
    static const QRegularExpression figure(R"(^-?[\d,]+(\.\d+)?%?$)");
    QStringList all;
    for (const RecordedOutput& output : outputs)
        for (const QString& text : output.texts())
            if (figure.match(text.trimmed()).hasMatch())
                all << text.trimmed();
    all.sort();
    return all;
}

/// The figures of `some` that `others` lacks, each as often as it lacks it.
QStringList beyond(QStringList some, const QStringList& others) {
    for (const QString& text : others)
        some.removeOne(text);
    return some;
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

TEST_F(Sweep, EveryFormOpensInAnEmptyFirm) {
    forEveryForm([this] { expectFit(); });
}

TEST_F(Sweep, EveryFormOpensOnTheServerWhenTheBooksAreThereAndLeavesTheFileAlone) {
    NEEDS_TEST_SERVER();
    keepBooksIn(firm.session, newTestDatabase());
    // The server is reached as a user whom the firm has not made a salesperson, as the till would have.
    firm.prompter.answerWhenever("登入者帳號在業務基本資料未建立", Answer::ok);
    TouchedTables touched(firm.store);
    forEveryForm([this] {
        EXPECT_TRUE(clerk.form().session.isOnServer() || clerk.forms().keepsOnWorkstation(clerk.form().name));
    });
    EXPECT_THAT(touched.names(), testing::IsEmpty());
}

TEST_F(Sweep, EveryFormFitsAndTakesKeysInTheSampleFirm) {
    fillSweepFirm(firm);
    forEveryForm([this] {
        expectFit();
        clerk.photograph("form-" + clerk.formName());
        expectKeysReachEverything();
        if (offers("editbtn")) {
            clerk.keys("{Alt+E}");
            expectFit();
            expectKeysReachEverything();
            // Scanning shows keys of its own, beside those of the form that stay.
            if (offers("getbarcode")) {
                clerk.keys("{Alt+B}");
                if (offers("endscan"))
                    expectButtonsHaveKeys(clerk.form());
            }
        }
    });
}

TEST_F(Sweep, EveryFormKeepsItsKeysApartWithItsOptionalButtonsShown) {
    fillSweepFirm(firm);
    for (const auto& shown :
         {setting::directTransfer, setting::salesShowsReturnButton, setting::salesShowsAdvanceReceipt,
          setting::salesDeductions, setting::taxIsTyped, setting::receivingHasDiscount})
        firm.settings.set(shown, 1);
    forEveryForm([this] {
        expectButtonsHaveKeys(clerk.form());
        if (offers("editbtn")) {
            clerk.keys("{Alt+E}");
            expectButtonsHaveKeys(clerk.form());
        }
    });
}

TEST_F(Sweep, EveryReportPrintsInTheSampleFirm) {
    fillSweepFirm(firm);
    // First those that print a form's record, which have nothing to show by themselves.
    forEveryForm([this] {
        if (dynamic_cast<RecordForm*>(&clerk.form()) && offers("prnbtn")) {
            clerk.keys("{Alt+P}");
            previewOnce();
        }
    });
    forEveryForm([this] { previewOnce(); });
}

/// Whether an expression reads a cost: a value or a look-up whose name says so, or a name in `costly`.
bool readsCost(const report::Expression& expression, const std::set<QString>& costly) {
    using enum report::Expression::Form;
    // What only says how the costs were reckoned, or how many decimals they have, is no figure.
    static const std::set<QString> aboutCosts{"cretcost", "ccosdec", "lshowcost"};
    const bool isRead = expression.form == name || expression.form == lookUp;
    if (isRead && !aboutCosts.contains(expression.name) &&
        (expression.name.contains("cost") || expression.column.toLower().contains("cost") ||
         costly.contains(expression.name)))
        return true;
    return std::ranges::any_of(expression.arguments, [&](const auto& part) { return readsCost(part, costly); });
}

/// The columns of a layout from which the cost follows: headed with a cost, a profit or a margin, or made of a cost,
/// of a value that the layout shows as a cost by itself, or of a field or a figure of the report's code that is made
/// of one.
std::vector<report::Cell> costColumnsOf(const Session& session, const QString& name) {
    static const QRegularExpression ofCost("成本|毛利|利潤");
    const report::Layout layout = report::readLayout(name, layoutText(session, name),
                                                     [&](const QString& base) { return layoutText(session, base); });
    std::set<QString> costly;
    for (const report::Cell& column : layout.columns)
        if (column.mask.showsCost && column.value.form == report::Expression::Form::name)
            costly.insert(column.value.name);
    for (bool grown = true; std::exchange(grown, false);)
        for (const report::Cells* cells : {&layout.fields, &layout.madeOf})
            for (const report::Cell& field : *cells)
                if (readsCost(field.value, costly))
                    grown |= costly.insert(field.key.toLower()).second;
    std::vector<report::Cell> found;
    for (const report::Cell& column : layout.columns)
        if ((column.caption.form == report::Expression::Form::constant &&
             column.caption.constant.toText().contains(ofCost)) ||
            readsCost(column.value, costly) || (column.total && readsCost(*column.total, costly)))
            found.push_back(column);
    return found;
}

QString headingOf(const report::Cell& column) {
    return column.caption.constant.toText().trimmed();
}

/// The headings of those columns that a report printed.
QStringList costHeadingsOf(const Session& session, const std::vector<RecordedOutput>& outputs) {
    QStringList found;
    for (const RecordedOutput& output : outputs) {
        const QStringList printed = output.texts();
        for (const report::Cell& column : costColumnsOf(session, output.report.layout))
            if (printed.contains(headingOf(column)))
                found << output.report.layout + " " + headingOf(column);
    }
    return found;
}

// A user whose rights hide cost sees no column of cost, profit or margin in any report.
TEST_F(Sweep, EveryReportHidesCostFromAUserWhoMayNotSeeIt) {
    fillSweepFirm(firm);
    firm.settings.set(setting::userRights, true);
    firm.session.user.hasEveryRight = true;
    firm.session.user.seesCosts = false;
    // The maintenance console asks for the administrator's login where users have rights.
    forEveryForm(
        [this] {
            if (!dynamic_cast<ReportForm*>(&clerk.form()))
                return;
            figuresAsRun();
            EXPECT_THAT(costHeadingsOf(firm.session, firm.outputs), testing::IsEmpty()) << qPrintable(clerk.formName());
        },
        {"zrtool"});
}

/// Every stored cost three times as high and 7 more, in every table of the books that keeps one: a figure with
/// decimals named so, and not a code of how costs are reckoned.
void raiseEveryCost(Store& store) {
    Transaction transaction(store);
    for (const Database& database : databases())
        for (const TableDef* table : database.tables) {
            std::vector<ColumnDef> costs;
            for (const ColumnDef& column : table->columns)
                if (column.kind == Kind::number && column.decimals > 0 &&
                    column.name.toString().toLower().contains("cost"))
                    costs.push_back(column);
            if (costs.empty())
                continue;
            for (const Row& row : store.fetch(from(*table))) {
                Row raised = row;
                for (const ColumnDef& cost : costs)
                    raised.setValue(cost.name.toString(), row.value(cost.name).toDecimal() * Decimal(3) + Decimal(7));
                store.update(*table, row, raised);
            }
        }
    transaction.commit();
}

// A figure that changes with the costs is made of them, whatever a layout calls its column and whether the page or the
// report's code works it out: a user whose rights hide cost sees none of them, neither as it is nor worked out from
// costs withheld, but only the figures that a user who sees cost finds the same whatever the costs are.
TEST_F(Sweep, EveryReportShowsAUserWhoMayNotSeeCostOnlyWhatNoCostMakes) {
    fillSweepFirm(firm);
    firm.settings.set(setting::userRights, true);
    firm.session.user.hasEveryRight = true;
    const auto isReport = [this] { return dynamic_cast<ReportForm*>(&clerk.form()) != nullptr; };
    std::map<QString, QStringList> costless;
    forEveryForm(
        [&] {
            if (isReport())
                costless[clerk.formName()] = figuresAsRun();
        },
        {"zrtool"});
    raiseEveryCost(firm.session.books().store);
    forEveryForm(
        [&] {
            const QString name = clerk.formName();
            // The figures that it shows at both.
            if (isReport() && costless.contains(name))
                costless[name] = beyond(costless[name], beyond(costless[name], figuresAsRun()));
        },
        {"zrtool"});
    firm.session.user.seesCosts = false;
    int compared = 0;
    forEveryForm(
        [&] {
            const QString name = clerk.formName();
            if (isReport() && costless.contains(name)) {
                EXPECT_THAT(beyond(figuresAsRun(), costless[name]), testing::IsEmpty()) << qPrintable(name);
                compared += !costless[name].isEmpty();
            }
        },
        {"zrtool"});
    EXPECT_GT(compared, 200) << "most reports show figures that no cost makes";
}

// Also in the layouts that a report chooses only at other criteria than its defaults.
TEST_F(Sweep, EveryLayoutDeclaresItsColumnsOfCost) {
    int layouts = 0, columns = 0;
    for (const QFileInfo& file : QDir(sourcePath("rpt")).entryInfoList({"*.yaml"})) {
        ++layouts;
        for (const report::Cell& column : costColumnsOf(firm.session, file.baseName())) {
            ++columns;
            EXPECT_TRUE(column.mask.showsCost) << qPrintable(file.baseName() + " " + headingOf(column));
        }
    }
    // Read where the layouts are, and met the columns of cost of the profit reports among them.
    EXPECT_GT(layouts, 300);
    EXPECT_GT(columns, 100);
}

// The sample firm's documents carried forward up to the middle of its sales: every report, at the criteria that it
// opens with and 參考歷史 ticked where it has it, comes to the same as before.
TEST_F(Sweep, EveryReportComesToTheSameAfterACarryForward) {
    fillSweepFirm(firm);
    const Date until = middleOfSales(firm.store);
    firm.settings.set(setting::closingDate, until);
    std::map<QString, QStringList> before;
    int compared = 0;
    forEveryForm([&] {
        if (reportsOnMany())
            before[clerk.formName()] = figuresAsRun();
    });
    const trade::CarriedForward done = carryForwardUntil(firm.session, until);
    ASSERT_GT(done.documents, 40);
    EXPECT_THAT(done.changedMeanwhile, testing::IsEmpty());
    forEveryForm([&] {
        const QString name = clerk.formName();
        if (!reportsOnMany() || !before.contains(name))
            return;
        const QStringList after = figuresAsRun();
        EXPECT_THAT(beyond(after, before[name]), testing::IsEmpty()) << qPrintable(name) << " shows them now";
        EXPECT_THAT(beyond(before[name], after), testing::IsEmpty()) << qPrintable(name) << " showed them before";
        compared += !after.isEmpty();
    });
    EXPECT_GT(compared, 150) << "of some 230 reports, most of which have figures in the sample firm";
}

// A report that shows 參考歷史 reads as the box says: one that puts out figures without asking whether the box is
// ticked read the live tables alone, and shows less once its documents are carried forward, whatever the clerk ticked.
TEST_F(Sweep, EveryReportThatShowsTheHistoryBoxAsksForIt) {
    // The summary of the orders' goods reads the orders alone; its shape with the sales of each line reads the slips.
    const std::map<QString, std::pair<ColumnDef, Value>> readingDocuments{{"pscbal", {integerColumn("shape"), 2}}};
    fillSweepFirm(firm);
    int asking = 0;
    forEveryForm([&] {
        Form& form = clerk.form();
        if (!reportsOnMany() || !form.entries().has(withHistory.name))
            return;
        EXPECT_TRUE(form.get(withHistory)) << "not ticked";
        if (const auto shape = readingDocuments.find(clerk.formName()); shape != readingDocuments.end())
            clerk.run([&] { form.set(shape->second.first, shape->second.second); });
        *form.historyAsked = false;
        if (figuresAsRun().isEmpty())
            return;
        EXPECT_TRUE(*form.historyAsked) << "never asks whether 參考歷史 is ticked";
        ++asking;
    });
    EXPECT_GT(asking, 40) << "of the 57 reports that show the box";
}

TEST_F(Sweep, EveryLayoutLoadsAndPrints) {
    const QFileInfoList files = QDir(sourcePath("rpt")).entryInfoList({"*.yaml"});
    ASSERT_FALSE(files.empty());
    for (const QFileInfo& file : files) {
        const QString name = file.baseName();
        SCOPED_TRACE(name.toStdString());
        report::Pages pages;
        EXPECT_NO_THROW(pages = layOutSample(firm.session, name, layoutText(firm.session, name)));
        expectPrint(pages, "layout-" + name, firm.session.dateStyle());
        // The file as a clerk would mail it, to be looked at beside the picture.
        if (const QDir folder(qEnvironmentVariable("QNVEX_PICTURES")); qEnvironmentVariableIsSet("QNVEX_PICTURES")) {
            EXPECT_NO_THROW(report::writePdf(pages, folder.filePath("layout-" + name + ".pdf")));
        }
    }
}

} // namespace
} // namespace qnvex::app
