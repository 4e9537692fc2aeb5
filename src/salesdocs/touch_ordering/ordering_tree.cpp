/*
 * Takes a touched tile's keys into the current keys and then asks the catalogue for a page of the
 * level to draw. The keys must change before the fetch, since the catalogue is handed them with
 * the page number.
 */
#include "salesdocs/touch_ordering/ordering_tree.h"

namespace qnvex::salesdocs::touch {

OrderingTree::OrderingTree(Catalogue& catalogue, Presentation shown, std::map<Level, int> tiles)
    : catalogue_(catalogue), shown_(std::move(shown)), tiles_(std::move(tiles)) {
    // A blank page for each level with a tile count lets `shown`, `redraw`, `next` and `back` look
    // it up with `at` before its first fill.
    for (const auto& [level, count] : tiles_)
        pages_[level] = {};
}

void OrderingTree::show(Level level, int page) {
    pages_[level] = catalogue_.page(level, keys_, tiles_.at(level), page, shown_);
}

void OrderingTree::fill(Level level) {
    show(level, 1);
    const std::vector<Tile>& tiles = pages_[level].tiles;
    if (tiles.empty())
        return;
    if (level == Level::categories)
        keys_.category = tiles.front().category;
    else if (level == Level::goods || level == Level::menuGoods)
        keys_.goodsRow = tiles.front().goodsRow;
}

void OrderingTree::touchMenu(const Tile& menu) {
    keys_.menu = menu.menu;
    pages_[Level::categories] = {};
    pages_[Level::goods] = {};
    // Categories come first: filling them sets the category key that the goods are then fetched
    // by.
    fill(Level::categories);
    fill(Level::goods);
}

void OrderingTree::touchCategory(const Tile& category) {
    keys_.menu = category.menu;
    keys_.category = category.category;
    fill(Level::goods);
}

void OrderingTree::touchMenuOfGoods(const Tile& menu) {
    keys_.menu = menu.menu;
    fill(Level::menuGoods);
}

void OrderingTree::touchGroup(Level items, const Tile& group) {
    keys_.group = group.group;
    fill(items);
}

void OrderingTree::redraw(Level level) {
    show(level, std::max(pages_.at(level).current, 1));
}

void OrderingTree::next(Level level) {
    const Page& now = pages_.at(level);
    // On the last page this fetches the same page again.
    show(level, now.current < now.total ? now.current + 1 : now.current);
}

void OrderingTree::back(Level level) {
    const Page& now = pages_.at(level);
    show(level, now.current > 1 ? now.current - 1 : 1);
}

} // namespace qnvex::salesdocs::touch
