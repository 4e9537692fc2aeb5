// Every report and layout over cost: a column of cost, profit or margin, or one that changes with the costs, is
// declared so and shown to no user whose rights hide cost.

#include "support/source_tree.h"
#include "sweep.h"

namespace qnvex::app {
namespace {

/// Whether an expression reads a cost: a value or a look-up whose name says so, or a name in `costly`.
bool readsCost(const report::Expression& expression, const std::set<QString>& costly) {
    using enum report::Expression::Form;
    // What only says how the costs were reckoned, or how many decimals they have, is no figure.
    static const std::set<QString> aboutCosts{"cretcost", "ccosdec", "lshowcost"};
    const bool isRead = expression.form == name || expression.form == lookUp;
    if (isRead && !aboutCosts.contains(expression.name) &&
        (expression.name.contains("cost") || expression.column.toLower().contains("cost") ||
         costly.contains(expression.name)))
        return true;
    return std::ranges::any_of(expression.arguments, [&](const auto& part) { return readsCost(part, costly); });
}

/// The columns of a layout from which the cost follows: headed with a cost, a profit or a margin, or made of a cost,
/// of a value that the layout shows as a cost by itself, or of a field or a figure of the report's code that is made
/// of one.
std::vector<report::Cell> costColumnsOf(const Session& session, const QString& name) {
    static const QRegularExpression ofCost("成本|毛利|利潤");
    const report::Layout layout = report::readLayout(name, layoutText(session, name),
                                                     [&](const QString& base) { return layoutText(session, base); });
    std::set<QString> costly;
    for (const report::Cell& column : layout.columns)
        if (column.mask.showsCost && column.value.form == report::Expression::Form::name)
            costly.insert(column.value.name);
    for (bool grown = true; std::exchange(grown, false);)
        for (const report::Cells* cells : {&layout.fields, &layout.madeOf})
            for (const report::Cell& field : *cells)
                if (readsCost(field.value, costly))
                    grown |= costly.insert(field.key.toLower()).second;
    std::vector<report::Cell> found;
    for (const report::Cell& column : layout.columns)
        if ((column.caption.form == report::Expression::Form::constant &&
             column.caption.constant.toText().contains(ofCost)) ||
            readsCost(column.value, costly) || (column.total && readsCost(*column.total, costly)))
            found.push_back(column);
    return found;
}

QString headingOf(const report::Cell& column) {
    return column.caption.constant.toText().trimmed();
}

/// The headings of those columns that a report printed.
QStringList costHeadingsOf(const Session& session, const std::vector<RecordedOutput>& outputs) {
    QStringList found;
    for (const RecordedOutput& output : outputs) {
        const QStringList printed = output.texts();
        for (const report::Cell& column : costColumnsOf(session, output.report.layout))
            if (printed.contains(headingOf(column)))
                found << output.report.layout + " " + headingOf(column);
    }
    return found;
}

// A user whose rights hide cost sees no column of cost, profit or margin in any report.
TEST_F(Sweep, EveryReportHidesCostFromAUserWhoMayNotSeeIt) {
    fillSweepFirm(firm);
    firm.settings.set(setting::userRights, true);
    firm.session.user.hasEveryRight = true;
    firm.session.user.seesCosts = false;
    // The maintenance console asks for the administrator's login where users have rights.
    forEveryForm(
        [this] {
            if (!dynamic_cast<ReportForm*>(&clerk.form()))
                return;
            figuresAsRun();
            EXPECT_THAT(costHeadingsOf(firm.session, firm.outputs), testing::IsEmpty()) << qPrintable(clerk.formName());
        },
        {"zrtool"});
}

/// Every stored cost three times as high and 7 more, in every table of the books that keeps one: a figure with
/// decimals named so, and not a code of how costs are reckoned.
void raiseEveryCost(Store& store) {
    Transaction transaction(store);
    for (const Database& database : databases())
        for (const TableDef* table : database.tables) {
            std::vector<ColumnDef> costs;
            for (const ColumnDef& column : table->columns)
                if (column.kind == Kind::number && column.decimals > 0 &&
                    column.name.toString().toLower().contains("cost"))
                    costs.push_back(column);
            if (costs.empty())
                continue;
            for (const Row& row : store.fetch(from(*table))) {
                Row raised = row;
                for (const ColumnDef& cost : costs)
                    raised.setValue(cost.name.toString(), row.value(cost.name).toDecimal() * Decimal(3) + Decimal(7));
                store.update(*table, row, raised);
            }
        }
    transaction.commit();
}

// A figure that changes with the costs is made of them, whatever a layout calls its column and whether the page or the
// report's code works it out: a user whose rights hide cost sees none of them, neither as it is nor worked out from
// costs withheld, but only the figures that a user who sees cost finds the same whatever the costs are.
TEST_F(Sweep, EveryReportShowsAUserWhoMayNotSeeCostOnlyWhatNoCostMakes) {
    fillSweepFirm(firm);
    firm.settings.set(setting::userRights, true);
    firm.session.user.hasEveryRight = true;
    const auto isReport = [this] { return dynamic_cast<ReportForm*>(&clerk.form()) != nullptr; };
    std::map<QString, QStringList> costless;
    forEveryForm(
        [&] {
            if (isReport())
                costless[clerk.formName()] = figuresAsRun();
        },
        {"zrtool"});
    raiseEveryCost(firm.session.books().store);
    forEveryForm(
        [&] {
            const QString name = clerk.formName();
            // The figures that it shows at both.
            if (isReport() && costless.contains(name))
                costless[name] = beyond(costless[name], beyond(costless[name], figuresAsRun()));
        },
        {"zrtool"});
    firm.session.user.seesCosts = false;
    int compared = 0;
    forEveryForm(
        [&] {
            const QString name = clerk.formName();
            if (isReport() && costless.contains(name)) {
                EXPECT_THAT(beyond(figuresAsRun(), costless[name]), testing::IsEmpty()) << qPrintable(name);
                compared += !costless[name].isEmpty();
            }
        },
        {"zrtool"});
    EXPECT_GT(compared, 200) << "most reports show figures that no cost makes";
}

// Also in the layouts that a report chooses only at other criteria than its defaults.
TEST_F(Sweep, EveryLayoutDeclaresItsColumnsOfCost) {
    int layouts = 0, columns = 0;
    for (const QFileInfo& file : QDir(sourcePath("rpt")).entryInfoList({"*.yaml"})) {
        ++layouts;
        for (const report::Cell& column : costColumnsOf(firm.session, file.baseName())) {
            ++columns;
            EXPECT_TRUE(column.mask.showsCost) << qPrintable(file.baseName() + " " + headingOf(column));
        }
    }
    // Read where the layouts are, and met the columns of cost of the profit reports among them.
    EXPECT_GT(layouts, 300);
    EXPECT_GT(columns, 100);
}

} // namespace
} // namespace qnvex::app
