// Every browse window of the program in the sample firm, worked as a clerk does: each order that it offers, a seek by
// typing and a move to the last record. A box of any kind fails it, and so does an order that loses the record.
// A new browse window joins it by being registered.

#include "app/forms.h"
#include "framework/grid/grid.h"
#include "framework/kinds/browse_window.h"
#include "sample/sample_firm.h"
#include "support/clerk.h"

#include <QComboBox>

namespace qnvex::app {
namespace {

/// The column that the list is sorted by, where the list shows it.
const GridColumn* sortedColumn(Grid& list) {
    for (Control* part : list.parts())
        if (const auto* column = static_cast<const GridColumn*>(part); column->tint.isValid())
            return column;
    return nullptr;
}

/// Each order that the window offers, from a record in the middle, which each order keeps; in each a seek by typing
/// and a move to the last record.
void workThrough(Clerk& clerk) {
    Grid& list = Grid::of(clerk.form());
    const auto* sorts = qobject_cast<QComboBox*>(clerk.form().control("sort")->widget());
    ASSERT_TRUE(sorts);
    clerk.clickCell(0, list.parts().front()->name).keys("{PgDown}");
    for (int sort = 0; sort < sorts->count(); ++sort) {
        SCOPED_TRACE(sorts->itemText(sort).toStdString());
        const RowId current = list.line().id();
        if (sort > 0)
            clerk.run([&] { clerk.form().moveTo("sort"); })
                .keys("{F2}{Home}" + QString("{Down}").repeated(sort) + "{Enter}");
        ASSERT_EQ(sorts->currentIndex(), sort) << "the order did not hold";
        EXPECT_EQ(list.line().id(), current) << "the order lost the record";
        if (const GridColumn* sorted = sortedColumn(list); sorted && list.size() > 0) {
            const QString middle = list.cellText(list.size() / 2, sorted->name).trimmed();
            clerk.fill("getkey1", middle);
            EXPECT_EQ(list.cellText(list.lineIndex(), sorted->name).trimmed(), middle)
                << "sought " << qPrintable(middle);
        }
        clerk.clickCell(list.lineIndex(), list.parts().front()->name).keys("{Ctrl+End}");
        EXPECT_EQ(list.lineIndex(), std::max(0, list.size() - 1));
        EXPECT_EQ(list.line().id() == 0, list.size() == 0) << "the last record is blank";
    }
}

TEST(BrowseSweep, EveryBrowseWindowSortsSeeksAndReachesItsLastRecordInTheSampleFirm) {
    TestFirm firm;
    sample::fillFirm(firm.session);
    Clerk clerk{firm, registerForms};
    const QStringList windows = clerk.forms().namesOf<BrowseWindow>();
    ASSERT_GT(windows.size(), 30);
    for (const QString& name : windows) {
        SCOPED_TRACE(name.toStdString());
        clerk.ask(name);
        ASSERT_EQ(clerk.formName(), name);
        workThrough(clerk);
        while (!clerk.formName().isEmpty())
            clerk.run([&] { clerk.form().cancel(); });
    }
}

} // namespace
} // namespace qnvex::app
