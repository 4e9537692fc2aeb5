// One pass over every form and every layout. A new form joins it by being registered, a layout by being in rpt/.
//
// QNVEX_PICTURES=<folder> saves each window and first page; QNVEX_SWEEP=<pattern> keeps to the forms that match.

#include "app/forms.h"
#include "app/menu/commands.h"
#include "core/output/layout_run.h"
#include "core/settings/system.h"
#include "platform/report/pdf.h"
#include "platform/report/type.h"
#include "sample/sample_firm.h"
#include "schema/catalogue.h"
#include "schema/tables/bitem.h"
#include "schema/tables/bom.h"
#include "schema/tables/borrow.h"
#include "schema/tables/britem.h"
#include "schema/tables/cashin.h"
#include "schema/tables/cashotra.h"
#include "schema/tables/cashout.h"
#include "schema/tables/cashtra.h"
#include "schema/tables/cgitem.h"
#include "schema/tables/change.h"
#include "schema/tables/checkin.h"
#include "schema/tables/checkout.h"
#include "schema/tables/chitem.h"
#include "schema/tables/company.h"
#include "schema/tables/costi.h"
#include "schema/tables/ctmgood.h"
#include "schema/tables/ctmp.h"
#include "schema/tables/ecitem.h"
#include "schema/tables/ecost.h"
#include "schema/tables/helpzr.h"
#include "schema/tables/inp.h"
#include "schema/tables/inpback.h"
#include "schema/tables/insitem.h"
#include "schema/tables/instock.h"
#include "schema/tables/opitem.h"
#include "schema/tables/outback.h"
#include "schema/tables/outp.h"
#include "schema/tables/pitem.h"
#include "schema/tables/post.h"
#include "schema/tables/prein.h"
#include "schema/tables/preout.h"
#include "schema/tables/psitem.h"
#include "schema/tables/qitem.h"
#include "schema/tables/quot.h"
#include "schema/tables/recpseq.h"
#include "schema/tables/salc.h"
#include "schema/tables/sgoods.h"
#include "schema/tables/sitem.h"
#include "schema/tables/smop.h"
#include "schema/tables/smpitemp.h"
#include "schema/tables/tran.h"
#include "schema/tables/tritem.h"
#include "schema/tables/useritem.h"
#include "schema/tables/usermark.h"
#include "support/clerk.h"
#include "support/source_tree.h"
#include "trade/invoices/invoices.h"

#include <QtWidgets>

#include <set>

namespace qnvex::app {
namespace {

/// What the main window leaves to a form on a screen of 1366 × 768.
constexpr QSize room(1350, 670);

/// What some reports insist on, besides their default criteria.
const std::map<QString, std::pair<const char*, const char*>> requiredCriteria{
    {"pdayig", {"goodno", "G00001"}},
    {"pdaygout", {"goodno", "G00001"}},
    {"pdayis", {"supno", "V00001"}},
    {"pgsquot", {"goodno", "G00001"}},
    {"pdayos", {"salesno", "S01"}},
    // The sample firm's purchase orders are all still to come.
    {"pdaypo", {"ptype", "3"}},
    // The invoice run draws from the book that the firm is given below.
    {"outptax", {"recpseqno", "B00001"}},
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

void expectPrint(const report::Pages& pages, const QString& pictureName) {
    ASSERT_FALSE(pages.pages.empty());
    const QRectF paper(QPointF(-0.1, -0.1), pages.paper + QSizeF(0.2, 0.2));
    for (const report::Page& page : pages.pages) {
        EXPECT_FALSE(page.texts.empty() && page.shapes.empty()) << "an empty page";
        for (const report::TextItem& item : page.texts)
            EXPECT_TRUE(paper.contains(item.box.center())) << "off the paper: " << qPrintable(item.text);
    }
    savePicture(report::toImage(pages.pages.front(), pages.paper, 96), pictureName);
}

class Sweep : public testing::Test {
protected:
    /// Opens each form as a person would, and hands it to `check`.
    void forEveryForm(const std::function<void()>& check) {
        const QRegularExpression wanted(qEnvironmentVariable("QNVEX_SWEEP"));
        // The till says at its start that the firm has named no discount goods.
        firm.prompter.answerWhenever("折扣代號,未在貨品基本資料建立,請檢查", Answer::ok);
        for (const QString& name : clerk.forms().names().filter(wanted)) {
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
        for (const QLabel* label : form.findChildren<QLabel*>())
            EXPECT_TRUE(!label->isVisible() || label->width() >= label->minimumSizeHint().width())
                << "cut off: " << qPrintable(label->text());
        // The pop-up buttons inside boxes are the boxes' own.
        for (const QAbstractButton* button : form.findChildren<QAbstractButton*>())
            EXPECT_TRUE(!button->isVisible() || qobject_cast<QLineEdit*>(button->parent()) ||
                        button->width() >= button->minimumSizeHint().width())
                << "cut off: " << qPrintable(button->text() + button->toolTip());
        expectValuesFit(form);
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
    }

    /// Runs the form on top with its default criteria, when it is a report that has not run yet.
    void previewOnce() {
        const QString name = clerk.formName();
        if (!dynamic_cast<ReportForm*>(&clerk.form()) || !previewed_.insert(name).second)
            return;
        firm.outputs.clear();
        if (const auto required = requiredCriteria.find(name); required != requiredCriteria.end())
            clerk.fill(required->second.first, required->second.second);
        clerk.keys("{Alt+V}");
        if (clerk.formName() != name) // labels ask how many of each
            clerk.keys("{F3}");
        ASSERT_FALSE(firm.outputs.empty()) << qPrintable(name) << " had nothing to preview";
        expectPrint(firm.outputs.front().pages, "page-" + name);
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

    bool offers(const QString& button) { return clerk.form().control(button) && clerk.canUse(button); }

    /// The sample firm, and a row of each thing that a report lists and that firm does not keep, or not today: numbered
    /// past the firm's own documents of its kind.
    void fillFirm() {
        sample::fillFirm(firm.session);
        const Date today = firm.session.today();
        firm.add(bom::table, {{bom::prodno, "G00001"}, {bom::stdqty, 1}, {bom::datadate, today}});
        firm.add(bitem::table, {{bitem::prodno, "G00001"}, {bitem::goodno, "G00002"}, {bitem::bomqty, 6}});
        firm.add(tran::table,
                 {{tran::tradeno, "T90001"}, {tran::tradedate, today}, {tran::stno, "A"}, {tran::istno, "B"}});
        firm.add(tritem::table, {{tritem::tradeno, "T90001"},
                                 {tritem::tradedate, today},
                                 {tritem::goodno, "G00001"},
                                 {tritem::stno, "A"},
                                 {tritem::istno, "B"},
                                 {tritem::tradeqty, 24}});
        firm.add(smop::table, {{smop::smopno, "M90001"}, {smop::datadate, today}});
        firm.add(smpitemp::table, {{smpitemp::smopno, "M90001"},
                                   {smpitemp::tradedate, today},
                                   {smpitemp::goodno, "G00002"},
                                   {smpitemp::stno, "A"},
                                   {smpitemp::prodno, "G00001"},
                                   {smpitemp::tradeqty, 6}});
        firm.add(instock::table, {{instock::itradeno, "W90001"}, {instock::datadate, today}});
        firm.add(insitem::table, {{insitem::itradeno, "W90001"},
                                  {insitem::datadate, today},
                                  {insitem::goodno, "G00001"},
                                  {insitem::stno, "A"},
                                  {insitem::tradeqty, 1},
                                  {insitem::cost, 120}});
        // Goods lent and due back today, of which a part has come back, and an exchange of one item for another.
        firm.add(borrow::table, {{borrow::tradeno, "L00001"}, {borrow::tradedate, today}, {borrow::ctmno, "C00001"}});
        firm.add(britem::table, {{britem::tradeno, "L00001"},
                                 {britem::tradedate, today},
                                 {britem::pretdate, today},
                                 {britem::ctmno, "C00001"},
                                 {britem::goodno, "G00001"},
                                 {britem::tradeqty, 24},
                                 {britem::retqty, 6},
                                 {britem::pkno, 1}});
        firm.add(change::table, {{change::tradeno, "X00001"}, {change::chadate, today}, {change::ctmno, "C00001"}});
        for (const bool out : {true, false})
            firm.add(chitem::table, {{chitem::tradeno, "X00001"},
                                     {chitem::chadate, today},
                                     {chitem::ctmno, "C00001"},
                                     {chitem::goodno, out ? "G00001" : "G00002"},
                                     {chitem::stno, "A"},
                                     {chitem::outmark, out},
                                     {chitem::inmark, !out},
                                     {chitem::tradeqty, 2}});
        firm.add(preout::table, {{preout::cashino, "P00001"},
                                 {preout::ctmno, "C00001"},
                                 {preout::datadate, today},
                                 {preout::curtype, "NTD"},
                                 {preout::exrate, 1},
                                 {preout::cashpay, 1000},
                                 {preout::preamt, 1000}});
        // An advance paid to a supplier and a payment, which the sample firm does not make.
        firm.add(prein::table, {{prein::cashino, "P00001"},
                                {prein::supno, "V00001"},
                                {prein::datadate, today},
                                {prein::curtype, "NTD"},
                                {prein::exrate, 1},
                                {prein::chkpay, 800},
                                {prein::preamt, 800},
                                {prein::checkno, "BB0000002"}});
        firm.add(cashout::table, {{cashout::cashino, "O00001"},
                                  {cashout::supno, "V00001"},
                                  {cashout::datadate, today},
                                  {cashout::curtype, "NTD"},
                                  {cashout::exrate, 1},
                                  {cashout::cashpay, 1500},
                                  {cashout::totpay, 1500}});
        // A receipt of today and the payment above, each settling a slip.
        firm.add(cashin::table, {{cashin::cashino, "W00001"},
                                 {cashin::ctmno, "C00001"},
                                 {cashin::datadate, today},
                                 {cashin::curtype, "NTD"},
                                 {cashin::exrate, 1},
                                 {cashin::cashpay, 100},
                                 {cashin::totpay, 100}});
        const QString ours = firm.store.firstOrBlank(from(outp::table).where(outp::ctmno == "C00001"))[outp::tradeno];
        firm.add(cashtra::table, {{cashtra::cashino, "W00001"}, {cashtra::tradeno, ours}, {cashtra::tpay, 100}});
        const QString bought = firm.store.firstOrBlank(from(inp::table).where(inp::supno == "V00001"))[inp::tradeno];
        firm.add(cashotra::table, {{cashotra::cashino, "O00001"}, {cashotra::tradeno, bought}, {cashotra::tpay, 1500}});
        // A cheque received and one issued, both cashed today.
        firm.add(checkin::table, {{checkin::checkno, "AA0000001"},
                                  {checkin::ctmno, "C00001"},
                                  {checkin::cashdate, today},
                                  {checkin::datadate, today},
                                  {checkin::outchk, 2},
                                  {checkin::amount, 5000}});
        firm.add(checkout::table, {{checkout::checkno, "BB0000001"},
                                   {checkout::supno, "V00001"},
                                   {checkout::cashdate, today},
                                   {checkout::datadate, today},
                                   {checkout::outchk, 2},
                                   {checkout::amount, 3000}});
        // A received cheque that was handed to a bank today.
        firm.add(checkin::table, {{checkin::checkno, "AB0000001"},
                                  {checkin::cashino, "0000"},
                                  {checkin::ctmno, "C00001"},
                                  {checkin::amount, 5000},
                                  {checkin::datadate, today},
                                  {checkin::cashdate, today},
                                  {checkin::outchk, 1},
                                  {checkin::accno, "B01"},
                                  {checkin::wdatadate, today}});
        firm.add(costi::table, {{costi::itemno, "T01"}, {costi::itemname, "交通費"}});
        firm.add(ecost::table, {{ecost::tradeno, "E00001"},
                                {ecost::datadate, today},
                                {ecost::salesno, "S01"},
                                {ecost::amount, 800},
                                {ecost::tamount, 800}});
        firm.add(ecitem::table, {{ecitem::tradeno, "E00001"},
                                 {ecitem::datadate, today},
                                 {ecitem::salesno, "S01"},
                                 {ecitem::line_no, 1},
                                 {ecitem::itemno, "T01"},
                                 {ecitem::itemname, "交通費"},
                                 {ecitem::amount, 800},
                                 {ecitem::tamount, 800}});
        // Goods given away with a sale, which the sample firm does not do.
        const Row sold = *firm.store.first(from(opitem::table).orderBy({opitem::tradeno}));
        firm.add(opitem::table, {{opitem::tradeno, sold[opitem::tradeno]},
                                 {opitem::ctmno, sold[opitem::ctmno]},
                                 {opitem::tradedate, sold[opitem::tradedate]},
                                 {opitem::goodno, sold[opitem::goodno]},
                                 {opitem::tradeqty, 1},
                                 {opitem::okind, "贈品"},
                                 {opitem::pkno, 999}});
        firm.add(post::table, {{post::tradeno, "M00001"}, {post::datadate, today}});
        firm.add(psitem::table,
                 {{psitem::tradeno, "M00001"}, {psitem::supno, "V00001"}, {psitem::supname, "萬豐食品股份有限公司"}});
        firm.add(ctmp::table, {{ctmp::ctmno, "P00001"}, {ctmp::ctmname, "長春食品行"}, {ctmp::datadate, today}});
        firm.add(ctmgood::table, {{ctmgood::ctmno, "C00001"}, {ctmgood::indate, today}});
        firm.add(cgitem::table, {{cgitem::ctmno, "C00001"}, {cgitem::goodno, "G00001"}, {cgitem::ctmgno, "A-1"}});
        firm.add(helpzr::table, {{helpzr::helpno, "1"}, {helpzr::topic, "盤點"}, {helpzr::details, "每月底盤點一次"}});
        firm.add(usermark::table, {{usermark::logno, "AMY"}});
        for (Row& function : menuitem())
            firm.store.insert(useritem::table, function.set(useritem::logno, "AMY"));
        firm.store.update(inp::table, {{inp::recpno, "AB12345678"}}, {});
        firm.add(company::table, {{company::titleno, "T1"}, {company::chkrpno, 1}, {company::recpform, 1}});
        const QString month = trade::invoices::monthOf(today, firm.session.dateStyle());
        firm.add(recpseq::table, {{recpseq::tradeno, "B00001"},
                                  {recpseq::titleno, "T1"},
                                  {recpseq::brecpmoth, month},
                                  {recpseq::erecpmoth, month},
                                  {recpseq::rphead3, "KT"},
                                  {recpseq::init3, "40718200"},
                                  {recpseq::final3, "40718299"},
                                  {recpseq::rfixmark, 1}});
        const QString invoiced = firm.store.first(from(outp::table))->value(outp::tradeno.name).toText();
        firm.store.update(outp::table, {{outp::recpno, "KT40718265"}}, outp::tradeno == invoiced);
        // A slip of an earlier month still to be invoiced, which the run over this month's book leaves alone.
        const auto earlier = firm.store.first(
            from(outp::table).where(outp::tradedate < today.firstOfMonth()).orderBy({descending(outp::tradeno)}));
        firm.store.update(outp::table, {{outp::recpno, QString()}}, outp::tradeno == (*earlier)[outp::tradeno]);
        // A closed quotation, an order delivered in full, and a purchase for an order.
        firm.add(quot::table, {{quot::quotno, "Q90001"},
                               {quot::datadate, today},
                               {quot::ctmno, "C00001"},
                               {quot::condtype, 1},
                               {quot::amount, 480},
                               {quot::tax, 24},
                               {quot::tamount, 504}});
        firm.add(qitem::table, {{qitem::quotno, "Q90001"},
                                {qitem::datadate, today},
                                {qitem::ctmno, "C00001"},
                                {qitem::goodno, "G00001"},
                                {qitem::pkno, 1},
                                {qitem::tradeqty, 24},
                                {qitem::saleprice, 20}});
        const QString order = firm.store.first(from(salc::table))->value(salc::salcno.name).toText();
        firm.store.update(sitem::table, {{sitem::shipqty, sitem::tradeqty}}, sitem::salcno == order);
        firm.store.update(pitem::table, {{pitem::salcno, order}},
                          pitem::pono == firm.store.first(from(pitem::table))->value(pitem::pono.name).toText());
        firm.settings.set(setting::activityLog, true);
    }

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
        for (const auto& [prints, slips] : {std::pair{"pinpb", &inpback::table},
                                            {"pinp", &inp::table},
                                            {"poutpback", &outback::table},
                                            {"poutb", &outback::table},
                                            {"poutp", &outp::table},
                                            {"ptran", &tran::table},
                                            {"pchk", &sgoods::table}})
            if (name.startsWith(prints))
                return firm.store.first(from(*slips)).value_or(Row(*slips))[inp::tradeno];
        for (const auto& [print, number] : {std::pair{"psalc", ColumnDef(salc::salcno)},
                                            {"psalc1", ColumnDef(salc::salcno)},
                                            {"pquot", ColumnDef(quot::quotno)},
                                            {"pinstock", ColumnDef(instock::itradeno)},
                                            {"pctmgood", ColumnDef(ctmgood::ctmno)},
                                            {"ppreout", ColumnDef(preout::cashino)},
                                            {"pprein", ColumnDef(prein::cashino)},
                                            {"pcheckout", ColumnDef(checkout::checkno)}})
            if (name == print)
                return firm.store.first(from(tableOf(number)))
                    .value_or(Row(tableOf(number)))
                    .value(number.name)
                    .toText();
        return {};
    }

    void cancelTopForm() {
        clerk.run([form = &clerk.form()] { form->cancel(); });
    }

    std::set<QString> previewed_;
};

TEST_F(Sweep, EveryFormOpensInAnEmptyFirm) {
    forEveryForm([this] { expectFit(); });
}

TEST_F(Sweep, EveryFormFitsAndTakesKeysInTheSampleFirm) {
    fillFirm();
    forEveryForm([this] {
        expectFit();
        clerk.photograph("form-" + clerk.formName());
        expectKeysReachEverything();
        if (offers("editbtn")) {
            clerk.keys("{Alt+E}");
            expectFit();
            expectKeysReachEverything();
        }
    });
}

TEST_F(Sweep, EveryReportPrintsInTheSampleFirm) {
    fillFirm();
    // First those that print a form's record, which have nothing to show by themselves.
    forEveryForm([this] {
        if (dynamic_cast<RecordForm*>(&clerk.form()) && offers("prnbtn")) {
            clerk.keys("{Alt+P}");
            previewOnce();
        }
    });
    forEveryForm([this] { previewOnce(); });
}

TEST_F(Sweep, EveryLayoutLoadsAndPrints) {
    const QFileInfoList files = QDir(sourcePath("rpt")).entryInfoList({"*.yaml"});
    ASSERT_FALSE(files.empty());
    for (const QFileInfo& file : files) {
        const QString name = file.baseName();
        SCOPED_TRACE(name.toStdString());
        report::Pages pages;
        EXPECT_NO_THROW(pages = layOutSample(firm.session, name, layoutText(firm.session, name)));
        expectPrint(pages, "layout-" + name);
        // The file as a clerk would mail it, to be looked at beside the picture.
        if (const QDir folder(qEnvironmentVariable("QNVEX_PICTURES")); qEnvironmentVariableIsSet("QNVEX_PICTURES")) {
            EXPECT_NO_THROW(report::writePdf(pages, folder.filePath("layout-" + name + ".pdf")));
        }
    }
}

} // namespace
} // namespace qnvex::app
