/*
 * Carries a touch's questions to the host's windows and the answers back, and defines those
 * windows. AskingWindows packs a question into named options, a row or a table, asks the host for
 * a window by name, and turns the answer into the order's own types. The option windows receive
 * the caller's row, edit their own copy of the choices through an OptionChooser, and write the row
 * back on OK. The quantity and add-on windows answer with a number as text, and the combination
 * window with its rows. Window names, option names and columns are agreed between the asking and
 * the answering side, so a change to one needs the same change in the other.
 */
#include "salesdocs/front_desk/ordering_windows.h"

#include "core/settings/touch_ordering.h"
#include "framework/grid/grid.h"
#include "salesdocs/front_desk/options.h"
#include "salesdocs/front_desk/tile_panel.h"

namespace qnvex::salesdocs::touch {
namespace {

// The choices that an option window edits in place: the selection of the goods being ordered.
constexpr auto sizeKey = textColumn("lcsmemo", 10);
constexpr auto sizeName = textColumn("lcsmemon", 60);
constexpr auto sizePrice = numberColumn("lnsizeprice");
constexpr auto flavourKeys = textColumn("lcomemo", 2000);
constexpr auto flavourNames = textColumn("lcomemon", 2000);
constexpr auto flavourPrice = numberColumn("lnoaddprice");
constexpr auto setKeys = textColumn("lcpmemo", 2000);
constexpr auto setNames = textColumn("lcpmemon", 2000);
constexpr auto setPrice = numberColumn("lnpaddprice");

// What an option window shows of the choices so far: the size (or the set meal's items) and its price, the flavours
// and what they add.
constexpr auto firstChosen = textColumn("chosen1", 2000);
// Used for the flavours alone, which a set meal does not have; its items and their added price go
// in the first pair.
constexpr auto secondChosen = textColumn("chosen2", 2000);
constexpr auto firstPrice = numberColumn("price1", 14, 4);
constexpr auto secondPrice = numberColumn("price2", 14, 4);

// The columns here are the ones that write fills and read takes back, so a new field of Choices
// has to be added in all three places.
WorkTable choiceTable() {
    return WorkTable(
        {sizeKey, sizeName, sizePrice, flavourKeys, flavourNames, flavourPrice, setKeys, setNames, setPrice});
}

// The confirmed flag has no column: whether OK was touched is told by the window's having answered
// at all.
void write(Row& row, const Choices& chosen) {
    row.set(sizeKey, chosen.size)
        .set(sizeName, chosen.sizeName)
        .set(sizePrice, chosen.sizePrice)
        .set(flavourKeys, chosen.flavours)
        .set(flavourNames, chosen.flavourNames)
        .set(flavourPrice, chosen.flavourPrice)
        .set(setKeys, chosen.setItems)
        .set(setNames, chosen.setItemNames)
        .set(setPrice, chosen.setPrice);
}

// Leaves confirmed false; AskingWindows::options sets it afterwards.
Choices read(const Row& row) {
    return {.size = row[sizeKey],
            .sizeName = row[sizeName],
            .sizePrice = row[sizePrice],
            .flavours = row[flavourKeys],
            .flavourNames = row[flavourNames],
            .flavourPrice = row[flavourPrice],
            .setItems = row[setKeys],
            .setItemNames = row[setNames],
            .setPrice = row[setPrice]};
}

// What the add-on and combination windows show and hand back.
constexpr auto chosenMark = numberColumn("chkmark", 1, 0);
constexpr auto goodsNumber = textColumn("goodno", 20);
constexpr auto goodsName = textColumn("goodname", 60);
constexpr auto categoryName = textColumn("mkdname", 60);
constexpr auto listPrice = numberColumn("listprice", 14, 4);
// The quantity and the promotion price, with the chosen mark, are what AskingWindows::combination
// reads back; the other columns only travel to the window.
constexpr auto chosenQuantity = numberColumn("selqty", 14, 4);
constexpr auto promotionPrice = numberColumn("promprice", 14, 4);

// The current group is not sent, because the window picks its own when it opens. keysIn is the
// inverse and reads the same option names.
Arguments keysOf(const Keys& keys, bool ofCategory = false) {
    return {
        .options = {
            {"menu", keys.menu}, {"category", keys.category}, {"goodsRow", keys.goodsRow}, {"ofCategory", ofCategory}}};
}

Keys keysIn(const Arguments& given) {
    return {.menu = given.option("menu").toText(),
            .category = int(given.option("category").toDecimal().toInt()),
            .goodsRow = int(given.option("goodsRow").toDecimal().toInt())};
}

} // namespace

Choices AskingWindows::sizeAndFlavours(const Keys& keys, bool ofCategory) {
    return options("tsbomadd1", keys, ofCategory);
}

Choices AskingWindows::setMeal(const Keys& keys) {
    return options("tsbomadd2", keys, false);
}

// Closing the dialog keeps the quantity so far: an item at 2 stays at 2, and a new choice, asked
// with 0, stays at 0. A typed 0 is an answer like any other and is returned.
int AskingWindows::quantity(const Tile& item, int current) {
    const auto answer = host_.ask("tqtyadd", {.options = {{"quantity", current}, {"name", item.caption.trimmed()}}});
    return answer ? answer->key.toInt() : current;
}

AddOnTaken AskingWindows::addOn(const AddOnOffer& offer) {
    const auto answer = host_.ask("getitemg", {.options = {{"goods", offer.goodsName},
                                                           {"goodno", offer.goodno},
                                                           {"name", offer.name},
                                                           {"listprice", offer.listPrice},
                                                           {"promprice", offer.promotionPrice},
                                                           {"promrate", offer.promotionRate},
                                                           {"allowed", offer.allowed}}});
    // A closed window and an empty key both mean that the add-on is not taken.
    if (!answer || answer->key.isEmpty())
        return {};
    // An answer of "2" takes two; text that does not parse as a number still takes the add-on,
    // with a quantity of one.
    return {.taken = true, .quantity = Decimal::parse(answer->key).value_or(Decimal(1))};
}

std::vector<CombinationItem> AskingWindows::combination(const CombinationOffer& offer) {
    WorkTable rows({chosenMark, goodsNumber, goodsName, categoryName, listPrice, chosenQuantity, promotionPrice});
    for (const CombinationItem& item : offer.items)
        rows.append()
            .set(chosenMark, item.chosen ? 1 : 0)
            .set(goodsNumber, item.goodno)
            .set(goodsName, item.name)
            .set(categoryName, item.category)
            .set(listPrice, item.listPrice)
            .set(chosenQuantity, item.quantity)
            .set(promotionPrice, item.price);
    // Starts from the offer, so the fields that the window does not hand back keep their values.
    std::vector<CombinationItem> left = offer.items;
    const auto answer = host_.ask("getqkmenui2", {.rows = rows, .options = {{"goods", offer.goodsName}}});
    for (std::size_t at = 0; at < left.size(); ++at) {
        // Answer rows are matched to items by position, not by goods number, so the window has to
        // return them in the order it got them. An item without an answer row is unchosen but
        // keeps its offered quantity and price; when the window is closed, that goes for every
        // item.
        const bool kept = answer && int(at) < answer->rows.size();
        left[at].chosen = kept && answer->rows[int(at)][chosenMark] == 1;
        if (kept) {
            left[at].quantity = answer->rows[int(at)][chosenQuantity];
            left[at].price = answer->rows[int(at)][promotionPrice];
        }
    }
    return left;
}

// The window gets a pointer to the row, so the table has to live until the host has answered. The
// row starts blank and is written only on OK: after a close the choices read from it are blank and
// confirmed is false. Each asking therefore starts without earlier choices.
Choices AskingWindows::options(const char* window, const Keys& keys, bool ofCategory) {
    WorkTable held = choiceTable();
    Row& chosen = held.append();
    Arguments given = keysOf(keys, ofCategory);
    given.record = &chosen;
    const auto answer = host_.ask(window, given);
    Choices choices = read(chosen);
    choices.confirmed = answer.has_value();
    return choices;
}

namespace {

// Note and price each take a line of their own and are left out when empty: a ticked option "Tea"
// with the note "X2" and the price "+5" reads "✔Tea", "X2", "+5" on three lines.
QString captionOf(const Session& session, OptionKind kind, const Tile& option) {
    const OptionFace face = faceOf(session, kind, option);
    QString caption = (face.ticked ? "✔" : "") + option.caption.trimmed();
    for (const QString& part : {face.note, face.price})
        if (!part.isEmpty())
            caption += "\n" + part;
    return caption;
}

/// The size-and-flavour window `tsbomadd1` and the set-meal window `tsbomadd2`: the option groups of the ordered
/// goods and their items as tiles. OK hands the choices back in the caller's row.
class OptionWindow : public Form, private AskingWindows {
public:
    // The context is copied into Form rather than moved, because its name is read again for
    // setMeal_. Form is built first, so the session and arguments that the later initialisers use
    // already exist.
    explicit OptionWindow(FormContext context)
        : Form(context, context.name == "tsbomadd2" ? "套餐選擇" : "尺寸口味選擇"),
          AskingWindows(static_cast<Form&>(*this)), setMeal_(context.name == "tsbomadd2"), keys_(keysIn(arguments)),
          chooser_(session, keys_, arguments.option("ofCategory").toBool(), chosen_, *this), catalogue_(session.store) {
        // Has to come before the sizes are read below, since their ticks are taken from chosen_.
        if (arguments.record)
            chosen_ = read(*arguments.record);
        // The same form serves both windows; from here on the levels decide which groups and items
        // the catalogue reads.
        groupsLevel_ = setMeal_                                  ? Level::setGroups
                       : arguments.option("ofCategory").toBool() ? Level::categoryFlavourGroups
                                                                 : Level::goodsFlavourGroups;
        itemsLevel_ = setMeal_ ? Level::setItems : Level::flavourItems;
        Items body;
        if (!setMeal_) {
            sizes_ = chooser_.sizes();
            Items sizeTiles;
            // All six size tiles are always laid out and the surplus hidden: with four sizes,
            // gbtns1 to gbtns4 show.
            for (int at = 0; at < sizeCount; ++at)
                sizeTiles.push_back(tile("", Icon::none, [this, at] { touchSize(at); })
                                        .named("gbtns" + QString::number(at + 1))
                                        .shownIf([this, at] { return at < int(sizes_.size()); }));
            body.push_back(framed("尺寸", flow(sizeCount, sizeTiles)));
        }
        // The stem names the group tiles, and the stem with "i" the item tiles. show and opened
        // build the same names to find the controls, so the three must agree.
        const QString stem = setMeal_ ? "gbtnp" : "gbtno";
        // Goods with sizes alone show no groups.
        if (catalogue_.rowsOf(groupsLevel_, keys_) > 0) {
            // The tiles fetch their page through callbacks, because groups_ and items_ are still
            // empty here and are filled only when the window opens.
            body.push_back(framed(
                setMeal_ ? "套餐群組" : "口味群組",
                flow(groupCount + 2, pagedTiles(
                                         stem, groupCount, [this] { return panelOf(groups_); },
                                         [this](int at) { touchGroup(at); }, [this](int by) { turnGroups(by); }))));
            body.push_back(framed(
                "選項", flow(itemColumns, pagedTiles(
                                              stem + "i", itemCount, [this] { return panelOf(items_); },
                                              [this](int at) { touchItem(at); }, [this](int by) { turnItems(by); }))));
        }
        // All four are held in both windows, since show sets all four, even though a set meal has
        // boxes only for the first two.
        for (const ColumnDef& held : std::vector<ColumnDef>{firstChosen, secondChosen, firstPrice, secondPrice})
            hold(held);
        const auto chosenBox = [](const Column<QString>& column, const QString& caption, const QString& name) {
            return field(column, caption).readOnly().width(36).named(name);
        };
        const auto priceBox = [](const Column<Decimal>& column, const QString& caption, const QString& name) {
            return field(column, caption).price().readOnly().named(name);
        };
        if (setMeal_) {
            body.push_back(
                beside({chosenBox(firstChosen, "套餐內容", "stextbox1"), priceBox(firstPrice, "加價", "stextbox3")}));
        } else {
            body.push_back(
                beside({chosenBox(firstChosen, "尺寸", "stextbox1"), priceBox(firstPrice, "價格", "stextbox3")}));
            body.push_back(
                beside({chosenBox(secondChosen, "口味", "stextbox2"), priceBox(secondPrice, "加價", "stextbox4")}));
        }
        body.push_back(beside({gap(), okButton([this] { confirm(); }), closeButton([this] { cancel(); })}));
        arrange(stack(body));
    }

protected:
    // The groups are read first, because the first of them becomes the current group and the items
    // are read for it. Without groups the current group stays empty and so does the item page. The
    // focus goes to the first size, or to the first item where there are no sizes.
    void opened() override {
        groups_ = catalogue_.page(groupsLevel_, keys_, groupCount, 1, shown());
        if (!groups_.tiles.empty())
            keys_.group = groups_.tiles.front().group;
        fillItems(1);
        moveTo(!sizes_.empty() ? "gbtns1" : setMeal_ ? "gbtnpi1" : "gbtnoi1");
    }

private:
    static constexpr int sizeCount = 6;
    // Both the number of tiles built and the page size asked of the catalogue, so the tiles of a
    // page always have a place; the same goes for itemCount.
    static constexpr int groupCount = 6;
    static constexpr int itemCount = 12;
    static constexpr int itemColumns = 7;

    // Built anew for each page read, so a page carries the ticks of the choices made up to then,
    // also when the user returns to it.
    Presentation shown() const {
        return {.optionLooksFromRows = settings[setting::touchOptionLooksFromRows],
                .flavourMemo = chosen_.flavours,
                .setMemo = chosen_.setItems};
    }
    OptionKind itemKind() const { return setMeal_ ? OptionKind::setItem : OptionKind::flavour; }

    // An empty group gives an empty page without a read. The window is redrawn either way, so
    // callers need not call show themselves.
    void fillItems(int page) {
        items_ = keys_.group.isEmpty() ? Page{} : catalogue_.page(itemsLevel_, keys_, itemCount, page, shown());
        show();
    }

    void touchSize(int at) {
        chooser_.touch(OptionKind::size, sizes_, at);
        show();
    }
    // Another group starts at its first page. What was chosen in the group just left stays in
    // chosen_.
    void touchGroup(int at) {
        keys_.group = groups_.tiles.at(at).group;
        fillItems(1);
    }
    // The chooser changes chosen_ and the tiles of the current page together, so the page is
    // redrawn without being read again.
    void touchItem(int at) {
        chooser_.touch(itemKind(), items_.tiles, at);
        show();
    }
    void turnGroups(int by) {
        // Held within the pages there are: turning on from page 3 of 3 stays on 3. The current
        // group and its items do not change, so a turned page may show no "▶" at all.
        groups_ = catalogue_.page(groupsLevel_, keys_, groupCount, std::clamp(groups_.current + by, 1, groups_.total),
                                  shown());
        show();
    }
    // The upper bound is at least 1 because std::clamp needs its bounds in order, and an empty
    // page may have a total below 1.
    void turnItems(int by) { fillItems(std::clamp(items_.current + by, 1, std::max(items_.total, 1))); }

    // Copies the state of the window to its controls; every touch and page turn ends here. A
    // caption whose control does not exist is passed over.
    void show() {
        const auto caption = [this](const QString& name, const QString& text) {
            if (Control* shown = control(name))
                shown->setCaption(text);
        };
        for (std::size_t at = 0; at < sizes_.size() && at < sizeCount; ++at)
            caption("gbtns" + QString::number(at + 1), captionOf(session, OptionKind::size, sizes_[at]));
        const QString stem = setMeal_ ? "gbtnp" : "gbtno";
        // The mark "▶" is found by comparing group keys, so it follows the current group across
        // pages.
        for (std::size_t at = 0; at < groups_.tiles.size(); ++at)
            caption(stem + QString::number(at + 1),
                    (groups_.tiles[at].group == keys_.group ? "▶" : "") + groups_.tiles[at].caption.trimmed());
        // Items get their look as well as their caption, since each page may bring tiles of a
        // different look.
        for (std::size_t at = 0; at < items_.tiles.size(); ++at) {
            caption(stem + "i" + QString::number(at + 1), captionOf(session, itemKind(), items_.tiles[at]));
            paintTile(control(stem + "i" + QString::number(at + 1)), items_.tiles[at].look);
        }
        set(firstChosen, setMeal_ ? chosen_.setItemNames : chosen_.sizeName);
        set(firstPrice, setMeal_ ? chosen_.setPrice : chosen_.sizePrice);
        set(secondChosen, chosen_.flavourNames);
        set(secondPrice, chosen_.flavourPrice);
        refresh();
    }

    // The only place where the caller's row is written, so cancelling leaves it as it was given.
    // The key is a mere sign that OK was touched: AskingWindows::options looks at whether there is
    // an answer, not at its key.
    void confirm() {
        if (arguments.record)
            write(*arguments.record, chosen_);
        finish({.key = "1"});
    }

    // The order of these members matters: chooser_ is built from keys_ and keeps a reference to
    // chosen_, so both are declared before it. It has its own copy of the keys, so a later change
    // of group in keys_ does not reach it.
    const bool setMeal_;
    Keys keys_;
    Choices chosen_;
    OptionChooser chooser_;
    Catalogue catalogue_;
    Level groupsLevel_ = Level::goodsFlavourGroups;
    Level itemsLevel_ = Level::flavourItems;
    std::vector<Tile> sizes_;
    Page groups_, items_;
};

constexpr auto typedQuantity = numberColumn("lntradeqty", 5, 0);

/// `tqtyadd`: the quantity of a set-meal item.
class QuantityWindow : public Form {
public:
    // Opens with the quantity so far and accepts 0 to 999; AskingWindows::quantity reads the key
    // back as a whole number.
    explicit QuantityWindow(FormContext context) : Form(std::move(context), "輸入數量") {
        hold(typedQuantity);
        set(typedQuantity, arguments.option("quantity").toDecimal());
        arrange(stack({label(arguments.option("name").toText()),
                       field(typedQuantity, "數量").quantity().between(0, 999).named("getkey1"),
                       beside({gap(), okButton([this] { finish({.key = get(typedQuantity).toString()}); }),
                               closeButton([this] { cancel(); })})}));
    }
};

constexpr auto addOnQuantity = numberColumn("lnret_gqty", 5, 0);

/// The add-on's list price, and its promotion price or, where the promotion gives a rate, the rate.
QString priceText(const Arguments& given) {
    // The rate is shown only where there is no price: price 30 gives "促銷價 30", price 0 with rate
    // 80 gives "折數 80%", and with both at 0 the price 0 is shown.
    const Decimal price = given.option("promprice").toDecimal(), rate = given.option("promrate").toDecimal();
    return "原價 " + given.option("listprice").toDecimal().toString() +
           (price != 0 || rate == 0 ? "  促銷價 " + price.toString() : "  折數 " + rate.toString() + "%");
}

/// `getitemg`: the add-on that a quantity promotion offers, taken at its promotion price up to what the order earned.
class AddOnWindow : public Form {
public:
    explicit AddOnWindow(FormContext context) : Form(std::move(context), "加價購") {
        hold(addOnQuantity);
        set(addOnQuantity, 1);
        // An allowance below 1 lowers the minimum with it, so the range never turns round: 3
        // allows 1 to 3, and 0 allows just 0.
        const Decimal allowed = arguments.option("allowed").toDecimal();
        arrange(stack(
            {label(arguments.option("goods").toText()),
             label(arguments.option("goodno").toText() + " " + arguments.option("name").toText()),
             label(priceText(arguments) + "  可加購 " + allowed.toString()),
             field(addOnQuantity, "數量").quantity().between(std::min(Decimal(1), allowed), allowed).named("getkey1"),
             beside({gap(), okButton([this] { finish({.key = get(addOnQuantity).toString()}); }, "加購"),
                     closeButton([this] { cancel(); })})}));
    }
};

/// `getqkmenui2`: the goods of a combination, to tick and to change in quantity and price.
class CombinationWindow : public Form {
public:
    // The grid edits the window's own copy of the rows, which goes back only on OK; without rows
    // in the arguments it starts from an empty table. Mark, quantity and promotion price can be
    // changed, and the rest is read-only. The category travels in the rows but has no column in
    // the grid.
    explicit CombinationWindow(FormContext context)
        : Form(std::move(context), "組合促銷"), rows_(arguments.rows.value_or(WorkTable())) {
        arrange(stack({label(arguments.option("goods").toText()),
                       grid(rows_, {.columns = {check(chosenMark, "選"), field(goodsNumber, "貨品代號").readOnly(),
                                                field(goodsName, "名稱").readOnly().width(20),
                                                field(listPrice, "原價").price().readOnly(),
                                                field(chosenQuantity, "數量").quantity(),
                                                field(promotionPrice, "促銷價").price()},
                                    .use = GridSpec::Use::cells,
                                    .shownLines = 8}),
                       beside({gap(), okButton([this] {
                                   settle();
                                   finish({.rows = rows_});
                               }),
                               closeButton([this] { cancel(); })})}));
    }

private:
    WorkTable rows_;
};

} // namespace

// OptionWindow is registered twice and tells from the name it was opened under which of the two
// windows it is. These names have to match those that AskingWindows passes to the host.
void registerOrderingWindows(FormRegistry& forms) {
    forms.add<OptionWindow>("tsbomadd1");
    forms.add<OptionWindow>("tsbomadd2");
    forms.add<QuantityWindow>("tqtyadd");
    forms.add<AddOnWindow>("getitemg");
    forms.add<CombinationWindow>("getqkmenui2");
}

} // namespace qnvex::salesdocs::touch
