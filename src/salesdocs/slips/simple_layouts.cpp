// The two plainer layouts of the sales slip, which setting 1:282 chooses: "output1" counts each line in packages,
// "output2" prices it as a rate of its list price and takes goods by barcode. Both keep the full layout's slips.

#include "core/settings/cost.h"
#include "core/settings/operation.h"
#include "core/settings/prices.h"
#include "core/settings/printing.h"
#include "core/settings/system.h"
#include "masterdata/references.h"
#include "salesdocs/refusals.h"
#include "salesdocs/slips/slip_form.h"
#include "schema/tables/ctm.h"
#include "schema/tables/goods.h"
#include "schema/tables/opitem.h"
#include "schema/tables/outp.h"
#include "schema/tables/sender.h"
#include "schema/tables/sig.h"
#include "trade/amounts/cost.h"
#include "trade/form/barcode_entry.h"
#include "trade/form/fills.h"
#include "trade/form/header_fields.h"
#include "trade/form/line_cells.h"
#include "trade/lines/line_defaults.h"

namespace qnvex::salesdocs {
namespace {

/// What the lines call a package, where the firm has not named it.
constexpr char usualPackageName[] = "包裝數";

Field ofCustomer(const ColumnDef& column, const QString& caption) {
    return lookedUp(column, caption, outp::ctmno).width(12);
}

} // namespace

Item SlipForm::simpleLayout() {
    const bool inPackages = layout_ == SlipLayout::inPackages;
    return stack({
        simpleHeader(),
        simpleTools(),
        simpleLines(),
        beside({gap(), trade::TotalsBlock{.subtotalCaption = inPackages ? "稅前合計" : "金額小計",
                                          .taxCaption = "加  值  稅",
                                          .rateDialog = "getotax",
                                          .totalCaption = "銷貨總計"}}),
    });
}

Item SlipForm::simpleHeader() {
    const auto priceAtSlipRate = [this] {
        for (Row& line : items)
            if (trade::hasGoods(line) && line[opitem::saleprice] == 0)
                trade::priceOf(session, questionFor(line), trade::PriceRule::slipRate, trade::pricing::simpleSlipRate)
                    .writeTo(line);
        lineGrid().goTo(0, opitem::goodno.name.toString());
    };
    const bool bySlipRate = trade::salesPriceRule(settings) == trade::PriceRule::slipRate;
    return rows({
        {trade::numberField(*this, "銷貨單號", "seekoutp"),
         trade::dateField(*this, "銷貨日期", refusals::saleDateMissing), field(outp::recpno, "發票號碼").skipped(),
         trade::taxTypeField(*this, "稅        別")},
        {simpleCustomerField(), lookedUp(ctm::ctmname, "客戶名稱", outp::ctmno).width(30),
         beside({ofCustomer(ctm::attention, "聯  絡  人")}), check(outp::stmark, "不計存貨").skipped()},
        {addressField(),
         beside({ofCustomer(ctm::tel1, "電        話"), ofCustomer(ctm::tel2, ""), ofCustomer(ctm::mobtel, "")}),
         field(outp::monthsec, "帳款月份").skipped()},
        {field(outp::remark, "備        註").width(34).phrases().skipped(),
         field(outp::sendtype, "送貨方式").width(24).phrases().skipped(),
         key(outp::sender, "送貨人員", {sender::sender, "seeksender"}).acceptsUnknown().skipped()},
        {combo(outp::salesno, "業務人員", refer::salespeople).width(6).skipped(),
         trade::warehouseField(*this, "出貨庫別"), trade::documentKindField(*this),
         combo(outp::signo, "單　　尾", listOf(sig::signo))
             .skipped()
             .shownIf(settings[setting::footerChosenPerDocument])},
        {beside({field(outp::discrate, "折　　數")
                     .named("sliprate")
                     .width(6)
                     .skipped()
                     .shownIf(bySlipRate)
                     .onLeave(priceAtSlipRate),
                 bySlipRate ? label("％") : gap()}),
         trade::currencyFields(*this), invoiceField()},
    });
}

/// The customer's name, address, telephones, salesperson, accounts month and, by setting 1:279, tax type.
Item SlipForm::simpleCustomerField() {
    const auto takeCustomer = [this] {
        const Row record = customer();
        if (record[ctm::ctmno].isEmpty())
            return;
        takeAddressAndMonth(record);
        set(outp::salesno, record[ctm::salesno]);
        takeTaxType(record[ctm::taxmark], false);
    };
    const auto query = [this] {
        if (const auto chosen = ask("ctmsfmt"); chosen && !chosen->key.isEmpty() && isEditing())
            set(outp::ctmno, chosen->key);
        moveTo(outp::ctmno);
    };
    return beside({key(outp::ctmno, "客戶代號", refer::customer).onLeave(takeCustomer),
                   button(Icon::more, "按此鈕可查詢客戶資料", query).named("ctmsfmt").whileEditing()});
}

Item SlipForm::simpleTools() {
    Items all{
        button("帶訂單", [this] { copyDocument(); })
            .named("salcref")
            .hotKey('F')
            .icon(Icon::list)
            .tip("可選擇單一訂單代入")
            .whileEditing(),
        button("整批訂單", [this] { copyOpenOrderLines(); }).named("salcadd").hotKey('O').whileEditing(),
        trade::batchFillButton(*this, "opgoodadd",
                               {.complete = [this](Row& line) { completeBroughtLine(line); }, .spareLines = true})
            .tip("整批代入資料做代入"),
        trade::removeTaxButton(*this, "...").tip("將單價含稅轉未稅").shownIf(settings[setting::taxIsTyped]),
    };
    if (layout_ == SlipLayout::atListPrice)
        all.push_back(trade::BarcodeEntry{.startCaption = "條碼",
                                          .quantityCaption = "銷貨數量",
                                          .partner = outp::ctmno,
                                          .withoutPartner = refusals::customerCodeFirst,
                                          .scan = [this](const QString& code) {
                                              const int index = scan(code);
                                              priceAtListRate(items[index]);
                                              return index;
                                          }});
    return beside(all);
}

Item SlipForm::simpleLines() {
    const auto fillOnLeaving = [this](Entry& at) { fillSimpleLine(at.row, false); };
    Field name = lookedUp(goods::goodname, "貨品名稱", opitem::goodno);
    std::vector<Field> columns{
        // F5 goes from a line's number to the accounts month.
        lineNumber(opitem::line_no)
            .onEnter([this](Entry& at) {
                setFocusKey(Qt::Key_F5, "monthsec");
                giveLineId(at.row);
            })
            .onLeave([this] { setFocusKey(Qt::Key_F5, "fgetkey1"); }),
        orderCell(),
        trade::plainGoodsCell(*this, "貨品代號").onLeave(fillOnLeaving),
        layout_ == SlipLayout::inPackages ? std::move(name).wide() : std::move(name).width(22),
    };
    std::ranges::move(layout_ == SlipLayout::inPackages ? packageCells() : listPriceCells(),
                      std::back_inserter(columns));
    columns.push_back(field(opitem::cost, "單位成本")
                          .price()
                          .readOnly()
                          .shownIf(settings[setting::salesShowsUnitCost] && session.seesCosts()));
    // An inserted or copied line of the list-price layout has its id at once.
    return trade::lineGridOf(*this, {.columns = columns, .copyFollowsLastNumber = true, .onNewLine = [this](Entry& at) {
                                         giveLineId(at.row);
                                     }});
}

Field SlipForm::simpleQuantityCell() {
    return field(opitem::tradeqty, "銷貨數量")
        .quantity()
        .onEnter([this](Entry& at) { fillSimpleLine(at.row, true); })
        .onLeave([this](Entry& at) {
            warnBelowSafety(at.row);
            if (layout_ == SlipLayout::atListPrice)
                priceSimpleLine(at.row);
            subtotal();
        })
        .onRightClick([this](Entry& at) { calculateQuantity(at.row); });
}

/// Packages times what each holds, a unit price that the rule fills where it is empty, and a remark.
std::vector<Field> SlipForm::packageCells() {
    const auto countUnits = [](Entry& at) {
        if (at.row[opitem::tradeqty] == 0)
            at.row.set(opitem::tradeqty, at.row[opitem::pqty1] * at.row[opitem::pquan1]);
    };
    const auto pickRecent = [this](Entry& at) {
        const auto chosen = ask("lookprice", {.rows = recentSales(store, get(outp::ctmno), at.row[opitem::goodno])});
        if (isEditing() && chosen && !chosen->rows.empty())
            at.row.copyFrom(chosen->rows[0], {opitem::saleprice});
    };
    const auto discount = [this](Entry& at) {
        const Decimal standard = at.row[opitem::saleprice2];
        editLineIn("getprice", at.row);
        at.row.set(opitem::saleprice2, standard);
    };
    const QString packages = settings[setting::salesPackageName];
    return {
        field(opitem::pqty1, packages.isEmpty() ? usualPackageName : packages)
            .quantity()
            .width(8)
            .tip("按滑鼠右鍵可計算數量")
            .onLeave(countUnits),
        field(opitem::punit1, "@").width(4),
        simpleQuantityCell(),
        lookedUp(goods::unit, "單位", opitem::goodno).named("unit"),
        field(opitem::saleprice, "單     價")
            .price()
            .shownIf(seesPrices())
            .tip("按滑鼠右鍵可輸入此貨品折數;按划鼠左鍵二下可瀏覽最近售價")
            .onEnter([this](Entry& at) { priceSimpleLine(at.row); })
            .onLeave([this] { subtotal(); })
            .onDoubleClick(pickRecent)
            .onRightClick(discount),
        field(opitem::rem, "備     註").width(16).onEnter([this](Entry& at) { warnBelowStandardCost(at.row); }),
    };
}

/// The unit price is the list price at the line's rate, worked out as either is typed.
std::vector<Field> SlipForm::listPriceCells() {
    const auto derive = [this](Entry& at) {
        at.row.set(opitem::saleprice, trade::discountedPrice(at.row, 4));
        subtotal();
    };
    return {
        field(opitem::unit, "單位").readOnly(),
        simpleQuantityCell(),
        field(opitem::saleprice2, "標準售價").price().shownIf(seesPrices()).onLeave(derive),
        // The rate as it is stored, where the full layout rounds it to the discount decimals.
        field(opitem::discrate, "折數%").width(7).onLeave(derive),
        field(opitem::saleprice, "單價").price().readOnly().shownIf(seesPrices()),
        trade::amountCell(*this, "總價").onEnter([this](Entry& at) { warnBelowStandardCost(at.row); }),
        field(opitem::rem, "備註").width(16),
    };
}

/// The list-price layout gives a line its id as soon as it is inserted or copied, or the cursor reaches it; the save
/// gives any line without one.
void SlipForm::giveLineId(Row& line) {
    if (layout_ != SlipLayout::atListPrice || !isEditing() || line[opitem::pkno] != 0)
        return;
    set(outp::imaxno, get(outp::imaxno) + 1);
    line.set(opitem::pkno, get(outp::imaxno));
}

const trade::PriceOptions& SlipForm::simplePricing() const {
    return layout_ == SlipLayout::inPackages ? trade::pricing::packageLayout : trade::pricing::listPriceLayout;
}

/// Cost, list price, units and package contents from the goods, each where the line has none yet; in the list-price
/// layout also the rate at which the line sells, which the rule of dealer rates sets at once.
void SlipForm::fillSimpleLine(Row& line, bool enteringQuantity) {
    if (!trade::hasGoods(line))
        return;
    trade::fillCost(session, header(), line);
    const bool atListPrice = layout_ == SlipLayout::atListPrice;
    if (atListPrice && trade::salesPriceRule(settings) == trade::PriceRule::levelRate) {
        trade::Price rated = trade::priceOf(session, questionFor(line), trade::PriceRule::levelRate, simplePricing());
        if (line[opitem::saleprice2] != 0)
            rated.standard.reset();
        rated.writeTo(line);
    }
    if (line[opitem::saleprice2] == 0)
        line.set(opitem::saleprice2, trade::standardPriceOf(session, questionFor(line), simplePricing()));
    trade::takeUnits(line, trade::storedGoods(store, line[opitem::goodno]));
    const Decimal rate = line[opitem::discrate];
    if (atListPrice && (rate == 0 || (enteringQuantity && rate == 100)))
        line.set(opitem::discrate, 100);
}

/// A line without a unit price takes the one of the rule of 1:271.
void SlipForm::priceSimpleLine(Row& line) {
    if (!trade::hasGoods(line) || line[opitem::saleprice] != 0)
        return;
    trade::priceOf(session, questionFor(line), trade::salesPriceRule(settings), simplePricing()).writeTo(line);
}

void SlipForm::warnBelowSafety(const Row& line) {
    if (!settings[setting::warnBelowSafetyStock] || mode() != Mode::add || !trade::hasGoods(line))
        return;
    const Row item = trade::storedGoods(store, line[opitem::goodno]);
    if (item[goods::quantity] - line[opitem::tradeqty] < item[goods::safeqty])
        prompter.inform(refusals::belowSafetyStock);
}

void SlipForm::warnBelowStandardCost(const Row& line) {
    if (settings[setting::warnPriceBelowStandardCost] && trade::hasGoods(line) &&
        line[opitem::saleprice] < trade::storedGoods(store, line[opitem::goodno])[goods::scost])
        prompter.inform(refusals::priceBelowCost);
}

/// A line that the bulk fill brought: the bulk fill's price rule, and in the list-price layout a list price and
/// a rate that give the price it came with, since the save prices each line from those two.
void SlipForm::completeBroughtLine(Row& line) {
    completeLine(line);
    // The bulk fill knows only the goods' own two costs.
    line.set(opitem::cost, trade::ownCost(session, line, trade::rateOf(header())));
    if (line[opitem::saleprice2] == 0)
        line.set(opitem::saleprice2, trade::storedGoods(store, line[opitem::goodno])[goods::listprice]);
    const trade::PriceRule rule = trade::salesPriceRule(settings);
    if (rule == trade::PriceRule::levelPrice || rule == trade::PriceRule::lastPrice) {
        line.set(opitem::saleprice, 0);
        trade::priceOf(session, questionFor(line), rule, trade::pricing::simpleBulkFill).writeTo(line);
    }
    if (layout_ == SlipLayout::atListPrice)
        priceAtListRate(line);
}

} // namespace qnvex::salesdocs
