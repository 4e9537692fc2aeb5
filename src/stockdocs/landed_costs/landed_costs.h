#pragma once

// The landed cost of an imported shipment: a cost sheet (`incost`) per bill of lading, whose charges are spread over
// the goods received under that number (`incosti`). The month-end prices a receiving line that carries the number at
// its goods' landed unit cost, so a sheet is applied by being stored, and taken back by being deleted, while the months
// of its receiving are open.

#include "trade/form/document_form.h"

namespace qnvex::stockdocs {

/// How a sheet spreads its charges (`incost.costtype`).
enum class CostBasis { amount = 1, quantity = 2, weight = 3, duty = 4 };

/// `charge` in parts proportional to `basis`, each rounded half-up to `decimals`, the last part taking what the
/// rounding left so that the parts add up to the charge. Refuses a basis that adds up to nothing while there is a
/// charge to spread, naming the basis.
std::vector<Decimal> spreadCharge(const Decimal& charge, const std::vector<Decimal>& basis, int decimals, CostBasis by);

/// The charges of a sheet, in home currency, with the caption of each. Each is spread on its own.
struct Charge {
    Column<Decimal> column;
    QString caption;
};
const std::vector<Charge>& sheetCharges();

/// Each line's home amount, its share of the charges and its landed unit cost, and the sheet's totals.
void allocate(Session& session, trade::Document& sheet, int decimals);

/// The goods received under the bill of lading, one row per goods in the order first received: quantity, the average
/// foreign price, the rate and the duty rate, as lines of a sheet.
WorkTable receivedUnder(Store& store, const QString& lading);

trade::DocumentKind landedCost();

class LandedCostForm : public trade::DocumentForm {
public:
    explicit LandedCostForm(FormContext context);

    void subtotal() override;
    void retax() override {}

protected:
    void onNew() override;

private:
    Item headerFields();
    Item chargeFields();
    Item lineColumns();
    void bringReceiving();
};

void registerLandedCostForms(FormRegistry& forms);
void registerLandedCostReport(FormRegistry& forms);

} // namespace qnvex::stockdocs
