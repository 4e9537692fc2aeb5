/*
 * Runs the lite ordering form around one order held in memory. A touched tile is looked up in its
 * panel's page and handed to a handler, which changes the order through orderLiteGoods or
 * touchFlavour, or picks a category. After a change to the order, figures() recomputes the totals,
 * refills the grid's copy of the lines and reloads the flavour marks; show() then writes the
 * captions. The order's lines and the current index are the state that all of this reads, so code
 * that changes either must bring the marks up to date before the next flavour touch.
 */
#include "salesdocs/touch_ordering/lite_ordering_screen.h"

#include "core/lookup/lookup.h"
#include "core/session/refusal.h"
#include "framework/grid/grid.h"
#include "salesdocs/front_desk/tile_panel.h"
#include "salesdocs/front_desk/till_sale.h"
#include "salesdocs/refusals.h"
#include "salesdocs/slip_rules/rules.h"
#include "salesdocs/touch_ordering/lite_flavours.h"
#include "salesdocs/touch_ordering/lite_goods.h"
#include "salesdocs/touch_ordering/screen_boxes.h"
#include "schema/tables/ctm.h"
#include "schema/tables/opitem.h"
#include "schema/tables/outp.h"
#include "trade/amounts/totals.h"
#include "trade/saving/save.h"

namespace qnvex::salesdocs::touch {
namespace {

constexpr auto orderedQuantityBox = numberColumn("stextbox10", 14, 4);

/// A panel's level and its tiles, named after the stem and counted from 1.
struct Panel {
    Level level;
    const char* stem;
    int tiles;
};

constexpr Panel categoryPanel{Level::liteCategories, "kbtn", 8};
constexpr Panel goodsPanel{Level::menuGoods, "gbtn", 15};
constexpr Panel flavourPanel{Level::flavours, "mbtn", 10};

/// The lite ordering screen: the menus offered on it as categories, the goods of the category chosen and the
/// flavours, each a page at a time. A goods tile adds the item as a line of one, a flavour tile chooses or drops the
/// flavour of the current line, and the order and its figures follow on the right. Save stores the order as a sales
/// slip, which then opens in the sales slip form.
class LiteOrderingScreen : public Form {
public:
    // Lays out the form and wires its callbacks; the tile pages are filled later, in opened().
    explicit LiteOrderingScreen(FormContext context)
        : Form(std::move(context), "簡易點餐"), catalogue_(session.store), lines_(Shape::of(opitem::table)) {
        for (const ColumnDef& box :
             {ColumnDef(orderedBox), ColumnDef(orderedQuantityBox), ColumnDef(quantityBox), ColumnDef(amountBox),
              ColumnDef(discountBox), ColumnDef(invoiceBox), ColumnDef(taxBox), ColumnDef(totalBox)})
            hold(box);
        // The callbacks keep references to the panel and the page. Both outlive them: the panels
        // are constants of this file and the pages are members of the form.
        const auto panel = [this](const Panel& shown, Page& page, void (LiteOrderingScreen::*touched)(const Tile&)) {
            return pagedTiles(
                shown.stem, shown.tiles, [&page] { return panelOf(page); },
                [this, &page, touched](int at) {
                    // A page may hold fewer tiles than the panel: with 3 goods on the 15 tiles,
                    // touches on the 4th to 15th do nothing. The tile is passed as a copy because
                    // a handler may replace the page while it runs, as flavour() does through
                    // remark().
                    if (at < int(page.tiles.size()))
                        (this->*touched)(Tile(page.tiles[at]));
                    show();
                },
                [this, &shown, &page](int by) {
                    turn(shown, page, by);
                    show();
                },
                Ends::redraw);
        };
        const Item left =
            stack({framed("類別", flow(5, panel(categoryPanel, categories_, &LiteOrderingScreen::chooseCategory))),
                   framed("餐點", flow(5, panel(goodsPanel, goods_, &LiteOrderingScreen::order))),
                   framed("口味", flow(5, panel(flavourPanel, flavours_, &LiteOrderingScreen::flavour)))});
        // Computed from the row for display, so the grid's amount follows quantity and price
        // without being stored in the order.
        const auto lineAmount = [this](Entry& at) { return trade::lineAmount(at.row, decimals.amount); };
        const auto invoiceType = [this](Entry&) { return invoiceText(order_); };
        const Item right = stack(
            {beside({field(orderedBox, "品名").readOnly().width(18),
                     field(orderedQuantityBox, "數量").quantity().readOnly().width(5)}),
             grid(lines_, {.columns = {field(opitem::goodname2, "品名").width(11),
                                       field(opitem::tradeqty, "數量").quantity().width(5),
                                       field(opitem::saleprice, "單價").price().width(7),
                                       computed(opitem::gamount, "金額", lineAmount).amount().width(7),
                                       field(opitem::rem, "口味").width(7), field(opitem::okind, "附").width(2)},
                           .use = GridSpec::Use::list,
                           .shownLines = 12,
                           .onLineEntered = [this](Entry& at) { enterLine(at.row[opitem::pkno]); }}),
             totals({field(amountBox, "金額").amount().readOnly(), field(discountBox, "折扣").amount().readOnly(),
                     computed(invoiceBox, "發票", invoiceType).width(4), field(taxBox, "稅金").amount().readOnly(),
                     field(totalBox, "總計").amount().readOnly(), field(quantityBox, "總數量").quantity().readOnly()},
                    2),
             // Ctrl+Enter leaves the lines for Save.
             beside({saveButton([this] { save(); }).asStop(),
                     button("三聯/二聯", [this] { switchInvoice(); }).named("invbtn"),
                     button("清除", [this] { clearOrder(); }).named("clearbtn"), closeButton([this] { cancel(); })})});
        arrange(beside({left, right}));
    }

    /// The day of a touch, for the items' promotions; a test sets its own.
    std::function<Date()> today = [] { return Date::today(); };

protected:
    void opened() override {
        // Comes before the pages are read, since their marks depend on the order and its current
        // line.
        clearOrder();
        if (const QString notice = cashier::noWarehouseNotice(session); !notice.isEmpty())
            prompter.inform(notice);
        categories_ = catalogue_.page(categoryPanel.level, {}, categoryPanel.tiles, 1, shown());
        // The first category is opened at once, so that the goods panel has its page without a
        // touch.
        if (!categories_.tiles.empty())
            chooseCategory(categories_.tiles.front());
        else
            prompter.inform(QString(refusals::noMenus).arg("「觸控菜單建立」(勾選簡易點餐顯示)「簡易點餐餐點建立」"));
        flavours_ = catalogue_.page(flavourPanel.level, {}, flavourPanel.tiles, 1, shown());
        show();
    }

private:
    bool triplicate() const { return isTriplicate(order_); }

    /// The flavours of the current line mark their tiles.
    Presentation shown() const {
        // With no current line the codes are empty, and no flavour is marked from the order.
        const bool any = current_ >= 0 && current_ < int(order_.lines.size());
        return {.flavourCodes = any ? order_.lines[current_][opitem::omemo] : QString()};
    }

    Keys keys() const { return {.menu = category_}; }

    /// Back on the first page and next on the last show that page again.
    void turn(const Panel& panel, Page& page, int by) {
        // On page 3 of 3, a step forward gives 4 and is held at 3. A total of 0 counts as 1, since
        // clamp needs an upper bound no lower than its lower one.
        const int wanted = std::clamp(page.current + by, 1, std::max(page.total, 1));
        page = catalogue_.page(panel.level, keys(), panel.tiles, wanted, shown());
    }

    // Starts at the first page, as the page number reached in the former category means nothing in
    // this one.
    void chooseCategory(const Tile& category) {
        category_ = category.menu;
        goods_ = catalogue_.page(goodsPanel.level, keys(), goodsPanel.tiles, 1, shown());
    }

    void order(const Tile& goods) {
        const LiteOrdered ordered = orderLiteGoods(session, order_, goods,
                                                   {.today = today(),
                                                    .triplicate = triplicate(),
                                                    .typedTax = order_.header[outp::tax],
                                                    .polePort = int(switches["pdispport"].toDecimal().toInt())});
        // Without a new line the boxes, the current line and the figures stay as they are.
        if (!ordered.added)
            return;
        set(orderedBox, goods.goodname.trimmed());
        set(orderedQuantityBox, 1);
        current_ = ordered.current;
        figures();
    }

    void flavour(const Tile& taste) {
        // taste.chosen is the mark from when the page was loaded, and it decides whether the code
        // is added or dropped. That is why figures() ends by reloading the flavour page. The
        // current line may move: a touch on a set item makes the meal's line current.
        current_ = touchFlavour(store, order_, current_, taste.flavour, taste.chosen).current;
        figures();
    }

    // Finds the line by its pkno and turns it into an index of order_.lines, which is what
    // current_ holds. An unknown key gives -1, no current line.
    void enterLine(int key) {
        const auto found =
            std::ranges::find_if(order_.lines, [key](const Row& line) { return line[opitem::pkno] == key; });
        const int at = found == order_.lines.end() ? -1 : int(found - order_.lines.begin());
        // Entering the line that is already current needs no new marks, so the flavour page is not
        // read again.
        if (at == current_)
            return;
        current_ = at;
        remark();
        show();
    }

    /// The flavour tiles of the page shown, marked from the current line.
    void remark() {
        // Asks for the same page number, so that marking a flavour doesn't throw the host back to
        // the first page.
        flavours_ = catalogue_.page(flavourPanel.level, {}, flavourPanel.tiles, flavours_.current, shown());
    }

    void switchInvoice() {
        // The qualifier is needed: the member of the same name hides the free function.
        touch::switchInvoice(order_);
        figures();
    }

    void figures() {
        // A rate is passed for a triplicate slip alone; otherwise the tax in the header is handed
        // over as the one that stands.
        const OrderTotals totals =
            totalsOf(session, order_, triplicate() ? std::optional(order_.header[outp::taxrate]) : std::nullopt,
                     order_.header[outp::tax]);
        set(amountBox, totals.amount);
        set(discountBox, totals.discounts);
        set(taxBox, totals.tax);
        set(totalBox, totals.total);
        set(quantityBox, totals.quantity);
        // The grid works on a copy, refilled in the order of order_.lines, so current_ serves as
        // the row index in both. Refilling loses the place in the grid, hence the selection that
        // follows.
        lines_ = WorkTable(Shape::of(opitem::table), {});
        for (const Row& line : order_.lines)
            lines_.append(line);
        if (current_ >= 0 && current_ < lines_.size())
            Grid::of(*this).select(current_);
        remark();
    }

    // Tiles are found by name, stem and position from 1, so the first goods tile is "gbtn1".
    // Positions past the end of the page are not touched here.
    void show() {
        for (const auto& [page, stem] : {std::pair<const Page*, const char*>(&categories_, categoryPanel.stem),
                                         {&goods_, goodsPanel.stem},
                                         {&flavours_, flavourPanel.stem}})
            for (std::size_t at = 0; at < page->tiles.size(); ++at)
                if (Control* shownTile = control(stem + QString::number(at + 1)))
                    shownTile->setCaption(captionOf(page, page->tiles[at]));
        refresh();
    }

    QString captionOf(const Page* page, const Tile& shown) const {
        const QString name = shown.caption.trimmed();
        // The page's address tells which panel the tile belongs to; categories fall through to the
        // bare name.
        if (page == &goods_)
            return joined(name, litePriceText(shown.price, decimals.price));
        if (page == &flavours_)
            return joined((shown.chosen ? "✔" : "") + name, flavourPriceText(shown.price, decimals.price));
        return name;
    }

    // An empty price adds no line break, so a tile without a price keeps a caption of one line.
    static QString joined(const QString& name, const QString& price) {
        return price.isEmpty() ? name : name + "\n" + price;
    }

    void clearOrder() {
        order_ = Order();
        // As at the till: its warehouse, machine and tax type, and its walk-in customer where the firm has one.
        cashier::startSale(session, order_.header);
        // A customer number without a row in the customer table is blanked, so that the slip
        // doesn't name a customer the firm lacks.
        if (!store.any(rowsWith({{ctm::ctmno, order_.header[outp::ctmno]}})))
            order_.header.set(outp::ctmno, "");
        // The header holds a percentage and taxRate a fraction: 0.05 would be written as 5. A rate
        // that startSale has set is kept.
        if (order_.header[outp::taxrate].isZero())
            order_.header.set(outp::taxrate, trade::taxRate * 100);
        set(orderedBox, "");
        set(orderedQuantityBox, 0);
        // Reset before figures(), which selects the grid's row and marks the flavours from it.
        current_ = -1;
        figures();
    }

    void save() {
        settle();
        // The order is cleared after this call, so if saving throws, the lines stay on the screen.
        // The slip's number is kept for the question at the end, when the order itself is already
        // empty.
        const QString number = saveSalesSlip(session, order_, refusals::nothingOrdered);
        clearOrder();
        show();
        askAfterStoring("output", {.key = number});
    }

    Catalogue catalogue_;
    Page categories_, goods_, flavours_;
    QString category_;
    Order order_;
    // The grid's copy of order_.lines, rebuilt by figures(); a change made here alone would be
    // lost at the next rebuild and would not be saved.
    WorkTable lines_;
    // An index into order_.lines, not a pkno; -1 when no line is current.
    int current_ = -1;
};

} // namespace

void registerLiteOrderingScreen(FormRegistry& forms) {
    forms.add<LiteOrderingScreen>("liteorder");
}

} // namespace qnvex::salesdocs::touch
