#include "core/lookup/lookup.h"
#include "core/settings/prices.h"
#include "platform/report/expression/scope.h"
#include "schema/tables/goods.h"
#include "schema/tables/kind.h"
#include "schema/tables/opitem.h"
#include "trade/dialogs/dialogs.h"

namespace qnvex::trade {
namespace {

/// What a formula calls nA to nE.
constexpr Column<Decimal> terms[] = {opitem::pquan1, opitem::pquan2, opitem::pqty1, opitem::pqty2, opitem::pqty4};
const QString threeUnitFormula = QStringLiteral("nC * nA + nD * nB + nE");

class CalculatorForm : public Dialog {
public:
    CalculatorForm(FormContext context, const QuantityCalculator& declared)
        : Dialog(std::move(context), declared.caption), line_(Row(opitem::table)),
          forPrice_(declared.method == QuantityCalculator::Method::priceFormula) {
        if (arguments.record)
            line_.copyFrom(*arguments.record);
        const bool byFormula = declared.method != QuantityCalculator::Method::threeUnits;
        formula_ = byFormula ? formulaOfLine() : threeUnitFormula;
        setMode(caller ? caller->mode() : Mode::edit);

        std::vector<Items> lines = byFormula ? namedTerms() : threeUnits();
        lines.push_back({(forPrice_ ? field(opitem::saleprice, "＝").price() : field(opitem::tradeqty, "＝").quantity())
                             .readOnly()});
        extraButtons = {button("試算", [this] { calculate(); }).hotKey('T').icon(Icon::calculator).whileEditing()};
        arrange(rows(lines));
        entry().row.copyFrom(line_);
    }

private:
    std::vector<Items> threeUnits() {
        const auto packs = [this](const QString& sign, const ColumnDef& count, const Column<QString>& unit,
                                  const ColumnDef& size) {
            return Items{field(count, sign).quantity(), label(line_[unit]), field(size, "ｘ").skipped(),
                         label(line_[opitem::unit])};
        };
        return {packs("", opitem::pqty1, opitem::punit1, opitem::pquan1),
                packs("＋", opitem::pqty2, opitem::punit2, opitem::pquan2),
                {field(opitem::pqty4, "＋").quantity(), label(line_[opitem::unit])}};
    }

    std::vector<Items> namedTerms() {
        std::vector<Items> lines{{label(forPrice_ ? QString("%1 ｘ (%2)").arg(arguments.key, formula_) : formula_)}};
        const auto& names = forPrice_ ? setting::priceTermNames : setting::quantityTermNames;
        const auto& places = forPrice_ ? setting::priceTermDecimals : setting::quantityTermDecimals;
        for (int i = 0; i < int(std::size(terms)); ++i)
            lines.push_back(
                {field(terms[i], settings[names[i]] + "(n" + QChar(u'A' + i) + ")").decimals(settings[places[i]])});
        return lines;
    }

    /// The line's own, or else its category's, or else the firm's.
    QString formulaOfLine() {
        QString formula = line_[opitem::calfun];
        if (formula.isEmpty() &&
            settings[forPrice_ ? setting::priceFormulaByCategory : setting::quantityFormulaByCategory])
            formula = getfldname(store, kind::calfun, kind::kindno,
                                 getfldname(store, goods::kindno, goods::goodno, line_[opitem::goodno]));
        if (formula.isEmpty())
            formula = settings[forPrice_ ? setting::priceFormula : setting::quantityFormula];
        return !formula.isEmpty() ? formula : forPrice_ ? "nA * nB" : threeUnitFormula;
    }

    void calculate() {
        report::Environment environment;
        for (int i = 0; i < int(std::size(terms)); ++i)
            environment.variables[QString("n") + QChar(u'A' + i)] = get(terms[i]);
        const Decimal result = report::evaluate(formula_, environment).toDecimal();
        if (forPrice_)
            set(opitem::saleprice, (result * Decimal::leading(arguments.key)).rounded(decimals.price));
        else
            set(opitem::tradeqty, result.rounded(decimals.quantity));
    }

    void accept() override {
        if (!isEditing())
            return cancel();
        calculate();
        Dialog::accept();
    }

    Row line_;
    const bool forPrice_;
    QString formula_;
};

} // namespace

std::unique_ptr<Form> QuantityCalculator::make(FormContext context) const {
    return std::make_unique<CalculatorForm>(std::move(context), *this);
}

} // namespace qnvex::trade
