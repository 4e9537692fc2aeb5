/*
 * Turns a touch on an item tile into lines of the order, then refreshes its figures and displays.
 * Touch does the work on a draft copy of the order: it finds the goods, prices them, adds or
 * raises a line and totals the result, and the draft replaces the order only when every step has
 * succeeded. A Variant holds what differs between local and server tables, and the public
 * functions at the end choose it. Each Touch object serves one call, because its totals add up
 * from zero.
 */
#include "salesdocs/touch_ordering/item_tile.h"

#include "salesdocs/refusals.h"
#include "trade/lines/line_defaults.h"
#include "trade/prices/price_options.h"
#include "trade/prices/shop_front.h"

#include "core/session/refusal.h"
#include "core/settings/cost.h"
#include "core/settings/front_desk.h"
#include "core/settings/operation.h"
#include "core/settings/prices.h"
#include "core/settings/printing.h"
#include "core/settings/system.h"
#include "core/settings/touch_ordering.h"
#include "platform/dbf/reader.h"
#include "platform/dbf/writer.h"
#include "platform/values/big5.h"
#include "salesdocs/touch_ordering/pole_display.h"
#include "schema/tables/bitem.h"
#include "schema/tables/bom.h"
#include "schema/tables/goods.h"
#include "schema/tables/opitem.h"
#include "schema/tables/outp.h"
#include "trade/amounts/totals.h"
#include "trade/customer_screen/customer_screen.h"

#include <QFile>

namespace qnvex::salesdocs::touch {
namespace {

constexpr int standardCost = 0; // 1:328
constexpr int codeWidth = 20;

/// Where the two tiles differ.
struct Variant {
    // Beyond the choice of tables, this decides whether a touch always takes its own line, and
    // whether the total comes from gamount or from price and quantity.
    bool onServer = false;
    trade::PriceRule priceRule = trade::PriceRule::plainListPrice;
    const trade::PriceOptions* pricing = &trade::pricing::cashier;
    bool taxByGoods = false;
    bool opensQuantityAndPrice = false;
    // Empty means that nothing is sent to the pole display.
    std::optional<PoleLayout> pole;
};

// Reads one of a numbered run of columns: "maxqty" and 3 give the column "maxqty3".
Decimal seriesValue(const Row& row, const char* stem, int number) {
    return row.value(QString("%1%2").arg(stem).arg(number)).toDecimal();
}

/// The goods whose number or, failing that, whose barcode is `code`.

/// The slip's amount: the server's hosts keep each line's in `gamount`.
Decimal amountOf(const Variant& variant, const std::vector<Row>& lines, int decimals) {
    if (!variant.onServer)
        return trade::amountOf(lines, decimals, opitem::saleprice, trade::Counted::every);
    Decimal amount;
    // Each stored amount is rounded before it is added, so the total agrees with the lines as
    // rounded.
    for (const Row& line : lines)
        amount += line[opitem::gamount].rounded(decimals);
    return amount;
}

// Keeps references to the order, the touch and both sessions, so they must outlive it. The steps
// change draft_ and collect messages_; order_ stays as it was until they are done, which makes it
// the copy to fall back on.
class Touch {
public:
    /// `tables` is the session whose tables the touch reads: the local ones, or those on the server.
    Touch(Session& session, Session& tables, Order& order, const ItemTouch& touch, OrderingWindows* windows,
          const DateTime& now, const Variant& variant)
        : session_(session), settings_(session.settings), tables_(tables), store_(tables.store), order_(order),
          draft_(order), touch_(touch), windows_(windows), now_(now), variant_(variant), decimals_(session.decimals()) {
    }

    TouchedItem run() {
        const QString code = touch_.code.trimmed();
        // A tile without a code does nothing: the result stays untouched, and neither the order
        // nor the displays change.
        if (code.isEmpty())
            return {};
        reading([&] { sell(code); });
        // Every read has succeeded: the touch becomes the order, and only now do the displays follow.
        order_ = std::move(draft_);
        // Messages are gathered while selling and told only here, so a touch that fails halfway
        // shows its refusal without them.
        for (const QString& message : messages_)
            session_.prompter.inform(message);
        result_.touched = true;
        showOnScreens();
        return result_;
    }

    /// The figures again, with `line` as the current line, after the host changed the order between touches.
    TouchedItem retotal(int line) {
        reading([&] { finish(line); });
        order_ = std::move(draft_);
        result_.touched = true;
        // finish() sets this from the variant, but a mere retotal must not open the window.
        result_.opensQuantityAndPrice = false;
        return result_;
    }

private:
    /// A failed read of the server's tables refuses with the message of its step.
    void reading(const std::function<void()>& steps) {
        try {
            steps();
        } catch (const StoreError&) {
            // Local failures go on unchanged to the caller. In both cases the exception passes the
            // assignment of the draft, so the order keeps its old lines.
            if (!variant_.onServer)
                throw;
            // taxing_ tells how far finish() had come: once the tax step has begun, the message is
            // the one that asks to enter the system again.
            throw Refusal(taxing_ ? "通道無法建立，請重新進入系統。" : refusals::noChannel, BoxKind::information);
        }
    }

    void sell(const QString& code) {
        // Cut to 20 Big5 bytes for the two checks by number; readScannedCode below gets the uncut
        // code, since a composite code carries more than the goods number.
        const QString key = big5::left(code, codeWidth);
        if (!variant_.onServer)
            result_.flagged = store_.firstOrBlank(from(goods::table).where(goods::goodno == key))[goods::pgmark] == 1;
        trade::refuseWithdrawn(session_, store_, key, now_.date());

        // The server's twin reads no composite codes.
        const trade::ScannedCode scanned = trade::readScannedCode(settings_, store_, code, !variant_.onServer);
        const std::optional<Row> goods = scanned.goodno.isEmpty()
                                             ? std::nullopt
                                             : store_.first(from(goods::table).where(goods::goodno == scanned.goodno));
        const QString remark = scanned.remark;
        const std::optional<Decimal> codedPrice = scanned.price;
        // An unknown code is no refusal: the clerk is told to retype, the order is totalled
        // unchanged, and the touch still counts as done.
        if (!goods) {
            messages_ << refusals::noSuchGoodsRetype;
            finish(-1);
            return;
        }
        goods_ = *goods;
        name_ = goods_[goods::goodname];
        if (!variant_.onServer) {
            const QString picture = goods_[goods::photopath].trimmed();
            // A picture that is not named, or whose file is gone, gives way to the stock image.
            result_.picture =
                !picture.isEmpty() && QFile::exists(session_.pathOf(picture)) ? picture : QString("emplogo.bmp");
        }
        const Decimal price = priceOf(codedPrice);
        if (!variant_.onServer) {
            finish(addOrRaise(price, remark));
            return;
        }
        // The server's hosts always take a line of their own, with its components.
        const int line = appendGoods(price, {});
        // Components go in behind the goods line, so its index still holds for finish().
        appendComponents(goods_[goods::goodno]);
        finish(line);
    }

    // Serves the goods and their components alike: 0 in the setting takes scost, and any other
    // value takes cost.
    Decimal unitCost(const Row& goods) const {
        return settings_[setting::unitCostRule] == standardCost ? goods[goods::scost] : goods[goods::cost];
    }

    /// The touch writes the rule's price alone, as the price and the standard price.
    Decimal priceOf(const std::optional<Decimal>& coded) const {
        const trade::PriceQuestion question{.customer = touch_.customer.trimmed(),
                                            .goods = goods_[goods::goodno],
                                            .scannedPrice = coded,
                                            .today = now_.date()};
        return *trade::priceOf(tables_, question, variant_.priceRule, *variant_.pricing).price;
    }

    /// The goods' line: a line of its own, or one more on the line that already holds the goods (9:393).
    int addOrRaise(const Decimal& price, const QString& remark) {
        const QString goodno = goods_[goods::goodno];
        int line = -1;
        // The first match wins. Lines marked "附" are passed over, so goods that came in as a
        // component of something else are not raised as if sold by themselves.
        if (settings_[setting::touchAddsToSameLine])
            for (int i = 0; i < int(draft_.lines.size()); ++i)
                if (draft_.lines[i][opitem::goodno].trimmed() == goodno.trimmed() &&
                    draft_.lines[i][opitem::okind].trimmed() != "附") {
                    line = i;
                    break;
                }
        bool appended = false;
        if (line >= 0) {
            Row& raised = draft_.lines[line];
            raised.set(opitem::tradeqty, raised[opitem::tradeqty] + 1);
            const Decimal quantity = raised[opitem::tradeqty];
            // Worked out afresh from the quantity per unit in gnote15, not by adding to the old
            // figure, so rounding does not pile up. With 0.5 per unit and the goods raised to 3,
            // the component gets 1.5, given at least one decimal.
            for (Row& component : draft_.lines)
                if (component[opitem::okind].trimmed() == "附" &&
                    component[opitem::prodno].trimmed() == goodno.trimmed())
                    component.set(opitem::tradeqty, (Decimal::leading(component[opitem::gnote15].trimmed()) * quantity)
                                                        .rounded(decimals_.quantity));
        } else {
            line = appendGoods(price, remark);
            appended = true;
        }
        if (settings_[setting::touchWarnsBelowSafetyStock]) {
            // Compares with the whole quantity of this line, not just the piece added. With 10 in
            // stock, 3 on the line and a safety stock of 8, the 7 left give a warning; the sale
            // goes on.
            const Decimal left = goods_[goods::quantity] - draft_.lines[line][opitem::tradeqty];
            if (left < goods_[goods::safeqty])
                messages_ << "注意!銷售後庫存量: " + left.toFixed(decimals_.quantity).trimmed() + " 將小於安全庫存";
        }
        // What this touch priced: the rule's price, or the quantity break's; the promotions start from it.
        Decimal base = price;
        // Runs after the quantity is raised, since the added piece may reach the next break.
        if (settings_[setting::touchPricesByQuantityBreaks])
            base = priceByBreaks(draft_.lines[line]);
        // Only for a new line; a raised one has its components already, rescaled above.
        if (appended && settings_[setting::touchAddsComponents])
            appendComponents(goodno);
        // The line is looked up by index again, because appending components can move the rows and
        // leave an older reference dangling.
        const bool stopped = applyTimedPromotion(draft_.lines[line], base);
        if (!stopped)
            offerAddOn(goodno);
        if (!stopped)
            return line;
        // Goods sold only on other days: this touch is undone, its line or its one more and its components alike;
        // the line ids it took stay taken.
        messages_ << refusals::promotedOnOtherDays;
        // The lines come back from order_, which this touch has not changed yet, while the header
        // of the draft is carried over. The -1 tells finish() that no goods line came of it.
        const Row header = draft_.header;
        draft_ = order_;
        draft_.header = header;
        return -1;
    }

    // Both prices start equal; breaks and promotions may change them later. Returns the index of
    // the new line rather than a reference, which the next append could invalidate.
    int appendGoods(const Decimal& price, const QString& remark) {
        const int lineNumber = highestLineNumber() + 1;
        Row line(opitem::table);
        line.set(opitem::line_no, lineNumber)
            .set(opitem::goodno, goods_[goods::goodno])
            .set(opitem::tradeqty, 1)
            .set(opitem::saleprice, price)
            .set(opitem::saleprice2, price)
            .set(opitem::pkno, draft_.takeLineKey())
            .set(opitem::rem, remark)
            .set(opitem::cost, unitCost(goods_))
            .set(opitem::stax, goods_[goods::stax]);
        // amountOf() sums gamount for the server variant, so the line has to bring its amount
        // along.
        if (variant_.onServer)
            line.set(opitem::gamount, trade::lineAmount(line, decimals_.amount));
        draft_.lines.push_back(std::move(line));
        return int(draft_.lines.size()) - 1;
    }

    int highestLineNumber() const {
        Decimal highest;
        for (const Row& line : order_.lines)
            highest = std::max(highest, line[opitem::line_no]);
        return highest.toInt();
    }

    void appendComponents(const QString& goodno) {
        // The goods must be marked as composed and also have a record in bom; if either is
        // lacking, no component is added.
        if (goods_[goods::cobmk] != 1 || !store_.any(from(bom::table).where(bom::prodno == goodno)))
            return;
        for (const Row& item :
             store_.fetch(from(bitem::table).where(bitem::prodno == goodno).orderBy({bitem::line_no}))) {
            const Row component = store_.firstOrBlank(from(goods::table).where(goods::goodno == item[bitem::goodno]));
            // One key serves as both line number and pkno of the component.
            const int key = draft_.takeLineKey();
            Row line(opitem::table);
            line.set(opitem::line_no, key)
                .set(opitem::goodno, item[bitem::goodno])
                .set(opitem::tradeqty, item[bitem::bomqty])
                .set(opitem::saleprice, 0)
                .set(opitem::pkno, key)
                .set(opitem::cost, unitCost(component))
                .set(opitem::okind, "附");
            // These two fields are what addOrRaise goes by later: prodno finds the components of a
            // raised line, and gnote15 gives their quantity per unit.
            if (!variant_.onServer)
                line.set(opitem::prodno, goodno)
                    .set(opitem::gnote15, big5::padLeft(item[bitem::bomqty].toFixed(decimals_.quantity), 13));
            draft_.lines.push_back(std::move(line));
        }
    }

    /// The first break whose bound the quantity does not pass, else the highest bound that it passes; the list price
    /// without breaks.
    Decimal priceByBreaks(Row& line) const {
        // With bounds 10 and 50 at prices 100 and 90, a quantity of 5 costs 100 and 20 costs 90.
        // 60 passes both bounds, so the first loop finds nothing and the second, coming from the
        // top, takes 90. A bound of zero is an unused step and is skipped.
        const Decimal quantity = line[opitem::tradeqty];
        Decimal price = goods_[goods::listprice];
        bool matched = false;
        for (int k = 1; k <= 10 && !matched; ++k) {
            const Decimal bound = seriesValue(goods_, "maxqty", k);
            if (!bound.isZero() && quantity <= bound) {
                price = seriesValue(goods_, "mprice", k);
                matched = true;
            }
        }
        for (int k = 10; k >= 1 && !matched; --k) {
            const Decimal bound = seriesValue(goods_, "maxqty", k);
            if (!bound.isZero() && quantity > bound) {
                price = seriesValue(goods_, "mprice", k);
                matched = true;
            }
        }
        // Overwrites the price that the rule gave, even when no break matched and the list price
        // stands in.
        line.set(opitem::saleprice, price).set(opitem::saleprice2, price).set(opitem::discrate, 100);
        return price;
    }

    /// Reprices the line from the price of this touch, never from what an earlier touch made of it. True when the
    /// goods sells only on other days.
    bool applyTimedPromotion(Row& line, const Decimal& base) {
        const trade::TimedPromotion promotion =
            trade::timedPromotionOf(session_, store_, goods_[goods::goodno], base, now_);
        // Written even when the promotion refuses the day, which does no harm as the caller then
        // throws the draft's lines away.
        promotion.writeTo(line);
        return promotion.refused;
    }

    void offerAddOn(const QString& goodno) {
        // Null for server touches and for retotals, which offer no add-ons.
        if (windows_ == nullptr)
            return;
        sellAddOnOn(session_, store_, draft_.lines, goodno, name_, *windows_, now_, [this]() -> Row& {
            Row line(opitem::table);
            // back() needs a line to exist, and the goods just sold provide one. The reference
            // handed out holds only until the next line is appended.
            line.set(opitem::line_no, draft_.lines.back()[opitem::line_no] + 1).set(opitem::pkno, draft_.takeLineKey());
            return draft_.lines.emplace_back(std::move(line));
        });
    }

    /// The figures of the whole slip, its tax base, and the current line.
    void finish(int goodsLine) {
        // A negative index says that the touch left no goods line of its own. It is kept apart
        // from result_.line, which then falls back to the last line.
        goodsLine_ = goodsLine;
        OrderTotals& totals = result_.totals;
        totals.lines = int(draft_.lines.size());
        // Adds to result_, so a second call on the same object would count the quantities twice.
        // Component lines count too.
        for (const Row& line : draft_.lines)
            totals.quantity += line[opitem::tradeqty];
        totals.quantity = totals.quantity.rounded(decimals_.quantity);
        totals.amount = amountOf(variant_, draft_.lines, decimals_.amount);
        // Set before the levy reads the tables, so that a failure there gets the message of this
        // step.
        taxing_ = true;
        Decimal base = totals.amount, zeroRated;
        if (variant_.taxByGoods) {
            // The levy weighs each line at its price, on the server's tables too; the lines keep their own `stax`.
            std::vector<Row> weighed = draft_.lines;
            const trade::Levy levy = trade::levyOf(store_, weighed, decimals_.amount);
            base = levy.taxable;
            zeroRated = levy.zeroRated;
        }
        // The header takes the base in either case, also when the tax itself was typed.
        draft_.header.set(outp::taxamount, base).set(outp::taxamount0, zeroRated);
        totals.tax = touch_.typedTax;
        // A triplicate slip works its tax out and ignores the typed one. By goods, a base of 1000
        // with 200 of it zero-rated is taxed on 800; otherwise the whole amount is taxed.
        if (touch_.triplicate)
            totals.tax = trade::taxAt(variant_.taxByGoods ? base - zeroRated : totals.amount, decimals_.amount);
        totals.total = totals.amount + totals.tax;
        // Falls back to the last line, and to -1 for an order without lines, which then shows no
        // name.
        result_.line = goodsLine >= 0 ? goodsLine : int(draft_.lines.size()) - 1;
        if (result_.line >= 0) {
            const QString goodno = draft_.lines[result_.line][opitem::goodno];
            // The name in hand is used when the line holds the touched goods; after a retotal or
            // an unknown code the line's goods have to be looked up.
            lineName_ = goodno == goods_[goods::goodno]
                            ? name_
                            : store_.firstOrBlank(from(goods::table).where(goods::goodno == goodno))[goods::goodname];
            // Twelve Big5 bytes, which is room for six Chinese characters.
            result_.shownName = big5::left(lineName_.trimmed(), 12);
        }
        result_.opensQuantityAndPrice = variant_.opensQuantityAndPrice;
    }

    // Reads order_, not draft_, because run() has moved the draft away by now. The pole shows
    // result_.line, so after an unknown code it repeats the last line.
    void showOnScreens() {
        if (!variant_.onServer && settings_[setting::customerScreen])
            showOnCustomerScreen();
        if (variant_.pole && result_.line >= 0 && settings_[setting::customerDisplayPort] >= 1) {
            PoleFigures shown = poleFiguresOf(order_.lines[result_.line], result_.totals.total, decimals_.amount);
            shown.name = lineName_;
            showOnPole(session_, settings_[setting::customerDisplayPort],
                       poleDisplayBytes(*variant_.pole, shown, decimals_));
        }
    }

    /// The second screen's state and, where it lists them, the line of the goods.
    void showOnCustomerScreen() {
        using namespace trade::customer_screen;
        // Null after an unknown code or an undone touch: no entry is listed then, and the figures
        // stay blank while the total is still written.
        const Row* line = goodsLine_ >= 0 ? &order_.lines[goodsLine_] : nullptr;
        if (line != nullptr && settings_[setting::touchCustomerScreenLines]) {
            const QString path = linesPath(session_.folder);
            WorkTable lines = QFile::exists(path) ? dbf::read(path, lineColumns()) : WorkTable(lineColumns());
            // One entry per touch, also when it raised an existing line, so the list can hold the
            // same pkno more than once.
            Row& shown = lines.append();
            shown.setValue("goodname2", name_.trimmed())
                .setValue("okind", (*line)[opitem::okind])
                .setValue("gnote2", (*line)[opitem::gnote2])
                .setValue("rem", (*line)[opitem::rem])
                .setValue("tradeqty", (*line)[opitem::tradeqty])
                .setValue("saleprice", (*line)[opitem::saleprice])
                .setValue("prtmark", (*line)[opitem::prtmark])
                .setValue("pkno", (*line)[opitem::pkno]);
            dbf::write(path, lines);
        }
        const QString path = statePath(session_.folder);
        WorkTable state = QFile::exists(path) ? dbf::read(path, stateColumns()) : WorkTable(stateColumns());
        // Guarantees the first row, which is the one written below.
        if (state.empty())
            state.append();
        QString figures;
        if (line != nullptr) {
            figures = (*line)[opitem::tradeqty].toFixed(decimals_.quantity) + " X " +
                      (*line)[opitem::saleprice].toFixed(decimals_.price) + "=" +
                      trade::lineAmount(*line, decimals_.amount).toFixed(decimals_.amount);
        }
        state[0]
            .setValue("scr_line1", name_.trimmed())
            .setValue("scr_line2", figures)
            .setValue("scr_line3", QString())
            .setValue("itemcount", result_.totals.lines)
            .setValue("tamount", result_.totals.total.rounded(decimals_.amount))
            .setValue("cashpay", 0)
            .setValue("retcash", 0);
        dbf::write(path, state);
    }

    Session& session_;
    const Settings& settings_;
    Session& tables_;
    Store& store_;
    Order& order_;
    // Copied from order_ at construction; the selling steps write here alone.
    Order draft_;
    const ItemTouch& touch_;
    OrderingWindows* windows_;
    DateTime now_;
    Variant variant_;
    Decimals decimals_;

    Row goods_{goods::table};
    // The name of the touched goods, and that of the line shown, which differ when the shown line
    // holds other goods.
    QString name_, lineName_;
    int goodsLine_ = -1;
    bool taxing_ = false;
    QStringList messages_;
    TouchedItem result_;
};

} // namespace

// A blank code gives an empty face. With pictures on, the name moves under the picture even if the
// file is missing, and a zero price hides the figure but keeps its background.
ItemTileFace faceOf(const ItemTile& tile, bool showPictures, bool showPrices) {
    if (tile.code.trimmed().isEmpty())
        return {};
    const QString picture = tile.picture.trimmed();
    return {.picture = showPictures && !picture.isEmpty() && QFile::exists(picture),
            .name = !showPictures,
            .priceBackground = showPrices,
            .price = showPrices && !tile.price.isZero(),
            .nameUnderPicture = showPictures};
}

namespace {

// Leaves onServer and pricing at their defaults, which are the local ones.
Variant localVariant(const Settings& settings) {
    return {.priceRule = trade::cashierPriceRule(settings),
            .taxByGoods = settings[setting::taxByGoods],
            .opensQuantityAndPrice = settings[setting::touchOpensQuantityAndPrice],
            .pole = itemTilePoleLayout(settings, false)};
}

// The price rule, the tax by goods and the opening of the window have settings of their own here,
// so changing the local ones does not alter server touches.
Variant serverVariant(const Settings& settings) {
    Variant variant{.onServer = true,
                    .priceRule = trade::cashierPriceRule(settings[setting::serverTouchPriceRule]),
                    .pricing = &trade::pricing::serverItemTile,
                    .taxByGoods = settings[setting::serverTouchTaxByGoods],
                    .opensQuantityAndPrice = settings[setting::serverTouchOpensQuantityAndPrice]};
    if (settings[setting::serverTouchPoleDisplay])
        variant.pole = itemTilePoleLayout(settings, true);
    return variant;
}

// Runs before a Touch exists, so reading() cannot catch a failed connection; it is turned into the
// same kind of refusal here.
Session& serverTables(Session& session) {
    try {
        return session.onServer();
    } catch (const StoreError&) {
        throw Refusal(refusals::noChannel, BoxKind::information);
    }
}

} // namespace

TouchedItem touchItem(Session& session, Order& order, const ItemTouch& touch, OrderingWindows& windows,
                      const DateTime& now) {
    // Both sessions are the same one, so the goods come from the local tables.
    return Touch(session, session, order, touch, &windows, now, localVariant(session.settings)).run();
}

TouchedItem touchItemOnServer(Session& session, Order& order, const ItemTouch& touch, const DateTime& now) {
    return Touch(session, serverTables(session), order, touch, nullptr, now, serverVariant(session.settings)).run();
}

// Passes no windows and an empty time, since retotal() only runs finish(), which uses neither. The
// displays are not refreshed.
TouchedItem retotalItems(Session& session, Order& order, const ItemTouch& touch, int line, bool onServer) {
    if (onServer)
        return Touch(session, serverTables(session), order, touch, nullptr, {}, serverVariant(session.settings))
            .retotal(line);
    return Touch(session, session, order, touch, nullptr, {}, localVariant(session.settings)).retotal(line);
}

} // namespace qnvex::salesdocs::touch
