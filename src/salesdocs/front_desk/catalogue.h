#pragma once

// The tree that a touch-ordering screen works down: menus, their categories and goods, and the option groups and items
// of an ordered goods item. Each level is a row of one table: where its rows come from, in what order, and what a
// tile of it shows. The catalogue reads the shop-front tables of whichever store it is given, local or server.

#include "platform/store/store.h"
#include "salesdocs/front_desk/look.h"
#include "salesdocs/front_desk/pager.h"

namespace qnvex::salesdocs::touch {

enum class Level {
    menus,
    categories,
    goods,
    menuGoods,      // the goods list of a menu, on the screen of menus and goods alone, and the lite screen's goods
    liteCategories, // the menus offered on the lite screen, which shows them as its categories
    flavours,       // the lite screen's flavours, the same for every goods
    goodsFlavourGroups,
    categoryFlavourGroups,
    flavourItems,
    setGroups,
    setItems,
};

/// The current keys that choose a level's rows.
struct Keys {
    QString menu;
    int category = 0;
    int goodsRow = 0;
    QString group;
};

/// What a tile shows and carries. Which of these a level fills is its row of the levels' table.
struct Tile {
    QString caption;
    QString menu;
    int category = 0;
    int goodsRow = 0;
    QString goodno;
    QString goodname;
    QString group;
    int item = 0;
    QString flavour; // the code of a lite flavour
    Decimal price;
    bool chosen = false;
    int quantity = 0;
    Look look;
};

/// The look of a level, and the options chosen so far, whose items show ticked.
struct Presentation {
    LookDefaults defaults;
    /// 6:55: flavour and set-meal items take their look from their rows.
    bool optionLooksFromRows = false;
    QString flavourMemo;
    QString setMemo;
    /// The lite flavours of the current line: a list of codes.
    QString flavourCodes;
};

struct Page {
    int total = 0;
    int current = 1;
    /// Shown when the level has more than one page.
    bool paged = false;
    std::vector<Tile> tiles;
};

class Catalogue {
public:
    explicit Catalogue(Store& store) : store_(store) {}

    int rowsOf(Level level, const Keys& keys);
    /// Page `page` of a level of `tiles` tiles. A page beyond the last shows none.
    Page page(Level level, const Keys& keys, int tiles, int page, const Presentation& shown);

private:
    /// `category` is the row of the goods' category, for their look.
    Tile tileOf(Level level, const Keys& keys, const Row& row, const Presentation& shown, const Row& category);

    Store& store_;
};

} // namespace qnvex::salesdocs::touch
