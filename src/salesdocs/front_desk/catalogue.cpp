/*
 * Turns one level of the ordering tree into a page of tiles. Catalogue::page counts the level's
 * rows, lets Pager work out which of them belong to the page, fetches them and has tileOf fill a
 * tile from each. Both queries come from queryOf, which joins the level's entry in levels() with
 * the current keys, so count and content follow the same filter. The keys that a tile carries are
 * the ones that narrow the level below: a menu's number, the pkno of a category or goods row, a
 * group's code.
 */
#include "salesdocs/front_desk/catalogue.h"

#include "salesdocs/front_desk/selections.h"
#include "schema/tables/goods.h"
#include "schema/tables/qkmenu.h"
#include "schema/tables/qkmenui.h"
#include "schema/tables/qkmmg.h"
#include "schema/tables/qkmmgp.h"
#include "schema/tables/qkmmgt.h"
#include "schema/tables/qkmmk.h"
#include "schema/tables/qkmmkt.h"
#include "schema/tables/qktst.h"
#include "schema/tables/qktstgi.h"
#include "schema/tables/qktstm.h"
#include "schema/tables/taste.h"

namespace qnvex::salesdocs::touch {
namespace {

// chosen is a function, not a finished condition, because the entry is built once and serves
// whatever keys are current.
struct LevelRows {
    Level level;
    const TableDef* table;
    std::function<Condition(const Keys&)> chosen;
    std::vector<SortKey> order;
};

// Built on the first call and shared from then on. Entries are found by their level, so their
// order here is free, but each Level needs one: rowsOf relies on finding it.
const std::vector<LevelRows>& levels() {
    static const std::vector<LevelRows> all{
        {Level::menus, &qkmenu::table, [](const Keys&) { return Condition(); }, {qkmenu::tsmno}},
        {Level::categories,
         &qkmmk::table,
         [](const Keys& k) { return qkmmk::tsmno == k.menu.trimmed(); },
         {qkmmk::line_no}},
        {Level::goods,
         &qkmmg::table,
         [](const Keys& k) { return qkmmg::tsmno == k.menu.trimmed() && qkmmg::kpkno == k.category; },
         {qkmmg::line_no}},
        {Level::menuGoods,
         &qkmenui::table,
         [](const Keys& k) { return qkmenui::tsmno == k.menu.trimmed(); },
         {qkmenui::goodname}},
        {Level::liteCategories, &qkmenu::table, [](const Keys&) { return qkmenu::showmk == 1; }, {qkmenu::tsmno}},
        {Level::flavours, &taste::table, [](const Keys&) { return Condition(); }, {taste::tasteno}},
        {Level::goodsFlavourGroups,
         &qkmmgt::table,
         [](const Keys& k) {
             return qkmmgt::tsmno == k.menu.trimmed() && qkmmgt::kpkno == k.category && qkmmgt::gpkno == k.goodsRow;
         },
         {qkmmgt::line_no}},
        {Level::categoryFlavourGroups,
         &qkmmkt::table,
         [](const Keys& k) { return qkmmkt::tsmno == k.menu.trimmed() && qkmmkt::kpkno == k.category; },
         {qkmmkt::line_no}},
        {Level::flavourItems,
         &qktstm::table,
         [](const Keys& k) { return qktstm::gtstno == k.group.trimmed(); },
         {qktstm::line_no}},
        {Level::setGroups,
         &qkmmgp::table,
         [](const Keys& k) {
             return qkmmgp::tsmno == k.menu.trimmed() && qkmmgp::kpkno == k.category && qkmmgp::gpkno == k.goodsRow;
         },
         {qkmmgp::line_no}},
        {Level::setItems,
         &qktstgi::table,
         [](const Keys& k) { return qktstgi::gtstno == k.group.trimmed(); },
         {qktstgi::line_no}},
    };
    return all;
}

const LevelRows& rowsOf(Level level) {
    return *std::ranges::find(levels(), level, &LevelRows::level);
}

Query queryOf(Level level, const Keys& keys) {
    const LevelRows& rows = rowsOf(level);
    return from(*rows.table).where(rows.chosen(keys)).orderBy(rows.order);
}

} // namespace

// This member counts rows; the free rowsOf above, with one argument, finds the level's entry.
int Catalogue::rowsOf(Level level, const Keys& keys) {
    return int(store_.count(queryOf(level, keys)));
}

Page Catalogue::page(Level level, const Keys& keys, int tiles, int page, const Presentation& shown) {
    const Pager pager(tiles, rowsOf(level, keys));
    Page result{.total = pager.total(), .current = page, .paged = pager.isPaged()};
    const int count = pager.countOf(page);
    // A page without tiles ends here, with its total and number set, before any row is fetched.
    if (count == 0)
        return result;
    // The goods of a category take its look where their own is not set: read once for the page.
    const Row category =
        level == Level::goods
            ? store_.firstOrBlank(
                  from(qkmmk::table).where(qkmmk::tsmno == keys.menu.trimmed() && qkmmk::pkno == keys.category))
            : Row(qkmmk::table);
    // The query limits from the front only, so it reads the rows of the earlier pages too and the
    // loop skips them. With firstOf 24 and countOf 6 it fetches up to 30 rows and makes tiles of
    // rows 24 to 29. Should rows have gone since the count, the loop stops at those that came.
    const WorkTable rows = store_.fetch(queryOf(level, keys).limit(pager.firstOf(page) + count));
    for (int i = pager.firstOf(page); i < rows.size(); ++i)
        result.tiles.push_back(tileOf(level, keys, rows[i], shown, category));
    return result;
}

// Each case fills just the members its level has; the others keep the defaults of Tile. category
// is a blank row except for goods.
Tile Catalogue::tileOf(Level level, const Keys& keys, const Row& row, const Presentation& shown, const Row& category) {
    const LookDefaults& defaults = shown.defaults;
    switch (level) {
    case Level::menus:
        return {.caption = row[qkmenu::tsmname],
                .menu = row[qkmenu::tsmno],
                .look = rowLook(defaults, defaults.menuBackground, row[qkmenu::tsmcolor], row[qkmenu::tsmbcolor],
                                row[qkmenu::tsmfont])};
    case Level::categories:
        return {.caption = row[qkmmk::mkdname],
                .menu = row[qkmmk::tsmno],
                .category = row[qkmmk::pkno],
                .look = rowLook(defaults, defaults.categoryBackground, row[qkmmk::tskcolor], row[qkmmk::tskbcolor],
                                row[qkmmk::tskfont])};
    case Level::goods: {
        // The goods master's price, where it has one; else the menu's.
        const Decimal listed = store_.firstOrBlank(
            from(goods::table).select({goods::listprice}).where(goods::goodno == row[qkmmg::goodno]))[goods::listprice];
        // With a listprice of 120 in the goods table and 100 in the menu the tile shows 120; with
        // 0 in the goods table it shows 100. That table is read once per tile.
        return {.caption = row[qkmmg::goodname2],
                .menu = row[qkmmg::tsmno],
                .category = row[qkmmg::kpkno],
                .goodsRow = row[qkmmg::pkno],
                .goodno = row[qkmmg::goodno],
                .goodname = row[qkmmg::goodname2],
                .price = listed.isZero() ? row[qkmmg::listprice] : listed,
                .look = goodsLook(defaults, row[qkmmg::tsgcolor], row[qkmmg::tsgbcolor], row[qkmmg::tsgfont],
                                  category[qkmmk::tskcolor], category[qkmmk::tskfont])};
    }
    case Level::menuGoods:
        return {.caption = row[qkmenui::goodname],
                .menu = row[qkmenui::tsmno],
                .goodsRow = row[qkmenui::pkno],
                .goodname = row[qkmenui::goodname],
                .price = row[qkmenui::saleprice],
                .look = cleared(defaults, defaults.goodsBackground)};
    // These tiles carry a menu and no category, which is enough for menuGoods, whose rows are
    // filtered by menu alone.
    case Level::liteCategories:
        return {.caption = row[qkmenu::tsmname],
                .menu = row[qkmenu::tsmno],
                .look = cleared(defaults, defaults.categoryBackground)};
    case Level::flavours:
        return {.caption = row[taste::taname],
                .flavour = row[taste::tasteno],
                .price = row[taste::taprice],
                .chosen = codesOf(shown.flavourCodes).contains(row[taste::tasteno].trimmed()),
                .look = cleared(defaults, defaults.optionBackground)};
    case Level::goodsFlavourGroups:
    case Level::categoryFlavourGroups: {
        // The group code is read by column name because the row comes from qkmmgt or qkmmkt,
        // depending on the level; both must name that column alike.
        const QString group = row.value(qkmmgt::gtstno.name).toText();
        return {.caption = store_.firstOrBlank(from(qktst::table).where(qktst::gtstno == group))[qktst::gtstname],
                .group = group};
    }
    case Level::setGroups:
        return {.caption = row[qkmmgp::pkname], .group = row[qkmmgp::gtstno]};
    case Level::flavourItems: {
        // Group and pkno together make the key that the memo is searched for. The tile carries the
        // same two values, from which OptionChooser builds the key again when the item is touched.
        const QString key = optionKey(keys.group, row[qktstm::pkno]);
        return {.caption = row[qktstm::tstname],
                .group = keys.group,
                .item = row[qktstm::pkno],
                .price = row[qktstm::addprice],
                .chosen = isChosen(shown.flavourMemo, key),
                .look = optionLook(defaults, shown.optionLooksFromRows, row[qktstm::gfontcolor],
                                   row[qktstm::bbackcolor], row[qktstm::gfontname])};
    }
    case Level::setItems: {
        const QString key = optionKey(keys.group, row[qktstgi::pkno]);
        return {.caption = row[qktstgi::pkgoodname],
                .group = keys.group,
                .item = row[qktstgi::pkno],
                .price = row[qktstgi::addprice],
                .chosen = isChosen(shown.setMemo, key),
                .quantity = chosenQuantity(shown.setMemo, key),
                .look = optionLook(defaults, shown.optionLooksFromRows, row[qktstgi::gfontcolor],
                                   row[qktstgi::bbackcolor], row[qktstgi::gfontname])};
    }
    }
    // Reached only by a value outside the enumeration, as each case above returns.
    return {};
}

} // namespace qnvex::salesdocs::touch
