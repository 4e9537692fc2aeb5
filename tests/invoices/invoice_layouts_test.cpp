// Every invoice layout, printed from a numbered slip of the sample firm.
//
// QNVEX_PICTURES=<folder> saves each page.

#include "core/output/layout_run.h"
#include "core/output/output.h"
#include "core/settings/printing.h"
#include "platform/report/export/export.h"
#include "sample/sample_firm.h"
#include "schema/tables/company.h"
#include "schema/tables/opitem.h"
#include "schema/tables/outp.h"
#include "schema/tables/recpseq.h"
#include "support/test_firm.h"
#include "support/transacted.h"
#include "trade/invoices/invoices.h"

#include <gmock/gmock.h>

namespace qnvex::invoices {
namespace {

using namespace trade::invoices;

// Tells the filler rows that pad a form from the lines of the slip.
constexpr auto rowtype = numberColumn("rowtype", 1, 0);
// Holds one character of a copy's name in each row.
constexpr auto accname = textColumn("accname", 2);

// Matches a text with the part anywhere in it, for values that are printed together with other
// words. The part is captured by value because the matcher outlives this call.
auto holding(const QString& part) {
    return testing::Truly([part](const QString& text) { return text.contains(part); });
}

// The constructor leaves one slip with an invoice already drawn, and the tests print that slip in
// different formats. The order matters: the sample data gives the slip, its date gives the month
// of the book, and the book must be on file before a number can be issued.
struct InvoiceLayouts : testing::Test {
    InvoiceLayouts() {
        sample::fillFirm(firm.session);
        company = firm.add(company::table, {{company::titleno, "T1"},
                                            {company::titlename, "大業食品股份有限公司"},
                                            {company::idno, "53212539"},
                                            {company::tel1, "02-27001234"},
                                            {company::fax1, "02-27005678"},
                                            {company::addresss, "臺北市大安區復興南路一段390號3樓"},
                                            {company::chkrpno, 1}});
        // The slip with the most lines, short of two whole eight-line forms.
        QString most;
        // A slip replaces the choice only with more lines, so the first of equals stays: of 9, 12,
        // 12 and 20 lines the first with 12 is taken, since 20 is over the limit.
        int count = 0;
        for (const Row& slip : firm.store.fetch(from(outp::table).select({outp::tradeno}))) {
            const int lines = int(firm.store.count(from(opitem::table).where(opitem::tradeno == slip[outp::tradeno])));
            if (lines > count && lines <= 15)
                std::tie(most, count) = std::pair(slip[outp::tradeno], lines);
        }
        slip = most;
        const Row header = firm.store.firstOrBlank(from(outp::table).where(outp::tradeno == slip));
        // The book is made for the month of the slip's own date, so it fits whatever date the
        // sample data holds.
        const QString month = monthOf(header[outp::tradedate], firm.session.dateStyle());
        firm.add(recpseq::table, {{recpseq::tradeno, "B1"},
                                  {recpseq::titleno, "T1"},
                                  {recpseq::brecpmoth, month},
                                  {recpseq::erecpmoth, month},
                                  {recpseq::rphead3, "KT"},
                                  {recpseq::init3, "40718250"},
                                  {recpseq::final3, "40718299"},
                                  {recpseq::rphead2, "KD"},
                                  {recpseq::init2, "00000001"},
                                  {recpseq::final2, "00000050"},
                                  {recpseq::rfixmark, 1}});
        // Checked with EXPECT because the ASSERT macros return from the function, which a
        // constructor does not allow.
        const Drawn drawn = issue(firm.session, {.book = "B1", .slip = slip, .date = header[outp::tradedate]});
        EXPECT_TRUE(drawn.ok());
    }

    /// `narrowed`: the lines read only for what the layout prints, as the invoice run reads them.
    Report invoice(int code, bool narrowed = false) {
        // The code must name a known format, because the result is used below without a check.
        std::optional<Format> format = formatOf(firm.session, code);
        if (narrowed)
            format->reads = std::make_shared<const std::set<QString>>(namesReadBy(firm.session, format->layout));
        return invoiceOf(firm.session, slip, company, *format, {.showsCompany = true});
    }

    /// One copy of the A4 format: its name down the first seven rows.
    static Report copy(Report report, const QString& name, int type, int lottery) {
        // Works on its own copy of the report, so one invoice can serve for several copies. A
        // report with fewer rows than the name has characters is padded: five rows and a name of
        // seven get two fillers.
        while (report.rows.size() < name.size())
            report.rows.append().set(rowtype, int(RowType::filler));
        for (int row = 0; row < name.size(); ++row)
            report.rows[row].set(accname, name.mid(row, 1));
        report.variables["lnType"] = type;
        report.variables["lnPh"] = lottery;
        return report;
    }

    /// Prints it and looks at every page: something on it, nothing off the paper and no text over another.
    report::Pages print(const Report& report, const QString& picture) {
        const report::Pages pages = layOut(firm.session, report);
        // The paper is widened by 0.1 on each side, so that a box on the very edge is not reported
        // for a rounding difference.
        const QRectF paper(QPointF(-0.1, -0.1), pages.paper + QSizeF(0.2, 0.2));
        for (size_t index = 0; index < pages.pages.size(); ++index) {
            SCOPED_TRACE("page " + std::to_string(index + 1));
            const report::Page& page = pages.pages[index];
            EXPECT_FALSE(page.texts.empty());
            for (const report::TextItem& item : page.texts) {
                EXPECT_TRUE(paper.contains(item.box)) << "off the paper: " << qPrintable(item.text);
                // Comparing addresses takes each pair once and leaves out a text against itself.
                // Boxes may touch or overlap slightly; a failure needs more than 0.3 in both width
                // and height.
                for (const report::TextItem& other : page.texts) {
                    const QRectF both = item.box.intersected(other.box);
                    if (&item < &other && both.width() > 0.3 && both.height() > 0.3)
                        ADD_FAILURE() << "over each other: " << qPrintable(item.text) << " / "
                                      << qPrintable(other.text);
                }
            }
            // The page number ends the name, as in rprecpA4-10-2.png for the second page, so the
            // pages of one print do not overwrite each other.
            if (const QString folder = qEnvironmentVariable("QNVEX_PICTURES"); !folder.isEmpty())
                report::toImage(page, pages.paper, 150)
                    .save(QString("%1/%2-%3.png").arg(folder, picture).arg(index + 1), "PNG");
        }
        return pages;
    }

    // Line breaks are taken out so that a text wrapped in its box still equals the plain value.
    // Each text is copied first, because remove changes the string it is called on.
    static QStringList textsOf(const report::Page& page) {
        QStringList texts;
        for (const report::TextItem& item : page.texts)
            texts << QString(item.text).remove(u'\n');
        return texts;
    }

    TestFirm firm;
    Row company;
    QString slip;
};

// Format 8 is left out here, as its copies have a test of their own below.
TEST_F(InvoiceLayouts, PrintOneFormPerWholeSetOfRowsWithTheTotalsOnTheLast) {
    for (const int code : {1, 2, 3, 4, 5, 6, 7, 10, 11}) {
        const Report report = invoice(code);
        SCOPED_TRACE(report.layout.toStdString());
        const int perForm = formatOf(firm.session, code)->rowsPerForm;
        const report::Pages pages = print(report, report.layout);
        // The rows come padded to whole forms, so 16 rows at 8 per form make two pages.
        ASSERT_EQ(int(pages.pages.size()), report.rows.size() / perForm);
        const QString number = report.variables.at("cRecpno").toText();
        EXPECT_THAT(textsOf(pages.pages.front()), testing::Contains(holding(number)));
        // Each of the eight figures needs a text of its own on the last page: a figure that occurs
        // twice must be printed twice for the superset to hold.
        QStringList capitals;
        for (int place = 1; place <= 8; ++place)
            capitals << report.variables.at(QString("cGtamo%1").arg(place)).toText();
        EXPECT_THAT(textsOf(pages.pages.back()), testing::IsSupersetOf(capitals));
        EXPECT_THAT(textsOf(pages.pages.back()),
                    testing::Contains(report.variables.at("nTamount").toDecimal().toGrouped(0)));
        // The words that close the blank part are expected just where there is one; a slip that
        // fills its last form ends with a line of goods.
        if (report.rows[report.rows.size() - 1][rowtype] == int(RowType::filler)) {
            EXPECT_THAT(textsOf(pages.pages.back()), testing::Contains(holding("----- 以下空白 -----")));
        }
    }
}

TEST_F(InvoiceLayouts, LinesReadOnlyForWhatTheLayoutPrintsPrintTheSameInvoice) {
    for (const int code : {1, 2, 3, 4, 5, 6, 7, 8, 10, 11}) {
        const Report whole = invoice(code), narrowed = invoice(code, true);
        SCOPED_TRACE(whole.layout.toStdString());
        // Proves that columns really were left out, without which the comparison of the pages
        // would say nothing.
        EXPECT_LT(narrowed.rows.shape()->size(), whole.rows.shape()->size());
        const report::Pages wholePages = layOut(firm.session, whole), narrowedPages = layOut(firm.session, narrowed);
        ASSERT_EQ(narrowedPages.pages.size(), wholePages.pages.size());
        for (size_t page = 0; page < wholePages.pages.size(); ++page)
            EXPECT_EQ(textsOf(narrowedPages.pages[page]), textsOf(wholePages.pages[page]));
    }
}

TEST_F(InvoiceLayouts, NameTheirKindOnPlainPaper) {
    // The slip is changed after its invoice was issued, so the number stays and the kind printed
    // on it becomes the duplicate one.
    transacted(firm.store, [&] { firm.store.update(outp::table, {{outp::taxmark, 2}}, outp::tradeno == slip); });
    for (const int code : {3, 6, 11}) {
        const Report report = invoice(code);
        EXPECT_THAT(textsOf(print(report, report.layout + "-2").pages.front()), testing::Contains(holding("(二聯式)")))
            << report.layout.toStdString();
    }
}

// The names are seven characters each, blanks included, one for each row that carries the name.
// These three copies fit on one page.
TEST_F(InvoiceLayouts, PrintTheA4CopiesWithTheirNamesAndTheLotteryPartOnAPageOfItsOwn) {
    const Report report = invoice(8);
    for (const auto& [name, type] : {std::pair{"第一聯：存根聯", 1}, {"第二聯：扣抵聯", 2}, {" 副聯    ", 4}}) {
        const report::Pages pages = print(copy(report, name, type, 0), QString("rprecpA4-%1").arg(type));
        ASSERT_EQ(pages.pages.size(), 1);
    }
    Report third = copy(report, "第三聯：收執聯", 3, 1);
    third.layout = "rprecpA42";
    // The extra row after the lines carries the lottery part over to a second page.
    third.rows.append().set(rowtype, int(RowType::filler));
    const report::Pages pages = print(third, "rprecpA42");
    ASSERT_EQ(pages.pages.size(), 2);

    // Forms of as many lines as the settings say.
    firm.settings.set(setting::invoiceA4Lines, 10);
    // The invoice is read again because the number of lines goes into the report when it is made.
    // At ten lines to a form, a slip of 11 to 15 lines takes two pages.
    EXPECT_EQ(print(copy(invoice(8), "第一聯：存根聯", 1, 0), "rprecpA4-10").pages.size(), 2);
}

} // namespace
} // namespace qnvex::invoices
