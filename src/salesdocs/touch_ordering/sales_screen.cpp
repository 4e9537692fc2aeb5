/*
 * Runs a touch sales screen and its two small windows, one for quantity and price and one for
 * package prices. The slip lives in `order_`: a touch on goods, an edited line or a switched
 * invoice type changes it there, the totals are worked out anew, and `follow` copies the result
 * into the boxes and the grid. The grid's table is therefore a copy, and a change made to it alone
 * would be lost at the next `follow`. Tiles are drawn separately by `show`, from the category and
 * goods lists and their page numbers. The windows hand their answers back to the screen, which
 * applies them to the current line.
 */
#include "salesdocs/touch_ordering/sales_screen.h"

#include "core/lookup/lookup.h"
#include "core/session/refusal.h"
#include "core/settings/touch_ordering.h"
#include "framework/grid/grid.h"
#include "platform/values/big5.h"
#include "salesdocs/front_desk/on_server.h"
#include "salesdocs/front_desk/ordering_windows.h"
#include "salesdocs/front_desk/tile_panel.h"
#include "salesdocs/front_desk/till_sale.h"
#include "salesdocs/refusals.h"
#include "salesdocs/slip_rules/rules.h"
#include "salesdocs/touch_ordering/item_tile.h"
#include "salesdocs/touch_ordering/screen_boxes.h"
#include "schema/tables/ctm.h"
#include "schema/tables/goods.h"
#include "schema/tables/gpprice.h"
#include "schema/tables/kind.h"
#include "schema/tables/opitem.h"
#include "schema/tables/outp.h"
#include "trade/amounts/totals.h"
#include "trade/saving/save.h"

#include <QAbstractButton>
#include <QFile>

namespace qnvex::salesdocs::touch {
namespace {

constexpr auto enteredBox = textColumn("stextbox1", 12);
constexpr auto lineNumberBox = numberColumn("stextbox2", 7, 1);
constexpr auto quantitiesBox = numberColumn("stextbox9", 14, 4);
constexpr auto entryQuantityBox = numberColumn("stextbox10", 13, 3);
constexpr auto photoBox = textColumn("image3", 254);

/// The part of a level that its tiles show: a page of its rows, counted from 1.
struct TilePage {
    int current = 1;
    int total = 0;
    bool paged = false;
    // Place of the page's first row in the whole list, counted from 0. A touched tile's row is
    // `first` plus the tile's place on the page.
    int first = 0;
    // Rows on this page, which can be fewer than the tiles on a last page; loops over the tiles
    // stop here.
    int count = 0;
};

PanelPage panelOf(const TilePage& page) {
    return {.shown = page.count, .paged = page.paged, .current = page.current, .total = page.total};
}

TilePage pageOf(int tiles, int rows, int page) {
    const Pager pager(tiles, rows);
    // The paging tiles add their step without a check, so the range is kept here: page 4 of 3
    // becomes 3, page 0 becomes 1. The inner `max` keeps the upper bound from falling below the
    // lower one for an empty list, which `std::clamp` requires.
    page = std::clamp(page, 1, std::max(pager.total(), 1));
    return {.current = page,
            .total = pager.total(),
            .paged = pager.isPaged(),
            .first = pager.firstOf(page),
            .count = pager.countOf(page)};
}

/// A goods name on the lines of a tile, each at most `width` bytes, broken at blanks where it can be.
QString wrapped(const QString& name, int width) {
    QStringList lines;
    for (QString word : name.split(u' ', Qt::SkipEmptyParts)) {
        // The 1 is the blank between the words. At width 14 "Iced Lemon Tea Large" gives "Iced
        // Lemon Tea", exactly 14 bytes, and then "Large", which would have made 20.
        if (!lines.isEmpty() && big5::width(lines.back()) + 1 + big5::width(word) <= width) {
            lines.back() += u' ' + word;
            continue;
        }
        // A word too long for a line is cut into pieces, starting on a new line. The width is
        // measured in bytes but the word advances by the characters taken: seven double-byte
        // characters fill 14 bytes. The remainder becomes the last line, which the next word may
        // still join.
        while (big5::width(word) > width) {
            const QString part = big5::left(word, width);
            lines << part;
            word = word.mid(part.size());
        }
        if (!word.isEmpty())
            lines << word;
    }
    return lines.join(u'\n');
}

constexpr auto editedQuantity = numberColumn("lntradeqty", 13, 3);
constexpr auto editedPrice = numberColumn("lnsaleprice", 14, 4);

/// `tsaleqty`: the quantity and the price of the current line of the sales screen.
class QuantityAndPriceWindow : public Form {
public:
    // Opens with the figures that `editLine` passes as the options "quantity", "price" and "name";
    // the names must agree on both sides. The window changes no order itself.
    explicit QuantityAndPriceWindow(FormContext context) : Form(std::move(context), "修改數量單價") {
        hold(editedQuantity);
        hold(editedPrice);
        set(editedQuantity, arguments.option("quantity").toDecimal());
        set(editedPrice, arguments.option("price").toDecimal());
        arrange(stack({label(arguments.option("name").toText()),
                       rows({{field(editedQuantity, "數量").quantity().named("getkey1")},
                             {field(editedPrice, "單價").price().named("getkey2")}}),
                       beside({gap(), okButton([this] { confirm(); }), closeButton([this] { cancel(); })})}));
    }

private:
    void confirm() {
        // Thrown before `finish`, so a quantity of zero or less is never handed back to the order.
        if (get(editedQuantity) <= 0)
            throw Refusal(refusals::quantityNotPositive);
        // The answer is a single row with the same two columns, which `editLine` reads back from
        // row 0.
        WorkTable answer({editedQuantity, editedPrice});
        answer.append().set(editedQuantity, get(editedQuantity)).set(editedPrice, get(editedPrice));
        finish({.rows = answer});
    }
};

constexpr int packageCount = 20;

/// `tsalepack`: the package prices of a goods item, one tile each; the touched one is handed back by its number.
class PackageWindow : public Form {
public:
    explicit PackageWindow(FormContext context) : Form(std::move(context), "包裝選擇") {
        // The key is the goods code. Goods without a price row give a blank row, and so a window
        // without package tiles.
        const Row prices = store.firstOrBlank(from(gpprice::table).where(gpprice::goodno == arguments.key));
        Items tiles;
        for (int number = 1; number <= packageCount; ++number) {
            const QString name = prices.value(QString("gpname%1").arg(number)).toText().trimmed();
            // Unnamed packages are skipped, but the others keep their own number. With only
            // packages 1 and 3 named, the tiles are "gbtnk1" and "gbtnk2", and the second hands
            // back "3", the number that picks the price column in `choosePackage`.
            if (name.isEmpty())
                continue;
            const Decimal price = prices.value(QString("gprice%1").arg(number)).toDecimal();
            tiles.push_back(tile(name + "\n" + price.toFixed(decimals.price), Icon::none, [this, number] {
                                finish({.key = QString::number(number)});
                            }).named("gbtnk" + QString::number(tiles.size() + 1)));
        }
        arrange(stack({label(arguments.option("name").toText()), flow(4, tiles),
                       beside({gap(), closeButton([this] { cancel(); })})}));
    }
};

} // namespace

/// The sales screen `touchsale`. The category tiles choose the goods that the item tiles offer, a page at a time; a
/// touch on an item tile sells one unit of its goods on the slip at the right, through the local or, by 6:395, the
/// server's tables. Save stores the slip as a sales slip, which then opens in the sales slip form.
class SalesScreen : public Form, private AskingWindows {
public:
    explicit SalesScreen(FormContext context)
        : Form(std::move(context), "觸控銷貨"), AskingWindows(static_cast<Form&>(*this)),
          lines_(Shape::of(opitem::table)) {
        // Pictures on the goods tiles, prices on them, and the photo on the slip, all on at the
        // start. `show` and `showsPicture` look the switches up by these names.
        switches["pshowpic"] = true;
        switches["pshowpri"] = true;
        switches["npshowipicx"] = 1;
        for (const ColumnDef& box :
             {ColumnDef(customerBox), ColumnDef(amountBox), ColumnDef(taxBox), ColumnDef(invoiceBox),
              ColumnDef(enteredBox), ColumnDef(lineNumberBox), ColumnDef(totalBox), ColumnDef(linesBox),
              ColumnDef(quantitiesBox), ColumnDef(entryQuantityBox), ColumnDef(photoBox)})
            hold(box);
        arrange(beside({tiles(), slip()}));
    }

    /// The moment of a touch; a test sets its own.
    std::function<DateTime()> clock = [] { return DateTime::now(); };

protected:
    void opened() override {
        readingServer(session, [this] {
            Store& source = store;
            categories_.clear();
            // A category gets a tile only with a code that is not blank and at least one goods
            // item whose stop mark is 0. `chooseCategory` selects goods by the same test, so the
            // two conditions must change together.
            for (const Row& row : source.fetch(from(kind::table).orderBy({kind::sortno, kind::line_no}))) {
                const QString category = row[kind::kindno].trimmed();
                if (!category.isEmpty() &&
                    source.any(from(goods::table).where(goods::kindno == category && goods::stopmark == Decimal())))
                    categories_.push_back(category);
            }
        });
        clearSlip();
        if (const QString notice = cashier::noWarehouseNotice(session); !notice.isEmpty())
            prompter.inform(notice);
        categoryPage_ = 1;
        // `chooseCategory` draws the tiles itself; the call of `show` below also covers a firm
        // without categories, where nothing was chosen.
        if (!categories_.empty())
            chooseCategory(0);
        show();
    }

private:
    static constexpr int categoryCount = 10;
    static constexpr int goodsCount = 20;
    /// The bytes of a line of a tile's caption.
    static constexpr int tileWidth = 14;

    Item tiles() {
        return stack({framed("類別", flow(5, pagedTiles(
                                                 "kbtn", categoryCount, [this] { return panelOf(categoryPage()); },
                                                 [this](int at) { chooseCategory(categoryPage().first + at); },
                                                 [this](int by) {
                                                     // The step is added to the clamped page, not to the
                                                     // stored number, so a stored number out of range
                                                     // does not grow further with repeated touches.
                                                     categoryPage_ = categoryPage().current + by;
                                                     show();
                                                 }))),
                      framed("商品", flow(5, pagedTiles(
                                                 "thobj", goodsCount, [this] { return panelOf(goodsPage()); },
                                                 [this](int at) { sell(goodsPage().first + at); },
                                                 [this](int by) {
                                                     goodsPage_ = goodsPage().current + by;
                                                     show();
                                                 })))});
    }

    Item slip() {
        // These cells are worked out whenever the grid or box is drawn: the line amount comes from
        // the row as it stands, and the name from the goods code by way of the cache in `nameOf`.
        const auto invoiceType = [this](Entry&) { return invoiceText(order_); };
        const auto lineAmount = [this](Entry& at) { return trade::lineAmount(at.row, decimals.amount); };
        const auto goodsName = [this](Entry& at) { return nameOf(at.row[opitem::goodno]); };
        Field photo = computed(photoBox, "", [this](Entry&) { return get(photoBox); });
        photo.style = Field::Style::picture;
        photo.shownLines = 6;
        return stack(
            {beside({field(customerBox, "客戶代號").named("fgetkey2").width(10).onLeave([this] { takeCustomer(); }),
                     computed(invoiceBox, "發票", invoiceType).named("getkey11").width(4),
                     button("三聯/二聯", [this] { switchInvoice(); }).named("invbtn")}),
             beside({field(enteredBox, "品名").readOnly().width(14), field(lineNumberBox, "項次").readOnly().width(5),
                     field(entryQuantityBox, "數量").quantity().readOnly().width(7)}),
             std::move(photo).named("image3").width(20).shownIf([this] { return hasPicture(); }),
             grid(lines_, {.columns = {field(opitem::line_no, "項次").width(3),
                                       computed(goods::goodname, "品名", goodsName).width(10),
                                       field(opitem::tradeqty, "數量").quantity().width(5),
                                       field(opitem::saleprice, "單價").price().width(6),
                                       computed(opitem::gamount, "金額", lineAmount).amount().width(6),
                                       field(opitem::okind, "附").width(2)},
                           .use = GridSpec::Use::list,
                           .shownLines = 10,
                           .onLineEntered = [this](Entry& at) { enterLine(at.row[opitem::pkno]); }}),
             totals({field(amountBox, "金額").amount().readOnly(), field(taxBox, "稅金").amount().readOnly(),
                     field(totalBox, "總計").amount().readOnly(), field(linesBox, "筆數").readOnly(),
                     field(quantitiesBox, "數量").quantity().readOnly()},
                    2),
             beside({saveButton([this] { saveSlip(); }),
                     button("數量單價", [this] { editLine(); }).named("shape9").enabledIf([this] {
                         // Without a current line, -1, there is nothing to edit; `editLine` tests
                         // the upper bound as well.
                         return current_ >= 0;
                     }),
                     button("清除", [this] { clearSlip(); }).named("clearbtn"), closeButton([this] { cancel(); })})});
    }

    /// The screen stands on the server's tables where 6:395 puts it there.
    bool onServer() const { return session.isOnServer(); }

    bool triplicate() const { return isTriplicate(order_); }
    bool showsPicture() const { return switches.at("npshowipicx").toDecimal() == 1; }
    /// The touched goods' picture, or the firm's logo, where the file is there.
    bool hasPicture() {
        const QString path = get(photoBox);
        return showsPicture() && !path.isEmpty() && QFile::exists(session.pathOf(path));
    }

    TilePage categoryPage() const { return pageOf(categoryCount, int(categories_.size()), categoryPage_); }
    TilePage goodsPage() const { return pageOf(goodsCount, int(goods_.size()), goodsPage_); }

    void chooseCategory(int at) {
        category_ = categories_.at(at);
        // The list is replaced as a whole, and tile places count into it. The page then goes back
        // to 1, because the old page number belonged to the previous category.
        goods_ = readingServer(session, [this] {
            std::vector<ItemTile> offered;
            const Query goods = from(goods::table)
                                    .select({goods::goodno, goods::goodname, goods::photopath, goods::listprice})
                                    .where(goods::kindno == category_ && goods::stopmark == Decimal())
                                    .orderBy({goods::goodno});
            for (const Row& row : store.fetch(goods)) {
                // Goods without a picture keep an empty path, so that `pathOf` is not asked to
                // resolve a blank one.
                const QString picture = row[goods::photopath].trimmed();
                offered.push_back({.code = row[goods::goodno],
                                   .name = row[goods::goodname].trimmed(),
                                   .picture = picture.isEmpty() ? QString() : session.pathOf(picture),
                                   .price = row[goods::listprice]});
            }
            return offered;
        });
        goodsPage_ = 1;
        show();
    }

    // Gathers what a touch needs from the screen: the customer and the tax as they now stand in
    // their boxes, and the order's invoice type. `retotal` passes an empty code, as no goods are
    // touched then.
    ItemTouch touchOf(const QString& code) {
        return {.code = code, .customer = get(customerBox), .triplicate = triplicate(), .typedTax = get(taxBox)};
    }

    void sell(int at) {
        const ItemTouch touch = touchOf(goods_.at(at).code);
        const TouchedItem touched = onServer() ? touchItemOnServer(session, order_, touch, clock())
                                               : touchItem(session, order_, touch, *this, clock());
        // A touch that did not take leaves the boxes, the grid and the current line as they were.
        if (!touched.touched)
            return;
        // Must come before the windows below: `follow` sets `current_`, and both windows work on
        // that line.
        follow(touched);
        if (showsPicture() && !touched.picture.isEmpty())
            set(photoBox, touched.picture);
        // The line stands on the screen behind the windows that it opens.
        refresh();
        // The line test guards `choosePackage`, which takes the current line with `at` and would
        // throw on -1. Packages come before the quantity window, so that window opens with the
        // package's price already on the line.
        if (touched.flagged && touched.line >= 0)
            choosePackage();
        if (touched.opensQuantityAndPrice)
            editLine();
    }

    /// The figures and the current line, as the last touch or change left them.
    void follow(const TouchedItem& shown) {
        const OrderTotals& totals = shown.totals;
        set(amountBox, totals.amount);
        set(taxBox, totals.tax);
        set(totalBox, totals.total);
        set(linesBox, totals.lines);
        set(quantitiesBox, totals.quantity);
        // Set before `showLine`, which reads it to find the line number and quantity.
        current_ = shown.line;
        showLine(shown.shownName);
        // The grid's table is rebuilt from the order each time, so lines added, changed or removed
        // there need no separate handling.
        lines_ = WorkTable(Shape::of(opitem::table), {});
        for (const Row& line : order_.lines)
            lines_.append(line);
    }

    void showLine(const QString& name) {
        // Without a valid current line, as on an empty slip, the name goes blank and the line
        // number and quantity go to zero.
        const bool any = current_ >= 0 && current_ < int(order_.lines.size());
        set(enteredBox, any ? name : QString());
        set(lineNumberBox, any ? order_.lines[current_][opitem::line_no] : Decimal());
        set(entryQuantityBox, any ? order_.lines[current_][opitem::tradeqty] : Decimal());
    }

    // Totals the order after a change to its lines or invoice type and shows the result. The
    // current line is passed along, and the line that comes back becomes the current one.
    void retotal() { follow(retotalItems(session, order_, touchOf({}), current_, onServer())); }

    /// A line touched in the grid becomes the current line.
    void enterLine(int key) {
        // The line is found by its key, not by its place in the grid. Entering the line that is
        // already current changes nothing, which keeps the name that the last touch gave it.
        for (int at = 0; at < int(order_.lines.size()); ++at)
            if (order_.lines[at][opitem::pkno] == key && at != current_) {
                current_ = at;
                // The name is cut to 12 bytes, the size of `enteredBox`.
                showLine(big5::left(nameOf(order_.lines[at][opitem::goodno]), 12));
            }
    }

    QString nameOf(const QString& goodno) {
        if (goodno.isEmpty())
            return {};
        // The grid asks for the name of every line it draws, so each code is read once and then
        // kept in `names_`. A name changed in the goods table meanwhile shows only after the
        // screen is opened anew.
        auto found = names_.find(goodno);
        if (found == names_.end())
            found =
                names_
                    .emplace(goodno,
                             readingServer(session,
                                           [&] {
                                               return store.value(goods::goodname, rowsWith({{goods::goodno, goodno}}));
                                           })
                                 .trimmed())
                    .first;
        return found->second;
    }

    /// The quantity and the price of the current line; a product's components follow its quantity.
    void editLine() {
        if (current_ < 0 || current_ >= int(order_.lines.size()))
            return;
        const Row& line = order_.lines[current_];
        const auto answer = ask("tsaleqty", {.options = {{"quantity", line[opitem::tradeqty]},
                                                         {"price", line[opitem::saleprice]},
                                                         {"name", nameOf(line[opitem::goodno])}}});
        // A cancelled window leaves the line and the totals untouched.
        if (!answer || answer->rows.empty())
            return;
        const Decimal quantity = answer->rows[0][editedQuantity], price = answer->rows[0][editedPrice];
        Row& edited = order_.lines[current_];
        edited.set(opitem::tradeqty, quantity).set(opitem::saleprice, price).set(opitem::saleprice2, price);
        // On the server's tables the amount is also stored on the line. This follows the new
        // quantity and price, since it is worked out from the edited row.
        if (onServer())
            edited.set(opitem::gamount, trade::lineAmount(edited, decimals.amount));
        const QString product = edited[opitem::goodno].trimmed();
        // A line marked "附" is a component and changes alone. For another line, the components
        // whose `prodno` is its goods code get the number leading their `gnote15` times the new
        // quantity: with "2" there and a quantity of 3, the component goes to 6. The number is per
        // unit of the product, so repeated edits do not build on one another.
        if (edited[opitem::okind].trimmed() != "附")
            for (Row& component : order_.lines)
                if (component[opitem::okind].trimmed() == "附" && component[opitem::prodno].trimmed() == product)
                    component.set(
                        opitem::tradeqty,
                        (Decimal::leading(component[opitem::gnote15].trimmed()) * quantity).rounded(decimals.quantity));
        // Comes last, so that the totals and the grid take in the components' new quantities too.
        retotal();
    }

    /// Goods flagged for it offer their package prices; the one touched prices the goods' line.
    void choosePackage() {
        Row& line = order_.lines.at(current_);
        const QString goodno = line[opitem::goodno];
        // Goods without a row of package prices open no window and keep their price.
        if (!store.any(from(gpprice::table).where(gpprice::goodno == goodno)))
            return;
        const auto answer = ask("tsalepack", {.key = goodno, .options = {{"name", nameOf(goodno)}}});
        if (!answer)
            return;
        // The window hands back just a number, so the row is read here for the matching columns:
        // "3" picks `gprice3` and `gpname3`.
        const Row prices = store.firstOrBlank(from(gpprice::table).where(gpprice::goodno == goodno));
        const Decimal price = prices.value("gprice" + answer->key).toDecimal();
        // The package's price replaces both prices of the line and its name goes into the remark;
        // the quantity stays.
        line.set(opitem::saleprice, price)
            .set(opitem::saleprice2, price)
            .set(opitem::rem, prices.value("gpname" + answer->key).toText().trimmed());
        retotal();
    }

    void switchInvoice() {
        // The qualifier is needed: inside the class the bare name finds this member, which hides
        // the namespace's function.
        touch::switchInvoice(order_);
        // The tax box is cleared before `retotal`, because `touchOf` passes its content on as the
        // typed tax, and the old figure would otherwise go into the new totals.
        if (!triplicate())
            set(taxBox, Decimal());
        retotal();
    }

    void takeCustomer() {
        const QString customer = get(customerBox).trimmed();
        // A blank code is allowed and clears the customer of the order. An unknown one throws
        // before the header is set, so the header keeps its previous customer.
        if (!customer.isEmpty() && !readingServer(session, [&] {
                return store.any(rowsWith({{ctm::ctmno, customer}}));
            }))
            throw Refusal(refusals::noSuchCustomerCode);
        order_.header.set(outp::ctmno, customer);
    }

    void clearSlip() {
        // The fresh order must come first, as `startSale` writes its defaults into that order's
        // header.
        order_ = Order();
        // As at the till: its warehouse, machine and tax type, and its walk-in customer where the firm has one.
        cashier::startSale(session, order_.header);
        // The customer that the sale starts with is dropped when the customer table does not have
        // it; otherwise `takeCustomer` would refuse the code on saving.
        if (!readingServer(session, [this] { return store.any(rowsWith({{ctm::ctmno, order_.header[outp::ctmno]}})); }))
            order_.header.set(outp::ctmno, "");
        set(customerBox, order_.header[outp::ctmno]);
        set(photoBox, "");
        // The order has no lines now, so this empties the grid and the boxes of the current line
        // along with the totals.
        follow({.touched = true});
    }

    void saveSlip() {
        settle();
        if (order_.lines.empty())
            throw Refusal(refusals::nothingChosen);
        // Checks the customer box once more and brings the header up to date; a refusal here stops
        // the save before anything is stored.
        takeCustomer();
        // The stored tax is the one in the box.
        order_.header.set(outp::tax, get(taxBox));
        const QString number = saveSalesSlip(session, order_, refusals::nothingChosen);
        // The slip is cleared only once saving has returned a number; an exception from it leaves
        // the order on the screen. The stored slip is opened last, when this screen is ready for
        // the next sale.
        clearSlip();
        show();
        askAfterStoring("output", {.key = number});
    }

    /// The tiles of the pages shown: the categories by name, the goods as their faces say.
    void show() {
        const TilePage categories = categoryPage();
        // Only tiles with a row behind them are captioned. A control that cannot be found is
        // passed over.
        for (int at = 0; at < categories.count; ++at)
            if (Control* shown = control("kbtn" + QString::number(at + 1))) {
                const QString category = categories_[categories.first + at];
                shown->setCaption((category == category_ ? "▶" : "") + category);
            }
        const bool pictures = switches.at("pshowpic").toBool(), prices = switches.at("pshowpri").toBool();
        const TilePage goods = goodsPage();
        for (int at = 0; at < goods.count; ++at)
            if (Control* shown = control("thobj" + QString::number(at + 1))) {
                const ItemTile& item = goods_[goods.first + at];
                const ItemTileFace face = faceOf(item, pictures, prices);
                // The name appears when the face asks for it, alone or under a picture, and a
                // price goes on a line of its own below.
                QString caption = face.name || face.nameUnderPicture ? wrapped(item.name, tileWidth) : QString();
                if (face.price)
                    caption += "\n" + item.price.toFixed(decimals.price);
                shown->setCaption(caption);
                if (auto* face_ = qobject_cast<QAbstractButton*>(shown->widget())) {
                    // The empty icon matters: the same button serves different goods as pages and
                    // categories change, and would otherwise keep the previous picture.
                    face_->setIcon(face.picture ? QIcon(item.picture) : QIcon());
                    face_->setIconSize(face.picture ? QSize(64, 48) : QSize(32, 32));
                }
            }
        refresh();
    }

    std::vector<QString> categories_;
    QString category_;
    // The page asked for, which may be out of range; read it through `categoryPage`, which clamps
    // it. The same holds for `goodsPage_` and `goodsPage`.
    int categoryPage_ = 1;
    std::vector<ItemTile> goods_;
    int goodsPage_ = 1;
    // The slip being made, replaced by a new one in `clearSlip`.
    Order order_;
    WorkTable lines_;
    // Index into `order_.lines`, not a line number or key; -1 when there is no current line.
    int current_ = -1;
    std::map<QString, QString> names_;
};

void registerSalesScreen(FormRegistry& forms) {
    // The names of the two windows must match those that `editLine` and `choosePackage` pass to
    // `ask`.
    forms.add<SalesScreen>("touchsale");
    putOnShopFrontServer(forms, "touchsale");
    forms.add<QuantityAndPriceWindow>("tsaleqty");
    forms.add<PackageWindow>("tsalepack");
}

} // namespace qnvex::salesdocs::touch
