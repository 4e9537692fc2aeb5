#include "core/output/previewer.h"
#include "framework/forms.h"
#include "support/clerk.h"
#include "support/dialog_driver.h"
#include "support/files.h"

#include <QTest>

namespace qnvex {
namespace {

constexpr auto partColumn = textColumn("part", 10);

/// The parts made so far, each marked where the previewer was already showing the series.
QStringList made;

/// Once the first part is made, goes to the last page of the preview, and closes it.
void toTheLastPage() {
    inNextDialog([](QDialog& previewer) {
        QTest::keyClick(previewer.focusWidget(), Qt::Key_End);
        previewer.reject();
    });
}

void registerPartsPrint(FormRegistry& forms) {
    forms.add("pparts", [] {
        return ReportKind{.caption = "分張列印",
                          .criteria = rows({{check(logicalColumn("all"), "全部")}}),
                          .layout = "parts",
                          .series = ReportSeries{.parts =
                                                     [](Session&, const Criteria&) {
                                                         return QStringList{"A", "B", "C"};
                                                     },
                                                 .report = [](Session& session, const Criteria&,
                                                              const ReportSeries::Step& step) -> std::optional<Report> {
                                                     const bool previewing =
                                                         dynamic_cast<Previewer*>(QApplication::activeModalWidget());
                                                     made << step.part + (previewing ? " previewed" : "");
                                                     if (step.part == "A" && !session.divertOutput)
                                                         toTheLastPage();
                                                     Report report{.rows = WorkTable({partColumn})};
                                                     report.rows.append().set(partColumn, step.part);
                                                     return report;
                                                 }}};
    });
}

TEST(ReportSeries, APreviewShowsTheFirstPartAndMakesTheOthersAsItReachesThem) {
    made.clear();
    TestFirm firm;
    putFile(firm.folder.filePath("rpt/parts.yaml"), "title: 分張\ncolumns:\n  分張: part\n");
    Clerk clerk{firm, registerPartsPrint};
    clerk.open("pparts");
    // Diverted, as the tests record what is put out, every part is made first, as for a print job or a file.
    clerk.keys("{Alt+V}");
    EXPECT_EQ(made, QStringList({"A", "B", "C"}));
    ASSERT_EQ(firm.outputs.size(), 3u);

    made.clear();
    firm.session.divertOutput = {};
    clerk.keys("{Alt+V}");
    EXPECT_EQ(made, QStringList({"A", "B previewed", "C previewed"}));
}

} // namespace
} // namespace qnvex
