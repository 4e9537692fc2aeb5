// Every report over documents carried forward: at the criteria that it ran with, it comes to the same after a
// carry-forward, and one that shows 參考歷史 asks for it.

#include "sweep.h"

namespace qnvex::app {
namespace {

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

} // namespace
} // namespace qnvex::app
