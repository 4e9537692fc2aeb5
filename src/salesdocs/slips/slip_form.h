#pragma once

#include "salesdocs/front_desk/ordering_windows.h"
#include "salesdocs/slip_rules/rules.h"
#include "trade/form/document_form.h"
#include "trade/prices/price_options.h"

namespace qnvex::salesdocs {

struct ImportedSlip;

/// The sales slip: goods lines, with deduction and accessory lines in windows of their own. The two plainer layouts
/// show the goods lines alone, but keep the others of a slip that the full layout made.
class SlipForm : public trade::DocumentForm {
public:
    explicit SlipForm(FormContext context, SlipLayout chosen = SlipLayout::full);

    void subtotal() override;
    void retax() override;

private:
    // slip_form.cpp: the arrangement and the toolbar.
    Item headerFields();
    Item furtherFields();
    bool isOn(const char* switchName) { return switches[switchName].toBool(); }
    void opened() override;
    void onNew() override;
    void beforeEdit() override;
    void onShown() override;
    void onSaved(const trade::Document& slip) override;
    void print() override;
    void adjust() override;
    trade::Document draft() override;

    // slip_customer.cpp: what the customer brings along.
    Item customerField();
    Item addressField();
    Field contactField();
    Item salespersonFields();
    Row customer();
    void takeCustomerDefaults();
    void takeTerms(const Row& customer);
    void takeAddressAndMonth(const Row& customer);

    // slip_lines.cpp: the grid.
    Item lineColumns();
    Field orderCell();
    Field quantityCell();
    std::vector<Field> priceCells();
    std::vector<Field> furtherCells();
    void takeOrderLine(Row& line);
    void calculateQuantity(Row& line);
    void calculatePrice(Row& line);

    // slip_pricing.cpp: how a line's cells fill one another.
    trade::PriceQuestion questionFor(const Row& line);
    void forgetFormerGoods(Row& line);
    void priceEnteredGoods(Row& line);
    void takeGoodsDefaults(Row& line, const trade::PriceOptions& options);
    void takeQuantity(Row& line);
    void followGoodsBreaks(Row& line, const Row& item, const trade::PriceOptions& options);
    void settlePrice(Row& line);
    void priceFromDiscount(Row& line);
    void priceByRule(Row& line, const trade::PriceOptions& options);
    void completeLine(Row& line);
    int scan(const QString& code);
    void refuseUnsold(const Row& line);
    void promote(Row& line);
    void offerAddOn(const QString& goodno);
    Decimal currentPrice(const Row& line) const;

    // slip_sources.cpp: lines from other documents and from files.
    Items sourceButtons();
    Item invoiceField();
    void copyDocument();
    void copyOpenOrderLines();
    void copyWholeOrders();
    void copyLots();
    void copyInvoice();
    void importFile();
    void importFromFolder();
    WorkTable pricedLines(const ImportedSlip& file, const trade::PriceOptions& options);
    void takeImport(const ImportedSlip& file, const trade::PriceOptions& options);

    // simple_layouts.cpp: the two plainer layouts.
    bool isFull() const { return layout_ == SlipLayout::full; }
    Item simpleLayout();
    Item simpleHeader();
    Item simpleTools();
    Item simpleLines();
    std::vector<Field> packageCells();
    std::vector<Field> listPriceCells();
    Item simpleCustomerField();
    Field simpleQuantityCell();
    const trade::PriceOptions& simplePricing() const;
    void fillSimpleLine(Row& line, bool enteringQuantity);
    void priceSimpleLine(Row& line);
    void warnBelowSafety(const Row& line);
    void warnBelowStandardCost(const Row& line);
    void completeBroughtLine(Row& line);
    void showPurchaseCost(const Row& line);
    void giveLineId(Row& line);

    // slip_commands.cpp: the other buttons.
    Item lineTools();
    Items fillButtons();
    Items discountButtons();
    Item sideButtons();
    std::vector<Command> documentButtons();
    std::map<QString, Value> slipFacts();
    void editLinesIn(const char* dialog, Cursor& lines);
    void collect();

    const SlipLayout layout_;
    Cursor& deductions_;
    Cursor& accessories_;
    /// Of the last new slip that was saved.
    QString lastCustomer_;
    /// Removed once the new slip that it filled has been saved.
    QString importedFile_;

    /// The add-on window of the quantity promotions, as the touch screens and the till ask it.
    touch::AskingWindows addOnWindows_{*this};
};

void registerSlipForm(FormRegistry& forms);
void registerLineDialogs(FormRegistry& forms);
void registerSourceDialogs(FormRegistry& forms);
void registerSideDialogs(FormRegistry& forms);

} // namespace qnvex::salesdocs
