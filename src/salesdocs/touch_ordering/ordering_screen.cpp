#include "salesdocs/touch_ordering/ordering_screen.h"

#include "core/look/style.h"
#include "core/lookup/lookup.h"
#include "core/session/refusal.h"
#include "core/settings/system.h"
#include "core/settings/touch_ordering.h"
#include "framework/controls/button.h"
#include "framework/grid/grid.h"
#include "salesdocs/cashier/sale.h"
#include "salesdocs/slips/rules.h"
#include "salesdocs/touch_ordering/customer_screen.h"
#include "salesdocs/touch_ordering/on_server.h"
#include "salesdocs/touch_ordering/options.h"
#include "salesdocs/touch_ordering/order.h"
#include "salesdocs/touch_ordering/ordering_tree.h"
#include "salesdocs/touch_ordering/pole_display.h"
#include "salesdocs/touch_tables/table_orders.h"
#include "schema/tables/ctm.h"
#include "schema/tables/opitem.h"
#include "schema/tables/outp.h"
#include "trade/amounts/totals.h"
#include "trade/document/save.h"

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

WorkTable choiceTable() {
    return WorkTable(
        {sizeKey, sizeName, sizePrice, flavourKeys, flavourNames, flavourPrice, setKeys, setNames, setPrice});
}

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
constexpr auto chosenQuantity = numberColumn("selqty", 14, 4);
constexpr auto promotionPrice = numberColumn("promprice", 14, 4);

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

/// The windows of a touch, each a form of its own that the form `host` opens.
class AskingWindows : public OrderingWindows {
public:
    explicit AskingWindows(Form& host) : host_(host) {}

    Choices sizeAndFlavours(const Keys& keys, bool ofCategory) override {
        return options("tsbomadd1", keys, ofCategory);
    }
    Choices setMeal(const Keys& keys) override { return options("tsbomadd2", keys, false); }

    int quantity(const Tile& item, int current) override {
        const auto answer =
            host_.ask("tqtyadd", {.options = {{"quantity", current}, {"name", item.caption.trimmed()}}});
        return answer ? answer->key.toInt() : current;
    }

    AddOnTaken addOn(const AddOnOffer& offer) override {
        const auto answer = host_.ask("getitemg", {.options = {{"goods", offer.goodsName},
                                                               {"goodno", offer.goodno},
                                                               {"name", offer.name},
                                                               {"listprice", offer.listPrice},
                                                               {"promprice", offer.promotionPrice},
                                                               {"promrate", offer.promotionRate},
                                                               {"allowed", offer.allowed}}});
        if (!answer || answer->key.isEmpty())
            return {};
        return {.taken = true, .quantity = Decimal::parse(answer->key).value_or(Decimal(1))};
    }

    std::vector<CombinationItem> combination(const CombinationOffer& offer) override {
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
        std::vector<CombinationItem> left = offer.items;
        const auto answer = host_.ask("getqkmenui2", {.rows = rows, .options = {{"goods", offer.goodsName}}});
        for (std::size_t at = 0; at < left.size(); ++at) {
            const bool kept = answer && int(at) < answer->rows.size();
            left[at].chosen = kept && answer->rows[int(at)][chosenMark] == 1;
            if (kept) {
                left[at].quantity = answer->rows[int(at)][chosenQuantity];
                left[at].price = answer->rows[int(at)][promotionPrice];
            }
        }
        return left;
    }

private:
    Choices options(const char* window, const Keys& keys, bool ofCategory) {
        WorkTable held = choiceTable();
        Row& chosen = held.append();
        Arguments given = keysOf(keys, ofCategory);
        given.record = &chosen;
        const auto answer = host_.ask(window, given);
        Choices choices = read(chosen);
        choices.confirmed = answer.has_value();
        return choices;
    }

    Form& host_;
};

/// A level of tiles: its tile controls, counted from 1 after the stem, and its paging tiles.
struct TileRow {
    Level level;
    QString stem;
    int count;
};

Items tilesOf(const TileRow& row, const std::function<const Page&()>& page, const std::function<void(int)>& touch,
              const std::function<void(int)>& turn) {
    Items tiles;
    for (int at = 0; at < row.count; ++at)
        tiles.push_back(tile("", Icon::none, [touch, at] { touch(at); })
                            .named(row.stem + QString::number(at + 1))
                            .shownIf([page, at] { return at < int(page().tiles.size()); }));
    tiles.push_back(button("上頁", [turn] { turn(-1); })
                        .named(row.stem + "prior")
                        .shownIf([page] { return page().paged; })
                        .enabledIf([page] { return page().current > 1; }));
    tiles.push_back(button("下頁", [turn] { turn(1); })
                        .named(row.stem + "next")
                        .shownIf([page] { return page().paged; })
                        .enabledIf([page] { return page().current < page().total; }));
    return tiles;
}

/// A tile in the look of its row: colours as the platform's colour numbers, 0 for the house style's own.
void paint(Control* tile, const Look& look) {
    if (!tile)
        return;
    const auto colour = [](int number) { return swapRedAndBlue(QColor::fromRgb(QRgb(number))).name(); };
    QString sheet;
    if (look.background != 0)
        sheet += "background-color:" + colour(look.background) + ";";
    if (look.caption != 0)
        sheet += "color:" + colour(look.caption) + ";";
    if (!look.font.name.isEmpty())
        sheet += "font-family:'" + look.font.name + "';";
    if (look.font.size > 0)
        sheet += QString("font-size:%1pt;").arg(look.font.size);
    tile->widget()->setStyleSheet(sheet);
}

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
    explicit OptionWindow(FormContext context)
        : Form(context, context.name == "tsbomadd2" ? "套餐選擇" : "尺寸口味選擇"),
          AskingWindows(static_cast<Form&>(*this)), setMeal_(context.name == "tsbomadd2"), keys_(keysIn(arguments)),
          chooser_(session, keys_, arguments.option("ofCategory").toBool(), chosen_, *this), catalogue_(session.store) {
        if (arguments.record)
            chosen_ = read(*arguments.record);
        groupsLevel_ = setMeal_                                  ? Level::setGroups
                       : arguments.option("ofCategory").toBool() ? Level::categoryFlavourGroups
                                                                 : Level::goodsFlavourGroups;
        itemsLevel_ = setMeal_ ? Level::setItems : Level::flavourItems;
        Items body;
        if (!setMeal_) {
            sizes_ = chooser_.sizes();
            Items sizeTiles;
            for (int at = 0; at < sizeCount; ++at)
                sizeTiles.push_back(tile("", Icon::none, [this, at] { touchSize(at); })
                                        .named("gbtns" + QString::number(at + 1))
                                        .shownIf([this, at] { return at < int(sizes_.size()); }));
            body.push_back(framed("尺寸", flow(sizeCount, sizeTiles)));
        }
        const QString stem = setMeal_ ? "gbtnp" : "gbtno";
        // Goods with sizes alone show no groups.
        if (catalogue_.rowsOf(groupsLevel_, keys_) > 0) {
            body.push_back(framed(
                setMeal_ ? "套餐群組" : "口味群組",
                flow(groupCount + 2, tilesOf(
                                         {groupsLevel_, stem, groupCount}, [this]() -> const Page& { return groups_; },
                                         [this](int at) { touchGroup(at); }, [this](int by) { turnGroups(by); }))));
            body.push_back(framed(
                "選項",
                flow(itemColumns, tilesOf(
                                      {itemsLevel_, stem + "i", itemCount}, [this]() -> const Page& { return items_; },
                                      [this](int at) { touchItem(at); }, [this](int by) { turnItems(by); }))));
        }
        body.push_back(beside({gap(), okButton([this] { confirm(); }), closeButton([this] { cancel(); })}));
        arrange(stack(body));
    }

protected:
    void opened() override {
        groups_ = catalogue_.page(groupsLevel_, keys_, groupCount, 1, shown());
        if (!groups_.tiles.empty())
            keys_.group = groups_.tiles.front().group;
        fillItems(1);
        moveTo(!sizes_.empty() ? "gbtns1" : setMeal_ ? "gbtnpi1" : "gbtnoi1");
    }

private:
    static constexpr int sizeCount = 6;
    static constexpr int groupCount = 6;
    static constexpr int itemCount = 12;
    static constexpr int itemColumns = 7;

    Presentation shown() const {
        return {.optionLooksFromRows = settings[setting::touchOptionLooksFromRows],
                .flavourMemo = chosen_.flavours,
                .setMemo = chosen_.setItems};
    }
    OptionKind itemKind() const { return setMeal_ ? OptionKind::setItem : OptionKind::flavour; }

    void fillItems(int page) {
        items_ = keys_.group.isEmpty() ? Page{} : catalogue_.page(itemsLevel_, keys_, itemCount, page, shown());
        show();
    }

    void touchSize(int at) {
        chooser_.touch(OptionKind::size, sizes_, at);
        show();
    }
    void touchGroup(int at) {
        keys_.group = groups_.tiles.at(at).group;
        fillItems(1);
    }
    void touchItem(int at) {
        chooser_.touch(itemKind(), items_.tiles, at);
        show();
    }
    void turnGroups(int by) {
        groups_ = catalogue_.page(groupsLevel_, keys_, groupCount, std::clamp(groups_.current + by, 1, groups_.total),
                                  shown());
        show();
    }
    void turnItems(int by) { fillItems(std::clamp(items_.current + by, 1, std::max(items_.total, 1))); }

    void show() {
        const auto caption = [this](const QString& name, const QString& text) {
            if (Control* shown = control(name))
                shown->setCaption(text);
        };
        for (std::size_t at = 0; at < sizes_.size() && at < sizeCount; ++at)
            caption("gbtns" + QString::number(at + 1), captionOf(session, OptionKind::size, sizes_[at]));
        const QString stem = setMeal_ ? "gbtnp" : "gbtno";
        for (std::size_t at = 0; at < groups_.tiles.size(); ++at)
            caption(stem + QString::number(at + 1),
                    (groups_.tiles[at].group == keys_.group ? "▶" : "") + groups_.tiles[at].caption.trimmed());
        for (std::size_t at = 0; at < items_.tiles.size(); ++at) {
            caption(stem + "i" + QString::number(at + 1), captionOf(session, itemKind(), items_.tiles[at]));
            paint(control(stem + "i" + QString::number(at + 1)), items_.tiles[at].look);
        }
        refresh();
    }

    void confirm() {
        if (arguments.record)
            write(*arguments.record, chosen_);
        finish({.key = "1"});
    }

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
    const Decimal price = given.option("promprice").toDecimal(), rate = given.option("promrate").toDecimal();
    return "原價 " + given.option("listprice").toDecimal().toString() +
           (price != 0 || rate == 0 ? "  促銷價 " + price.toString() : "  折數 " + rate.toString() + "%");
}

/// `getitemg`: the add-on that a quantity promotion offers, taken at its promotion price.
class AddOnWindow : public Form {
public:
    explicit AddOnWindow(FormContext context) : Form(std::move(context), "加價購") {
        hold(addOnQuantity);
        set(addOnQuantity, 1);
        arrange(stack({label(arguments.option("goods").toText()),
                       label(arguments.option("goodno").toText() + " " + arguments.option("name").toText()),
                       label(priceText(arguments)),
                       field(addOnQuantity, "數量").quantity().between(1, 999).named("getkey1"),
                       beside({gap(), okButton([this] { finish({.key = get(addOnQuantity).toString()}); }, "加購"),
                               closeButton([this] { cancel(); })})}));
    }
};

/// `getqkmenui2`: the goods of a combination, to tick and to change in quantity and price.
class CombinationWindow : public Form {
public:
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

constexpr auto customerBox = textColumn("fgetkey2", 10);
constexpr auto amountBox = numberColumn("getkey6", 14, 4);
constexpr auto taxBox = numberColumn("getkey7", 14, 4);
constexpr auto totalBox = numberColumn("stextbox3", 14, 4);
constexpr auto discountBox = numberColumn("stextbox4", 14, 4);
constexpr auto quantityBox = numberColumn("stextbox5", 14, 4);
constexpr auto linesBox = numberColumn("stextbox8", 5, 0);
constexpr auto orderedBox = textColumn("stextbox1", 60);
constexpr auto invoiceBox = textColumn("getkey11", 4);
constexpr auto dinersBox = numberColumn("inpeople", 3, 0);
constexpr auto tableBox = textColumn("tableno", 30);
constexpr char triplicateText[] = "三聯";

/// The table that the map opened the screen for; none from the menu.
std::optional<touch_tables::Seat> seatOf(const Arguments& given) {
    const QString table = given.key.trimmed();
    if (table.isEmpty())
        return std::nullopt;
    const bool lite = given.option("lite").toBool();
    int key = int(given.option("pkno").toDecimal().toInt());
    // The lite map numbers its tables by their places in the area's row.
    if (key == 0 && lite)
        key = table.toInt();
    return touch_tables::Seat{.area = given.option("areano").toText().trimmed(),
                              .table = table,
                              .key = key,
                              .lite = lite,
                              .opened = given.option("intime").toText().trimmed()};
}

QString screenCaption(const FormContext& context) {
    const auto seat = seatOf(context.arguments);
    return seat ? "點餐作業 桌號:" + seat->table + (seat->area.isEmpty() ? QString() : " 區域:" + seat->area)
                : QString("點餐作業");
}

} // namespace

/// The ordering screen `output4`. The tiles of each level show a page of its rows; a goods tile orders the goods with
/// what its option windows choose, and the order and its figures follow on the right. Save stores the order as a
/// sales slip, which then opens in the sales slip form. Opened by the table map for a table, it shows the order that
/// stands at the table, 送單 keeps the order there, and Save settles it.
class OrderingScreen : public Form, private AskingWindows {
public:
    explicit OrderingScreen(FormContext context) : OrderingScreen(std::move(context), screenCaption(context)) {}

    /// The moment of a touch; a test sets its own.
    std::function<DateTime()> clock = [] { return DateTime::now(); };
    Order order_;

private:
    OrderingScreen(FormContext&& context, const QString& caption)
        : Form(std::move(context), caption), AskingWindows(static_cast<Form&>(*this)), catalogue_(session.store),
          tree_(catalogue_, {.defaults = {.fromRows = true}},
                {{Level::menus, menuCount}, {Level::categories, categoryCount}, {Level::goods, goodsCount}}),
          lines_(Shape::of(opitem::table)) {
        for (const ColumnDef& box :
             {ColumnDef(customerBox), ColumnDef(amountBox), ColumnDef(taxBox), ColumnDef(totalBox),
              ColumnDef(discountBox), ColumnDef(quantityBox), ColumnDef(linesBox), ColumnDef(orderedBox),
              ColumnDef(invoiceBox), ColumnDef(dinersBox), ColumnDef(tableBox)})
            hold(box);
        if (const auto seat = seatOf(arguments))
            tables_.emplace(session, *seat);
        const auto level = [this](const TileRow& row, std::function<void(const Tile&)> touched) {
            return tilesOf(
                row, [this, level = row.level]() -> const Page& { return tree_.shown(level); },
                [this, level = row.level, touched](int at) {
                    const Page& page = tree_.shown(level);
                    if (at < int(page.tiles.size()))
                        touched(Tile(page.tiles[at]));
                    show();
                },
                [this, level = row.level](int by) {
                    by > 0 ? tree_.next(level) : tree_.back(level);
                    show();
                });
        };
        const Item left = stack(
            {framed("菜單", flow(menuCount + 2, level({Level::menus, "mbtn", menuCount},
                                                      [this](const Tile& t) { tree_.touchMenu(t); }))),
             framed("類別", flow(5, level({Level::categories, "kbtn", categoryCount},
                                          [this](const Tile& t) { tree_.touchCategory(t); }))),
             framed("餐點", flow(5, level({Level::goods, "gbtn", goodsCount}, [this](const Tile& t) { order(t); })))});
        const auto lineAmount = [this](Entry& at) {
            return (at.row[opitem::tradeqty] * at.row[opitem::saleprice]).rounded(decimals.amount);
        };
        const auto invoiceType = [this](Entry&) {
            return QString(trade::taxTypeOf(order_.header) == trade::TaxType::added ? triplicateText : "二聯");
        };
        Command save = saveButton([this] { saveOrder(); });
        if (tables_)
            save.caption = "結帳";
        const auto atTable = [this] { return tables_.has_value(); };
        const Item right = stack(
            {beside({computed(tableBox, "桌號", [this](Entry&) { return tableText(); }).width(16).shownIf(atTable),
                     field(dinersBox, "人數").named("inpeople").between(0, 999).shownIf(atTable)}),
             beside({field(customerBox, "客戶代號").named("fgetkey2").width(10).onLeave([this] { takeCustomer(); }),
                     computed(invoiceBox, "發票", invoiceType).width(4),
                     button("三聯/二聯", [this] { switchInvoice(); }).named("invbtn")}),
             field(orderedBox, "").readOnly().width(24),
             grid(lines_, {.columns = {field(opitem::goodname2, "品名").width(11),
                                       field(opitem::tradeqty, "數量").quantity().width(6),
                                       field(opitem::saleprice, "單價").price().width(7),
                                       computed(opitem::gamount, "金額", lineAmount).amount().width(7),
                                       field(opitem::rem, "口味").width(6), field(opitem::okind, "附").width(3)},
                           .use = GridSpec::Use::list,
                           .shownLines = 14,
                           .onLineEntered = [this](Entry& at) { currentLine_ = at.row[opitem::pkno]; }}),
             totals({field(amountBox, "金額").amount().readOnly(), field(discountBox, "折扣").amount().readOnly(),
                     field(taxBox, "稅金").amount().readOnly(), field(totalBox, "總計").amount().readOnly(),
                     field(quantityBox, "數量").quantity().readOnly(), field(linesBox, "筆數").readOnly()},
                    2),
             beside({button("送單", [this] { sendOrder(); }).named("sendbtn").hotKey('D').shownIf(atTable),
                     std::move(save),
                     button("數量", [this] { keypad(currentLine_); }).named("shape7").enabledIf([this] {
                         return !order_.lines.empty();
                     }),
                     button("清除", [this] { clearOrder(); }).named("clearbtn"), closeButton([this] { cancel(); })})});
        arrange(beside({left, right}));
    }

protected:
    void opened() override {
        clearOrder();
        if (tables_) {
            set(dinersBox, tables_->diners());
            if (auto standing = tables_->standing()) {
                standing_ = std::move(*standing);
                order_.header = standing_.header;
                order_.lines = standing_.lines;
                set(customerBox, order_.header[outp::ctmno]);
                figures();
            }
        }
        tree_.fill(Level::menus);
        if (!tree_.shown(Level::menus).tiles.empty())
            tree_.touchMenu(tree_.shown(Level::menus).tiles.front());
        show();
    }

private:
    static constexpr int menuCount = 6;
    static constexpr int categoryCount = 10;
    static constexpr int goodsCount = 20;

    void order(const Tile& goods) {
        std::set<int> before;
        for (const Row& line : order_.lines)
            before.insert(line[opitem::pkno]);
        const Ordered ordered = orderGoods(session, order_, goods, get(customerBox), *this, clock());
        if (!ordered.added)
            return;
        const Row& line = order_.lines.at(ordered.line);
        set(orderedBox, line[opitem::goodname2]);
        currentLine_ = line[opitem::pkno];
        figures();
        if (ordered.opensKeypad)
            keypad(currentLine_);
        std::vector<Row> added;
        for (const Row& each : order_.lines)
            if (!before.contains(each[opitem::pkno]))
                added.push_back(each);
        display(lineKeyed(currentLine_), added);
    }

    /// The customer display (3:91): the pole display on the screen's serial port, or the second screen, which also
    /// lists the lines that the touch added.
    void display(const Row& current, const std::vector<Row>& added) {
        if (showsSecondScreen(settings)) {
            addScreenEntries(session, added, decimals);
            showScreenSummary(session, current, totals_, decimals);
        } else if (settings[setting::customerDisplayPort] == 1) {
            showOnPole(session, int(switches["pdispport"].toDecimal().toInt()),
                       poleDisplayBytes(orderingPoleLayout(settings),
                                        poleFiguresOf(current, totals_.total, decimals.amount), decimals));
        }
    }

    Row& lineKeyed(int key) {
        for (Row& line : order_.lines)
            if (line[opitem::pkno] == key)
                return line;
        return order_.lines.back();
    }

    /// The quantity of a line, typed on the keypad. A set-meal item keeps its own.
    void keypad(int key) {
        if (order_.lines.empty())
            return;
        Row& line = lineKeyed(key);
        if (line[opitem::okind] == "附")
            throw Refusal("套餐項目不可修改數量");
        const auto answer =
            ask("tqtyadd",
                {.options = {{"quantity", line[opitem::tradeqty]}, {"name", line[opitem::goodname2].trimmed()}}});
        if (!answer)
            return;
        const Decimal typed = Decimal::parse(answer->key).value_or(line[opitem::tradeqty]);
        if (typed <= 0)
            throw Refusal("數量必須大於零");
        lineKeyed(key).set(opitem::tradeqty, typed);
        figures();
        refresh();
    }

    void switchInvoice() {
        const bool triplicate = trade::taxTypeOf(order_.header) == trade::TaxType::added;
        order_.header.set(outp::taxmark, int(triplicate ? trade::TaxType::included : trade::TaxType::added));
        figures();
        refresh();
    }

    void figures() {
        const bool triplicate = trade::taxTypeOf(order_.header) == trade::TaxType::added;
        totals_ = totalsOf(session, order_, triplicate, order_.header[outp::tax]);
        const OrderTotals& totals = totals_;
        set(amountBox, totals.amount);
        set(discountBox, totals.discounts);
        set(taxBox, totals.tax);
        set(totalBox, totals.total);
        set(quantityBox, totals.quantity);
        set(linesBox, totals.lines);
        lines_ = WorkTable(Shape::of(opitem::table), {});
        for (const Row& line : order_.lines)
            lines_.append(line);
    }

    void show() {
        for (const auto& [level, stem] :
             {std::pair(Level::menus, "mbtn"), {Level::categories, "kbtn"}, {Level::goods, "gbtn"}}) {
            const Page& page = tree_.shown(level);
            for (std::size_t at = 0; at < page.tiles.size(); ++at)
                if (Control* tile = control(stem + QString::number(at + 1))) {
                    tile->setCaption(level == Level::goods && page.tiles[at].price != 0
                                         ? page.tiles[at].caption.trimmed() + "\n" + page.tiles[at].price.toString()
                                         : page.tiles[at].caption.trimmed());
                    paint(tile, page.tiles[at].look);
                }
        }
        refresh();
    }

    void takeCustomer() {
        const QString customer = get(customerBox).trimmed();
        if (!customer.isEmpty() && !store.any(rowsWith({{ctm::ctmno, customer}})))
            throw Refusal("無此客戶代號");
        order_.header.set(outp::ctmno, customer);
    }

    void clearOrder() {
        order_ = Order();
        // As at the till: its warehouse, machine and tax type, and its walk-in customer where the firm has one.
        cashier::startSale(session, order_.header);
        if (!store.any(rowsWith({{ctm::ctmno, order_.header[outp::ctmno]}})))
            order_.header.set(outp::ctmno, "");
        // The staff member and the shift that the map verified.
        for (const auto& [column, option] : {std::pair(outp::salesno, "salesno"), {outp::schno, "schno"}})
            if (const QString given = arguments.option(option).toText().trimmed(); !given.isEmpty())
                order_.header.set(column, given);
        set(customerBox, order_.header[outp::ctmno]);
        set(orderedBox, "");
        currentLine_ = 0;
        figures();
        refresh();
    }

    /// What stands at the table, with the order as the screen holds it.
    touch_tables::TableOrder tableOrder() {
        settle();
        if (order_.lines.empty())
            throw Refusal("尚未點餐");
        takeCustomer();
        figures();
        touch_tables::TableOrder order = standing_;
        order.header = order_.header;
        order.lines = order_.lines;
        return order;
    }

    int diners() { return int(get(dinersBox).toInt()); }

    QString tableText() const {
        const auto seat = seatOf(arguments);
        return seat ? seat->table + (seat->area.isEmpty() ? QString() : " (" + seat->area + ")") : QString();
    }

    /// Keeps the order at the table and goes back to the map.
    void sendOrder() {
        standing_ = tables_->keep(tableOrder(), diners(), totals_.total);
        finish({.key = standing_.number});
    }

    void saveOrder() {
        if (tables_) {
            const trade::Document saved = tables_->settle(tableOrder(), diners());
            ask("output", {.key = saved.header[outp::tradeno]});
            finish({.key = saved.header[outp::tradeno]});
            return;
        }
        settle();
        if (order_.lines.empty())
            throw Refusal("尚未點餐");
        takeCustomer();
        trade::Document draft{.header = order_.header};
        draft.lines = order_.lines;
        const trade::Document saved = trade::save(session, salesSlip(), draft);
        const QString number = saved.header[outp::tradeno];
        clearOrder();
        show();
        ask("output", {.key = number});
    }

    Catalogue catalogue_;
    OrderingTree tree_;
    WorkTable lines_;
    OrderTotals totals_;
    int currentLine_ = 0;
    std::optional<touch_tables::TableOrders> tables_;
    touch_tables::TableOrder standing_; // which order stands at the table: none until it is first kept
};

void registerOrderingScreen(FormRegistry& forms) {
    forms.add<OrderingScreen>("output4");
    // The lite map keeps its tables here, so the screen that takes their orders stays here too.
    putOnShopFrontServer(forms, "output4",
                         [](const Session&, const Arguments& given) { return !given.option("lite").toBool(); });
    forms.add<OptionWindow>("tsbomadd1");
    forms.add<OptionWindow>("tsbomadd2");
    forms.add<QuantityWindow>("tqtyadd");
    forms.add<AddOnWindow>("getitemg");
    forms.add<CombinationWindow>("getqkmenui2");
}

} // namespace qnvex::salesdocs::touch
