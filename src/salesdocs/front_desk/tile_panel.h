#pragma once

// A panel of tiles that shows a level a page at a time, with its two paging buttons, and the look of a tile.

#include "framework/controls/button.h"
#include "salesdocs/front_desk/catalogue.h"

namespace qnvex::salesdocs::touch {

/// What a panel shows of its level: how many of its tiles, and which page of how many.
struct PanelPage {
    int shown = 0;
    bool paged = false;
    int current = 1;
    int total = 1;
};

inline PanelPage panelOf(const Page& page) {
    return {.shown = int(page.tiles.size()), .paged = page.paged, .current = page.current, .total = page.total};
}

/// Whether the paging buttons stop at the first and the last page, greyed there, or redraw that page when touched.
enum class Ends { stop, redraw };

/// Tiles `stem`1 to `stem``count`, each shown while the page has an entry for it, and the buttons `stem`prior "上頁"
/// and `stem`next "下頁", shown while the level has more than one page. `touch` is given the tile's place on the
/// page, `turn` -1 or 1.
inline Items pagedTiles(const QString& stem, int count, const std::function<PanelPage()>& page,
                        const std::function<void(int)>& touch, const std::function<void(int)>& turn,
                        Ends ends = Ends::stop) {
    Items tiles;
    for (int at = 0; at < count; ++at)
        tiles.push_back(
            tile("", Icon::none, [touch, at] { touch(at); }).named(stem + QString::number(at + 1)).shownIf([page, at] {
                return at < page().shown;
            }));
    const bool stops = ends == Ends::stop;
    tiles.push_back(button("上頁", [turn] { turn(-1); })
                        .named(stem + "prior")
                        .shownIf([page] { return page().paged; })
                        .enabledIf([page, stops] { return !stops || page().current > 1; }));
    tiles.push_back(button("下頁", [turn] { turn(1); })
                        .named(stem + "next")
                        .shownIf([page] { return page().paged; })
                        .enabledIf([page, stops] { return !stops || page().current < page().total; }));
    return tiles;
}

/// A tile in the look of its row: colours as the platform's colour numbers, 0 for the house style's own.
void paintTile(Control* tile, const Look& look);

} // namespace qnvex::salesdocs::touch
