#pragma once

// What an ordering screen holds between touches: the current menu, category, goods row and option group, and for each
// level its page and the tiles that the page shows. A touch on a tile fills the levels below it from their first
// page; a paging tile moves one level a page on or back.

#include "salesdocs/front_desk/catalogue.h"

#include <map>

namespace qnvex::salesdocs::touch {

class OrderingTree {
public:
    /// `tiles` holds the number of tiles of each level that the screen shows.
    OrderingTree(Catalogue& catalogue, Presentation shown, std::map<Level, int> tiles);

    const Keys& keys() const { return keys_; }
    const Page& shown(Level level) const { return pages_.at(level); }
    Presentation& presentation() { return shown_; }

    /// The first page of a level. Its first row becomes the level's current key; without rows the key stays.
    void fill(Level level);
    /// A menu: its categories, then the goods of its first category.
    void touchMenu(const Tile& menu);
    void touchCategory(const Tile& category);
    /// The screen of menus and goods alone: the menu's goods list.
    void touchMenuOfGoods(const Tile& menu);
    /// An option group: its items, ticked as the memos say.
    void touchGroup(Level items, const Tile& group);

    /// The page of a level shown again, as its rows and the presentation now are: the ticks of chosen options.
    void redraw(Level level);
    void next(Level level);
    void back(Level level);

private:
    void show(Level level, int page);

    Catalogue& catalogue_;
    Presentation shown_;
    std::map<Level, int> tiles_;
    Keys keys_;
    std::map<Level, Page> pages_;
};

} // namespace qnvex::salesdocs::touch
