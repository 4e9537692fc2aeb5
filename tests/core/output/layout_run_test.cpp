/*
 * Lays out reports from YAML layouts and looks for the expected texts on the first page. One test
 * writes a site's own layout into the firm's rpt folder and runs it on real rows; the others lay
 * out samples, whose values are made up, from a given text and from each shipped layout.
 */
#include "core/output/layout_run.h"

#include "core/output/output.h"
#include "core/session/site_files.h"
#include "core/settings/variables.h"
#include "schema/tables/ctm.h"
#include "schema/tables/stock.h"
#include "support/files.h"
#include "support/test_firm.h"

namespace qnvex {
namespace {

using testing::HasSubstr;

// Joins the texts in the order the page holds them, so one substring can check neighbouring cells.
std::string allText(const report::Pages& pages) {
    QStringList texts;
    for (const report::TextItem& item : pages.pages.at(0).texts)
        texts << item.text;
    return texts.join(u'|').toStdString();
}

TEST(LayOut, ASitesLayoutSeesTheCompanyTheTablesAndTheReportsVariables) {
    TestFirm firm;
    firm.settings.set(setting::companyTitle, "大同貿易");
    firm.add(ctm::table, {{ctm::ctmno, "C1"}, {ctm::ctmname, "永豐"}});
    firm.add(ctm::table, {{ctm::ctmno, "C1"}, {ctm::ctmname, "後來"}}); // the first of a code is the one
    firm.add(ctm::table, {{ctm::ctmno, "C3"}, {ctm::ctmname, "三陽"}});
    firm.add(stock::table, {{stock::stno, "A"}, {stock::stname, "總倉"}});
    putFile(firm.folder.filePath("rpt/mine.yaml"), R"(columns:
  客戶: either(ctm.ctmname, '?')
  庫別: stock[cStno].stname + stock[stname = '總倉'].stno
  金額: 12.345 | amount
  大寫: capprice(12) + len(getmark(1, 3)))");

    // The name is in capitals although the file is mine.yaml, and the padded "A " still finds
    // stock A. With cAmodec at 1, the amount 12.345 prints as 12.3.
    Report report{"MINE", WorkTable({ctm::ctmno}), {{"cStno", "A "}, {"cAmodec", "1"}}, {"期間: 三月"}};
    report.rows.append().set(ctm::ctmno, "C1");
    // "C" only begins the codes on file, so this row finds no customer and prints "?".
    report.rows.append().set(ctm::ctmno, "C");
    report.rows.append().set(ctm::ctmno, "C3");
    EXPECT_THAT(allText(layOut(firm.session, report)),
                testing::AllOf(HasSubstr("大同貿易|期間: 三月"), HasSubstr("永豐|總倉A|12.3|壹拾貳圓整3|?|"),
                               HasSubstr("三陽|總倉A")));

    // The last two names would lead back to the existing mine.yaml, yet a name with path parts is
    // refused just like an absent one.
    for (const char* name : {"absent", "../rpt/mine", "..\\rpt\\mine"})
        EXPECT_THROW(layOut(firm.session, {name}), Error) << name;
}

TEST(LayOut, TheSampleMakesUpWhatOnlyAReportCouldGive) {
    TestFirm firm;
    const QString text = "columns:\n  品名: goods.goodname\n  數量: tradeqty | integer, sum";
    // A text column shows its own name with a number, and the summed quantity gets a total line.
    EXPECT_THAT(allText(layOutSample(firm.session, "new", text)), HasSubstr("goodname3|120|合計|780"));
}

TEST(LayOut, EveryShippedLayoutPrintsItsSample) {
    TestFirm firm;
    // The folder is listed at run time, so a newly shipped layout is tried without a change here.
    for (const QFileInfo& file : shippedFolder("rpt").entryInfoList({"*.yaml"}))
        EXPECT_NO_THROW(layOutSample(firm.session, file.baseName(), layoutText(firm.session, file.baseName())));
}

} // namespace
} // namespace qnvex
