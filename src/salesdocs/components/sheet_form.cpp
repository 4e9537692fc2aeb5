// 組件精靈管理系統: a component calculation for a customer, a goods item and a quotation. Each line is a component of a
// goods category; the category's formulas, which the line keeps, work out its values, and the sheet totals what the
// lines come to at their list prices and at the goods' costs.

#include "core/numbering/numbering.h"
#include "core/settings/components.h"
#include "framework/forms.h"
#include "masterdata/goods/fields.h"
#include "masterdata/goods/records.h"
#include "masterdata/references.h"
#include "masterdata/refusals.h"
#include "masterdata/shared/small_forms.h"
#include "salesdocs/components/calculation.h"
#include "salesdocs/components/components.h"
#include "schema/tables/bcitem.h"
#include "schema/tables/bomcal.h"
#include "schema/tables/ctm.h"
#include "schema/tables/goods.h"
#include "schema/tables/kind.h"
#include "schema/tables/quot.h"
#include "schema/views.h"

namespace qnvex::salesdocs {
namespace {

using masterdata::costField;

// Gives the column definition, for building fields as well as for reaching the value by its name.
const ColumnDef& valueColumn(int number) {
    return bcitem::table.numbered("a", number);
}

// Reads the formula kept on the line, not the category's present one, so a change to the category
// leaves existing sheets as they are.
QString formulaOf(const Row& line, int number) {
    return line.value(bcitem::table.numbered("cfun", number).name).toText().trimmed();
}

/// The values of one line under the names its category gives them; those that a formula works out are not typed.
class ComponentValues : public Dialog {
public:
    explicit ComponentValues(FormContext context) : Dialog(std::move(context), "組件數值"), line_(Row(bcitem::table)) {
        // The window works on its own copy. The sheet's line changes only when editValues() copies
        // the result back.
        if (arguments.record)
            line_.copyFrom(*arguments.record);
        names_ = valueNames(store, line_[bcitem::kindno]);
        decimals_ = settings[setting::componentDecimals];
        // Takes over the sheet's mode, so the window is open for editing only when the sheet is;
        // without a caller it edits.
        setMode(caller ? caller->mode() : Mode::edit);
        acceptsWhileBrowsing = false;
        std::vector<Items> lines{{label(
            QString("組件類別: %1    定價: %2").arg(line_[bcitem::kindno], line_[bcitem::listprice].toString()))}};
        // A category that names some values hides those with neither name nor formula; one that
        // names none shows all fifteen. With names for 1 and 2 and a formula on 5, the window
        // shows 1, 2 and 5, the last as 數值5.
        const bool anyNamed = std::ranges::any_of(names_, [](const QString& name) { return !name.isEmpty(); });
        for (int i = 1; i <= componentValues; ++i) {
            const QString formula = formulaOf(line_, i), name = names_[i - 1];
            if (anyNamed && name.isEmpty() && formula.isEmpty())
                continue;
            // A value with a formula is locked, since workOut() would overwrite anything typed
            // there.
            Items row{field(valueColumn(i), name.isEmpty() ? QString("數值%1").arg(i) : name)
                          .decimals(decimals_)
                          .enabledIf(formula.isEmpty())};
            if (!formula.isEmpty())
                row.push_back(label("= " + formula));
            lines.push_back(std::move(row));
        }
        extraButtons = {button("試算", [this] { calculate(); }).hotKey('T').icon(Icon::calculator).whileEditing()};
        arrange(rows(lines));
        entry().row.copyFrom(line_);
    }

private:
    void calculate() {
        // The values that the window leaves out are kept as the line has them.
        Row worked = line_;
        // Only columns that the window's row holds are copied, in both directions.
        Row& shown = entry().row;
        for (int i = 1; i <= componentValues; ++i)
            if (shown.has(valueColumn(i).name))
                worked.setValue(valueColumn(i).name, shown.value(valueColumn(i).name));
        // The returned amount is not needed here, only the values that the formulas write into the
        // copy.
        workOut(worked, names_, decimals_, line_[bcitem::listprice]);
        for (int i = 1; i <= componentValues; ++i)
            if (shown.has(valueColumn(i).name))
                shown.setValue(valueColumn(i).name, worked.value(valueColumn(i).name));
        refresh();
    }

    void accept() override {
        // Working out first means the sheet receives values that match what was typed. A formula
        // that is refused throws before the window is accepted.
        calculate();
        Dialog::accept();
    }

    Row line_;
    ValueNames names_;
    int decimals_ = 0;
};

class SheetForm : public RecordForm {
public:
    explicit SheetForm(FormContext context)
        : RecordForm(std::move(context), {.caption = "組件精靈管理系統",
                                          .source = views::bomcal_v,
                                          .key = bomcal::boserno,
                                          .searchForm = "bomcalfmt",
                                          .browseForm = "lookbomcalbrs",
                                          .startWhenKeyIssued = bomcal::quotno}) {
        using namespace bomcal;
        // The sheet's number is locked because it comes from Numbering, and the two totals are
        // read-only because total() sets them from the lines.
        arrange(stack({
            rows({
                {mainKey(boserno, "計算單號", "seekbomcal").enabledIf(false), field(datadate, "計算日期")},
                {key(quotno, "報價單號", {quot::quotno, "seekquot"}).onLeave([this] { takeCustomer(); }),
                 key(ctmno, "客戶代號", refer::customer), lookedUp(ctm::ctmname, "客戶名稱", ctmno).width(24)},
                {key(goodno, "組件成品", refer::goodsItem), lookedUp(goods::goodname, "成品名稱", goodno).width(24)},
                {field(note, "說    明").wide()},
            }),
            grid(lines_, {.columns = columns(), .required = bcitem::kindno, .afterDelete = [this] { total(); }}),
            beside({
                button("組件數值", [this] { editValues(); }).hotKey('N').tip("輸入目前組件的數值").whileEditing(),
                button("重新計算", [this] { total(); }).hotKey('T').icon(Icon::calculator).whileEditing(),
                gap(),
                costField(tcost, "總計成本").readOnly(),
                field(qamt, "報價金額").price().readOnly(),
            }),
        }));
    }

private:
    std::vector<Field> columns() {
        // Another category's values mean other things.
        const auto takeCategory = [this](Entry& at) {
            // The formulas must be replaced before total() runs, as it works the lines out by the
            // formulas they hold. All fifteen values go back to 0, typed ones included.
            takeFormulas(store, at.row);
            for (int i = 1; i <= componentValues; ++i)
                at.row.setValue(valueColumn(i).name, Decimal());
            total();
        };
        const auto takeGoods = [this](Entry& at) {
            // Choosing goods overwrites the line's list price with the stored one. A price typed
            // afterwards stands until goods are chosen again.
            at.row.set(bcitem::listprice, masterdata::storedGoods(store, at.row[bcitem::goodno])[goods::listprice]);
            total();
        };
        // The 金額 column is bound to a15 but shows what amountOf() returns, the value of the line's
        // last formula whatever its number. With formulas on 2 and 5, it shows the value of 5.
        return {
            lineNumber(bcitem::line_no),
            combo(bcitem::kindno, "組件類別", listOf(from(kind::table).select({kind::kindno}).orderBy({kind::kindno})))
                .width(12)
                .onChange(takeCategory),
            key(bcitem::goodno, "貨品代號", refer::goodsItem).width(14).onChange(takeGoods),
            lookedUp(goods::goodname, "貨品名稱", bcitem::goodno).width(20),
            field(bcitem::listprice, "定價").price().onLeave([this] { total(); }),
            computed(bcitem::a15, "金額", [](Entry& at) { return amountOf(at.session, at.row); }).price(),
            field(bcitem::irem, "備註").width(16).skipped(),
        };
    }

    /// What the line comes to at its list price, or nothing while one of its formulas cannot be worked out.
    static Value amountOf(Session& session, const Row& line) {
        // Without a category there are no formulas, and workOut() would return the bare list price
        // as the amount.
        if (line[bcitem::kindno].isEmpty())
            return Value();
        // This runs to fill a grid cell, so a refused formula leaves the cell blank. total() lets
        // the same refusal through, and there the user learns the reason. The work is done on a
        // copy because the cell must not change the line.
        try {
            Row worked = line;
            return workOut(worked, valueNames(session.store, line[bcitem::kindno]),
                           session.settings[setting::componentDecimals], line[bcitem::listprice]);
        } catch (const Refusal&) {
            return Value();
        }
    }

    void onNew() override {
        set(bomcal::boserno, Numbering(session, Numbered::componentSheet).preview());
        set(bomcal::datadate, session.today());
    }

    void takeCustomer() {
        // An unknown quotation number is passed over in silence, and a customer already on the
        // sheet is never replaced by the quotation's.
        const auto quotation = store.first(from(quot::table).where(quot::quotno == get(bomcal::quotno)));
        if (!quotation)
            return;
        if (get(bomcal::ctmno).isEmpty())
            set(bomcal::ctmno, (*quotation)[quot::ctmno]);
    }

    void editValues() {
        Grid& grid = Grid::of(*this);
        // The size is tested first, so that an empty grid is never asked for its current line.
        Row* line = grid.size() == 0 ? nullptr : &grid.line();
        if (!line || (*line)[bcitem::kindno].isEmpty())
            throw Refusal("請先選擇組件類別");
        const auto edited = ask("bcitemval", {.record = line});
        // The window also opens while the sheet is only being browsed; what it returns is then
        // dropped.
        if (!edited || edited->rows.empty() || !isEditing())
            return;
        // Values that the window left out are not in its row and keep what the line has.
        for (int i = 1; i <= componentValues; ++i)
            if (edited->rows[0].has(valueColumn(i).name))
                line->setValue(valueColumn(i).name, edited->rows[0].value(valueColumn(i).name));
        // Needed for the sheet's two amounts, which still rest on the line's former values.
        total();
    }

    void total() {
        // The sums are kept unrounded and rounded once at the end: two lines of 10.4 at 0 price
        // decimals give 21, not 20.
        Decimal quoted, cost;
        for (Row& line : lines_) {
            if (line[bcitem::kindno].isEmpty())
                continue;
            // This also writes the worked out values into the line itself, so total() brings the
            // lines up to date as well as the header. If a line is refused, the header keeps its
            // former amounts, as they are set only after the loop.
            const ComponentAmounts amounts = workOutLine(session, line);
            quoted += amounts.quoted;
            cost += amounts.cost;
        }
        set(bomcal::qamt, quoted.rounded(decimals.price));
        set(bomcal::tcost, cost.rounded(decimals.price));
    }

    void beforeSave() override {
        RecordForm::beforeSave();
        if (get(bomcal::datadate).isEmpty())
            throw blankBox({bomcal::datadate.name.toString(), {}, "%1不可空白"}, "計算日期");
        // Lines without a category count for nothing in total(), so a sheet made only of such
        // lines is refused.
        if (std::ranges::none_of(lines_, [](const Row& line) { return !line[bcitem::kindno].isEmpty(); }))
            throw Refusal("無組件明細,不可存檔");
        // Comes last so that the amounts stored match the lines as saved. A formula that cannot be
        // worked out throws here and stops the save.
        total();
    }

    void beforeWrite() override {
        // onNew() showed only a preview, which draws nothing. The number is taken here and
        // replaces it, and only for a new sheet, so an edited one keeps its own.
        if (mode() == Mode::add)
            set(bomcal::boserno, Numbering(session, Numbered::componentSheet).take());
    }

    // Initialised before the constructor's body runs, which passes it to the grid.
    Cursor& lines_ = addLines(views::bcitem_v, bcitem::kindno);
};

Picker sheetPicker() {
    using namespace bomcal;
    // Opened from the number field of the sheet and from that of the query below.
    return {"組件計算查詢視窗",
            views::bomcal_sv,
            {field(boserno, "計算單號"), field(datadate, "計算日期"), field(quotno, "報價單號"),
             field(ctmno, "客戶代號"), lookedUp(ctm::ctmname, "客戶名稱", ctmno).width(20), field(goodno, "組件成品"),
             field(qamt, "報價金額").price()}};
}

Prompt sheetQuery() {
    return {"組件計算資料查詢", key(bomcal::boserno, "計算單號", {bomcal::boserno, "seekbomcal"}), [](Entry& at) {
                // Finding no stored sheet under the number typed ends in a message rather than an
                // exception.
                if (!masterdata::keepStoredKey(at, bomcal::boserno))
                    at.session.prompter.stop(refusals::notInFile);
            }};
}

BrowseWindow allSheets() {
    using namespace bomcal;
    return {"組件計算資料瀏覽",
            views::bomcal_v,
            {field(boserno, "計算單號"), field(datadate, "計算日期"), field(quotno, "報價單號"),
             field(ctmno, "客戶代號"), lookedUp(ctm::ctmname, "客戶名稱", ctmno).width(20), field(goodno, "組件成品"),
             field(note, "說明").width(24), field(qamt, "報價金額").price()},
            {{"計算單號", boserno}, {"客戶代號", ctmno}}};
}

} // namespace

void registerComponentSheets(FormRegistry& forms) {
    // The names are tied to strings elsewhere: the sheet's constructor asks for "bomcalfmt",
    // "lookbomcalbrs" and "seekbomcal", and editValues() for "bcitemval". Renaming one here means
    // renaming it there.
    forms.add<SheetForm>("bomcal");
    forms.add<ComponentValues>("bcitemval");
    forms.add("seekbomcal", sheetPicker);
    forms.add("bomcalfmt", sheetQuery);
    forms.add("lookbomcalbrs", allSheets);
}

} // namespace qnvex::salesdocs
