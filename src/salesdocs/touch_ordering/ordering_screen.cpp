#include "salesdocs/touch_ordering/ordering_screen.h"

#include "core/lookup/lookup.h"
#include "core/session/refusal.h"
#include "core/settings/system.h"
#include "core/settings/touch_ordering.h"
#include "framework/controls/button.h"
#include "framework/grid/grid.h"
#include "salesdocs/front_desk/on_server.h"
#include "salesdocs/front_desk/order.h"
#include "salesdocs/front_desk/ordering_windows.h"
#include "salesdocs/front_desk/tile_panel.h"
#include "salesdocs/front_desk/till_sale.h"
#include "salesdocs/refusals.h"
#include "salesdocs/slip_rules/rules.h"
#include "salesdocs/touch_ordering/customer_screen.h"
#include "salesdocs/touch_ordering/ordering_tree.h"
#include "salesdocs/touch_ordering/pole_display.h"
#include "salesdocs/touch_ordering/screen_boxes.h"
#include "salesdocs/touch_tables/table_orders.h"
#include "schema/tables/ctm.h"
#include "schema/tables/opitem.h"
#include "schema/tables/outp.h"
#include "trade/amounts/totals.h"
#include "trade/saving/save.h"
#include "trade/settlement/settlement.h"
#include "trade/settlement/takings.h"

namespace qnvex::salesdocs::touch {
namespace {
constexpr auto dinersBox = numberColumn("inpeople", 3, 0);
constexpr auto tableBox = textColumn("tableno", 30);
constexpr auto handedBox = numberColumn("handed", 14, 4);
constexpr auto cardBox = numberColumn("card", 14, 4);
constexpr auto cardNumberBox = textColumn("cardno", 20);

/// The checkout window of a table's bill, over the caller's slip header: the cash handed over with its change, and
/// a card charged what is owed beyond the cash, or as much as is typed. Hands back the cash, the card's amount and its
/// number.
Prompt tableCheckout() {
    const auto owed = [](Entry& at) {
        return at.form.arguments.record ? trade::unpaidOf(*at.form.arguments.record) : Decimal();
    };
    const auto tendered = [](Entry& at) { return trade::Tendered{.cash = at.row[handedBox], .card = at.row[cardBox]}; };
    // What the card is charged beyond what is owed is refused at OK, and gives no change meanwhile.
    const auto change = [owed, tendered](Entry& at) {
        trade::Tendered given = tendered(at);
        given.card = std::min(given.card, std::max(owed(at), Decimal()));
        return trade::changeFor(owed(at), given);
    };
    const auto chargeCard = [owed](Entry& at) {
        if (!at.row[cardNumberBox].trimmed().isEmpty() && at.row[cardBox] == 0)
            at.row.set(cardBox, std::max(owed(at) - at.row[handedBox], Decimal()));
    };
    const auto take = [owed, tendered](Entry& at) {
        if (at.row[cardBox] != 0 && at.row[cardNumberBox].trimmed().isEmpty())
            throw Refusal("請輸入信用卡號");
        trade::refuseOvercharge(owed(at), tendered(at));
        WorkTable payment({handedBox, cardBox, cardNumberBox});
        // Only the end of a card number is kept, so that neither the slip nor its paper gives the card away.
        payment.append(at.row).set(cardNumberBox, cashier::lastFourDigits(at.row[cardNumberBox]));
        at.form.finish({.rows = payment});
    };
    const auto of = [](const Column<Decimal>& column) {
        return
            [column](Entry& at) { return at.form.arguments.record ? (*at.form.arguments.record)[column] : Decimal(); };
    };
    return {"結帳收款視窗",
            flow(1, {computed(numberColumn("due"), "應收", of(outp::tamount)).amount(),
                     computed(numberColumn("unpaid"), "未收", owed).amount(),
                     field(handedBox, "收現").amount().between(0, 999'999'999),
                     field(cardNumberBox, "信用卡號").onLeave(chargeCard),
                     field(cardBox, "刷卡金額").amount().between(0, 999'999'999),
                     computed(outp::retcash, "找零金額", change).amount()}),
            take};
}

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
        // The receipt printer on which a table's ticket prints, as the cashier's form names it; 2:398 chooses the port.
        switches["pcomport"] = 1;
        switches["pmachtype"] = 1;
        switches["pportname"] = "LPT1";
        const auto level = [this](Level level, const QString& stem, int count,
                                  std::function<void(const Tile&)> touched) {
            return pagedTiles(
                stem, count, [this, level] { return panelOf(tree_.shown(level)); },
                [this, level, touched](int at) {
                    const Page& page = tree_.shown(level);
                    if (at < int(page.tiles.size()))
                        touched(Tile(page.tiles[at]));
                    show();
                },
                [this, level](int by) {
                    by > 0 ? tree_.next(level) : tree_.back(level);
                    show();
                });
        };
        const Item left = stack(
            {framed("菜單", flow(menuCount + 2, level(Level::menus, "mbtn", menuCount,
                                                      [this](const Tile& t) { tree_.touchMenu(t); }))),
             framed("類別", flow(5, level(Level::categories, "kbtn", categoryCount,
                                          [this](const Tile& t) { tree_.touchCategory(t); }))),
             framed("餐點", flow(5, level(Level::goods, "gbtn", goodsCount, [this](const Tile& t) { order(t); })))});
        const auto lineAmount = [this](Entry& at) { return trade::lineAmount(at.row, decimals.amount); };
        const auto invoiceType = [this](Entry&) { return invoiceText(order_); };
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
                     button("列印", [this] { printOrder(); }).named("prnbtn").hotKey('P').shownIf(atTable),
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
        // Opened at a table, the table map has said so already.
        if (const QString notice = cashier::noWarehouseNotice(session); !tables_ && !notice.isEmpty())
            prompter.inform(notice);
        if (tables_) {
            set(dinersBox, tables_->diners());
            if (auto standing = tables_->standing()) {
                standing_ = std::move(*standing);
                order_.header = standing_.header;
                order_.lines = standing_.lines;
                set(customerBox, order_.header[outp::ctmno]);
                figures();
            } else if ((owing_ = tables_->owing())) {
                // A bill paid in part: the screen shows it, and 結帳 takes the rest.
                order_.header = owing_->header;
                order_.lines = owing_->lines;
                set(customerBox, order_.header[outp::ctmno]);
                figures();
            }
        }
        tree_.fill(Level::menus);
        if (!tree_.shown(Level::menus).tiles.empty())
            tree_.touchMenu(tree_.shown(Level::menus).tiles.front());
        else
            prompter.inform(QString(refusals::noMenus).arg("「觸控菜單建立」「菜單類別建立」「菜單餐點建立」"));
        show();
    }

private:
    static constexpr int menuCount = 6;
    static constexpr int categoryCount = 10;
    static constexpr int goodsCount = 20;

    void order(const Tile& goods) {
        refuseOwing();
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
            throw Refusal(refusals::quantityNotPositive);
        lineKeyed(key).set(opitem::tradeqty, typed);
        figures();
        refresh();
    }

    void switchInvoice() {
        touch::switchInvoice(order_);
        figures();
        refresh();
    }

    void figures() {
        totals_ = totalsOf(session, order_, isTriplicate(order_), order_.header[outp::tax]);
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
                    paintTile(tile, page.tiles[at].look);
                }
        }
        refresh();
    }

    void takeCustomer() {
        const QString customer = get(customerBox).trimmed();
        if (!customer.isEmpty() && customer != cashier::walkInCustomer &&
            !store.any(rowsWith({{ctm::ctmno, customer}})))
            throw Refusal(refusals::noSuchCustomerCode);
        order_.header.set(outp::ctmno, customer);
    }

    void clearOrder() {
        order_ = Order();
        // As at the till: its warehouse, machine and tax type, and its walk-in customer.
        cashier::startSale(session, order_.header);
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

    /// Nothing more is ordered on a bill that is paid in part, nor sent again.
    void refuseOwing() const {
        if (owing_)
            throw Refusal(QString("本桌帳單尚欠 %1 未收,請先結帳").arg(trade::unpaidOf(owing_->header).toString()));
    }

    /// What the guests hand over for the bill, as the checkout window takes it; none when it is cancelled.
    std::optional<trade::Tendered> tendered(Row& bill) {
        const auto answer = ask("tablepay", {.record = &bill});
        if (!answer || answer->rows.empty())
            return std::nullopt;
        const Row& payment = answer->rows[0];
        if (const QString card = payment[cardNumberBox]; !card.isEmpty())
            bill.set(outp::crdno, card);
        return trade::Tendered{.cash = payment[handedBox], .card = payment[cardBox]};
    }

    /// What stands at the table, with the order as the screen holds it.
    touch_tables::TableOrder tableOrder() {
        refuseOwing();
        settle();
        if (order_.lines.empty())
            throw Refusal(refusals::nothingOrdered);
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

    /// Keeps the order at the table as a send does, with its ticket printed for the kitchen, and goes back to the map.
    void printOrder() {
        const trade::invoices::CashierPrinter printer{.port = int(switches["pcomport"].toDecimal().toInt()),
                                                      .machineType = int(switches["pmachtype"].toDecimal().toInt()),
                                                      .portName = switches["pportname"].toText()};
        standing_ = tables_->print(tableOrder(), diners(), totals_.total, printer, clock());
        finish({.key = standing_.number});
    }

    void saveOrder() {
        if (tables_) {
            std::optional<trade::Document> saved;
            if (owing_) {
                trade::Document bill = *owing_;
                if (const auto paid = tendered(bill.header))
                    saved = tables_->pay(bill, diners(), *paid);
            } else {
                touch_tables::TableOrder order = tableOrder();
                Row bill = order.header;
                bill.set(outp::tamount, totals_.total).set(outp::moneypay, 0).set(outp::discount, 0);
                if (const auto paid = tendered(bill)) {
                    // As at the till, the sale is of the moment it is paid, and counts in that shift.
                    cashier::stampMoment(session, order.header, clock());
                    order.header.set(outp::crdno, bill[outp::crdno]);
                    saved = tables_->settle(order, diners(), *paid);
                }
            }
            if (!saved)
                return;
            askAfterStoring("output", {.key = saved->header[outp::tradeno]});
            finish({.key = saved->header[outp::tradeno]});
            return;
        }
        settle();
        if (order_.lines.empty())
            throw Refusal(refusals::nothingOrdered);
        takeCustomer();
        const QString number = saveSalesSlip(session, order_, refusals::nothingOrdered);
        clearOrder();
        show();
        askAfterStoring("output", {.key = number});
    }

    Catalogue catalogue_;
    OrderingTree tree_;
    WorkTable lines_;
    OrderTotals totals_;
    int currentLine_ = 0;
    std::optional<touch_tables::TableOrders> tables_;
    touch_tables::TableOrder standing_;    // which order stands at the table: none until it is first kept
    std::optional<trade::Document> owing_; // the table's bill paid in part, which takes no more orders
};

void registerOrderingScreen(FormRegistry& forms) {
    forms.add<OrderingScreen>("output4");
    forms.add("tablepay", tableCheckout);
    // The lite map keeps its tables here, so the screen that takes their orders stays here too.
    putOnShopFrontServer(forms, "output4",
                         [](const Session&, const Arguments& given) { return !given.option("lite").toBool(); });
    registerOrderingWindows(forms);
}

} // namespace qnvex::salesdocs::touch
