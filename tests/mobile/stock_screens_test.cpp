// The two stock screens in the sample firm, on either screen: a blank goods box queries on Enter, and every column of
// what it finds stands within the list, so that nothing is scrolled to and the goods stay in sight.

#include "core/settings/companion.h"
#include "framework/grid/grid.h"
#include "mobile/forms.h"
#include "sample/sample_firm.h"
#include "support/clerk.h"

#include <QHeaderView>
#include <QScrollBar>
#include <QTableView>

namespace qnvex::mobile {
namespace {

TEST(StockScreens, QueryOnEnterInABlankBoxAndShowEveryColumnWithinEitherScreen) {
    TestFirm firm;
    sample::fillFirm(firm.session);
    const std::map<QString, QStringList> captions{
        {"mpgqty", {"貨品代號", "名稱/規格", "單位", "目前庫存", "安全庫存", "訂單庫存", "多採庫存", "在途庫存"}},
        // The sample keeps no brand or type, whose column gives its room to the names.
        {"mpdgqty", {"貨品代號", "名稱/規格", "單位", "庫別代號", "庫別名稱", "目前庫存", "標準售價"}}};
    for (const bool small : {false, true}) {
        firm.settings.set(setting::companionSmallScreen, small);
        Clerk clerk(firm, registerForms);
        for (const auto& [screen, shown] : captions) {
            const QString name = screen + (small ? "2" : "");
            SCOPED_TRACE(name.toStdString());
            clerk.ask(name).keys("{Enter}");
            Grid& grid = Grid::of(clerk.form(), "showgrid1");
            EXPECT_GT(grid.size(), 0) << "no query on Enter";
            const auto* list = qobject_cast<const QTableView*>(grid.widget());
            ASSERT_TRUE(list);
            const QHeaderView* header = list->horizontalHeader();
            QStringList headings;
            for (int section = 0; section < header->count(); ++section) {
                if (header->isSectionHidden(section))
                    continue;
                headings << list->model()->headerData(section, Qt::Horizontal).toString().split(u'\n');
                EXPECT_LE(header->sectionViewportPosition(section) + header->sectionSize(section),
                          list->viewport()->width())
                    << "off the edge: " << qPrintable(headings.last());
            }
            EXPECT_EQ(list->horizontalScrollBar()->maximum(), 0);
            for (const QString& caption : shown)
                EXPECT_TRUE(headings.contains(caption)) << qPrintable(caption);
            EXPECT_FALSE(headings.contains("廠牌"));
            clerk.photograph(name);
            clerk.run([&] { clerk.form().cancel(); });
        }
    }
}

} // namespace
} // namespace qnvex::mobile
