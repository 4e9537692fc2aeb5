#include "core/session/program.h"
#include "core/settings/modules.h"
#include "core/settings/system.h"
#include "core/settings/variables.h"
#include "framework/forms.h"
#include "mobile/forms.h"
#include "mobile/window/companion_window.h"

namespace qnvex::mobile {
namespace {

/// A tile that opens a query, in either size of screen, once its rights cell allows it.
struct QueryTile {
    QString caption;
    Icon picture;
    MenuCell cell;
    /// The query of the large screen; the small one's bears a "2".
    std::function<QString(const Settings&)> query;
};

const QueryTile tiles[] = {
    {"貨品庫存查詢", Icon::boxes, {6, 5}, [](const Settings&) { return QString("mpgqty"); }},
    {"分倉庫存查詢", Icon::truck, {6, 6}, [](const Settings&) { return QString("mpdgqty"); }},
    {"營業日報查詢",
     Icon::money,
     {4, 5},
     [](const Settings& settings) { return QString(settings[setting::frontDeskModule] ? "mpdatesales" : "mpdayo"); }},
};

/// A tile of which three stand side by side on the small screen: narrower, in a smaller type.
Item narrowed(Command tile) {
    return Item([tile = std::move(tile)](Form& form) {
        Placed placed = tile.place(form);
        QFont type = placed.body->font();
        type.setPixelSize(12);
        placed.body->setFont(type);
        placed.body->setMinimumWidth(88);
        return placed;
    });
}

class TileScreen : public Form {
public:
    explicit TileScreen(FormContext context) : Form(std::move(context), "行動點餐管理系統") {
        const bool small = isSmallScreen(settings);
        Items shown;
        for (const QueryTile& tile : tiles) {
            const QString name = tile.query(settings) + (small ? "2" : "");
            Command touched = qnvex::tile(tile.caption, tile.picture, [this, tile, name] { open(tile.cell, name); })
                                  .named(name)
                                  .needsForm(name)
                                  .asStop()
                                  .shownIf([this] { return page_ == 1; });
            shown.push_back(small ? narrowed(std::move(touched)) : Item(std::move(touched)));
        }
        Items bottom{button("結束", [this] { QApplication::exit(); }).icon(Icon::close).named("cmdexit").hotKey('C')};
        // The pages' keys are those of the query screens' pages.
        if (small)
            bottom = {button(Icon::first, "第一頁", [this] { page_ = 1; }).named("cmdfirst").hotKey('F'),
                      button(Icon::previous, "上一頁", [this] { page_ = std::max(page_ - 1, 1); })
                          .named("cmdprior")
                          .hotKey('U'),
                      button(Icon::next, "下一頁", [this] { page_ = std::min(page_ + 1, pages); })
                          .named("cmdnext")
                          .hotKey('N'),
                      button(Icon::last, "最後頁", [this] { page_ = pages; }).named("cmdlast").hotKey('L'),
                      gap(),
                      bottom.front()};
        arrange(stack({label(settings[setting::companyTitle].remove(u' ') + " V" + programVersion),
                       flow(small ? 3 : 2, shown), gap(), beside(bottom)}));
    }

private:
    static constexpr int pages = 2;

    /// Closing it would leave the window empty with the program still running: only 結束 ends it.
    void escape() override {}

    void open(MenuCell cell, const QString& name) {
        if (settings[setting::userRights] && !session.rightsAt(cell).marks().startsWith(u'1')) {
            prompter.inform(notPermitted().message());
            return;
        }
        ask(name);
    }

    int page_ = 1;
};

} // namespace

void registerTileScreens(FormRegistry& forms) {
    forms.add<TileScreen>("qnmmain");
    forms.add<TileScreen>("qnmmain2");
}

} // namespace qnvex::mobile
