#pragma once

// A panel of tiles that shows a level of the catalogue a page at a time, with its two paging buttons.

#include "framework/controls/button.h"
#include "salesdocs/touch_ordering/catalogue.h"

namespace qnvex::salesdocs::touch {

/// Tiles `stem`1 to `stem``count`, each shown while the page has an entry for it, and the buttons `stem`prior "上頁"
/// and `stem`next "下頁", shown while the level has more than one page. `touch` is given the tile's place on the
/// page, `turn` -1 or 1.
inline Items pagedTiles(const QString& stem, int count, const std::function<const Page&()>& page,
                        const std::function<void(int)>& touch, const std::function<void(int)>& turn) {
    Items tiles;
    for (int at = 0; at < count; ++at)
        tiles.push_back(
            tile("", Icon::none, [touch, at] { touch(at); }).named(stem + QString::number(at + 1)).shownIf([page, at] {
                return at < int(page().tiles.size());
            }));
    tiles.push_back(
        button("上頁", [turn] { turn(-1); }).named(stem + "prior").shownIf([page] { return page().paged; }));
    tiles.push_back(button("下頁", [turn] { turn(1); }).named(stem + "next").shownIf([page] { return page().paged; }));
    return tiles;
}

} // namespace qnvex::salesdocs::touch
