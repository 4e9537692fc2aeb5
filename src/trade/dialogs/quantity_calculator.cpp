/*
 * Works out a line's quantity or price from up to five terms, in a dialog laid out by the method
 * declared. The constructor copies the caller's line into `line_`, settles the formula, builds the
 * boxes and then fills them. From there calculate() reads the boxes and writes the result box. OK
 * calculates once more, so a term changed since the last 試算 still counts; only pieces skip that.
 */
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
// With 2 large packs of 12, 3 smaller packs of 6 and 5 single units this is 2 * 12 + 3 * 6 + 5 =
// 47.
const QString threeUnitFormula = QStringLiteral("nC * nA + nD * nB + nE");

class CalculatorForm : public Dialog {
    using Method = QuantityCalculator::Method;

public:
    CalculatorForm(FormContext context, const QuantityCalculator& declared)
        : Dialog(std::move(context), declared.caption), line_(Row(opitem::table)), method_(declared.method),
          forPrice_(method_ == Method::priceFormula) {
        if (arguments.record)
            line_.copyFrom(*arguments.record);
        // The formula must be settled before the boxes are built, because namedTerms() shows it in
        // its first row.
        const bool byFormula = method_ == Method::formula || forPrice_;
        formula_ = byFormula ? formulaOfLine() : threeUnitFormula;
        // Editable just when the caller is; without a caller it opens for editing.
        setMode(caller ? caller->mode() : Mode::edit);
        acceptsWhileBrowsing = false;
        if (!declared.scriptOf.isEmpty())
            switches["pscrprg"] = "Scr_" + declared.scriptOf;

        std::vector<Items> lines = byFormula ? namedTerms() : method_ == Method::pieces ? pieces() : threeUnits();
        lines.push_back({(forPrice_ ? field(opitem::saleprice, "＝").price() : field(opitem::tradeqty, "＝").quantity())
                             .readOnly()});
        extraButtons = {button("試算", [this] { calculate(); }).hotKey('T').icon(Icon::calculator).whileEditing()};
        arrange(rows(lines));
        // Comes after the layout, because pieces() rounds the quantities in `line_` while it
        // builds its rows, and the boxes should hold the rounded ones.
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

    /// Pieces of so many small units, and what they come to in small and in large units, each shown in the quantity
    /// decimals. The quantity is the pieces.
    std::vector<Items> pieces() {
        for (const Column<Decimal>& quantity : {opitem::pqty1, opitem::pqty2, opitem::pqty4, opitem::tradeqty})
            line_.set(quantity, line_[quantity].rounded(decimals.quantity));
        return {{field(opitem::pqty2, "請 輸 入 片 數 ：").quantity(), field(opitem::pquan2, "ｘ").readOnly(),
                 label(line_[opitem::punit2])},
                {field(opitem::pqty1, "大 單 位 數 量 ：").quantity(), field(opitem::pquan1, "ｘ").readOnly(),
                 label(line_[opitem::punit1])},
                {field(opitem::pqty4, "小 單 位 數 量 ：").quantity(), label(line_[opitem::unit])}};
    }

    std::vector<Items> namedTerms() {
        // For a price the factor is shown too: key 1.5 with formula nA * nB reads `1.5 ｘ (nA *
        // nB)`.
        std::vector<Items> lines{{label(forPrice_ ? QString("%1 ｘ (%2)").arg(arguments.key, formula_) : formula_)}};
        const auto& names = forPrice_ ? setting::priceTermNames : setting::quantityTermNames;
        const auto& places = forPrice_ ? setting::priceTermDecimals : setting::quantityTermDecimals;
        // The position in `terms` ties everything together: index 0 is nA and index 4 is nE, here
        // as in calculate(). The settings for names and decimals must follow the same order.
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
        // With nothing set anywhere a built-in formula serves, so there is something to evaluate
        // in every case.
        return !formula.isEmpty() ? formula : forPrice_ ? "nA * nB" : threeUnitFormula;
    }

    void calculate() {
        if (method_ == Method::pieces)
            return calculatePieces();
        // The terms are taken from the boxes as they stand now, not from `line_`, which keeps what
        // the caller passed.
        report::Environment environment;
        for (int i = 0; i < int(std::size(terms)); ++i)
            environment.variables[QString("n") + QChar(u'A' + i)] = get(terms[i]);
        const Decimal result = report::evaluate(formula_, environment).toDecimal();
        // The formula's result is multiplied by the key first and rounded once, to the price
        // decimals: a result of 20 with key 1.5 gives 30.
        if (forPrice_)
            set(opitem::saleprice, (result * Decimal::leading(arguments.key)).rounded(decimals.price));
        else
            set(opitem::tradeqty, result.rounded(decimals.quantity));
    }

    /// Goods without a large unit come to no large units, rather than to a division by zero.
    void calculatePieces() {
        // For 7 pieces of 3 small units, with 12 to a large one and two quantity decimals, this
        // gives 21 small units, 1.75 large ones and a quantity of 7. The large units are worked
        // out from the small ones after rounding.
        const Decimal small = (get(opitem::pqty2) * get(opitem::pquan2)).rounded(decimals.quantity);
        const Decimal perLarge = get(opitem::pquan1);
        set(opitem::pqty4, small);
        set(opitem::pqty1, perLarge == 0 ? Decimal() : (small / perLarge).rounded(decimals.quantity));
        set(opitem::tradeqty, get(opitem::pqty2));
    }

    /// Pieces are handed back as they stand, worked out or typed.
    void accept() override {
        // Only the read-only quantity is brought into line with the pieces, which may have been
        // changed without 試算. A full calculation would overwrite large and small units typed by
        // hand.
        if (method_ == Method::pieces)
            set(opitem::tradeqty, get(opitem::pqty2));
        else
            calculate();
        Dialog::accept();
    }

    Row line_;
    // Must stay declared above `forPrice_`, which is initialised from it; members are initialised
    // in the order of their declaration.
    const Method method_;
    const bool forPrice_;
    QString formula_;
};

} // namespace

std::unique_ptr<Form> QuantityCalculator::make(FormContext context) const {
    return std::make_unique<CalculatorForm>(std::move(context), *this);
}

} // namespace qnvex::trade
