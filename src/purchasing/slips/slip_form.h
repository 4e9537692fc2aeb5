#pragma once

#include "purchasing/slips/rules.h"
#include "trade/form/document_form.h"

namespace qnvex::purchasing {

/// The four forms are one: a receipt or a return, in the full layout or in the plainer one that counts packages.
struct SlipProfile {
    bool isReturn;
    bool inPackages;

    bool isFull() const { return !inPackages; }
    bool isFullReceipt() const { return !isReturn && !inPackages; }
};

/// What a receipt and a return call the same things.
struct SlipWords {
    const char *number, *date, *warehouse, *delivery, *quantity, *subtotal;
    const char *picker, *calculator, *rateDialog, *lineDetails, *priceHistory, *terminal;
    const char* replaceQuestion;
};

/// Receipts and returns name their columns alike, and the code uses those of the receipt for both.
class SlipForm : public trade::DocumentForm {
public:
    SlipForm(FormContext context, SlipProfile chosen);

private:
    // slip_form.cpp: the header.
    Item headerFields();
    Item furtherFields();
    void onNew() override;
    void onShown() override;
    void takeSupplierDefaults();
    void takeAddressAndMonth(const Row& supplier, bool withAddress = true);
    std::optional<Row> supplier();

    // slip_lines.cpp: the grid.
    Item lineColumns();
    std::vector<Field> fullColumns();
    std::vector<Field> packageColumns();
    Field orderCell();
    Field priceCell();
    Field costedWithoutRight(Field goodsCell);
    void takeGoodsDefaults(Row& line);
    void priceWithoutRight(Row& line);
    void takeOrderLine(Row& line);
    void pickEarlierPrice(Row& line);
    Decimal costOf(const Row& line);
    Decimal priceOf(const Row& goodsRecord, WithoutHistory otherwise);

    // slip_commands.cpp: the buttons.
    Item commands();
    Items sourceButtons();
    Items fillButtons();
    Items browsingButtons();
    Command serialButton();
    Item barcodeEntry();
    void copyOrder();
    void copyOpenOrderLines();
    void copyQuotations();
    void copyReceipt();
    void takeSupplierOfCopy(const QString& whenMissing);
    void applySlipDiscount();

    const SlipProfile profile_;
    const SlipWords& words_;
};

void registerSlipForms(FormRegistry& forms);
void registerSlipDialogs(FormRegistry& forms);

} // namespace qnvex::purchasing
