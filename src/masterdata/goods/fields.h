#pragma once

// Fields that several of the goods windows have.

#include "framework/controls/button.h"
#include "framework/controls/criteria_fields.h"
#include "framework/controls/field.h"

namespace qnvex::masterdata {

/// Hidden from a user who may not see costs.
Field costField(const ColumnDef& column, const QString& caption);
/// The category codes in stored order.
Field categoryBox(const QString& caption);
/// A free text with a button that offers what the categories hold in that column of theirs.
Item classBox(Field box, const char* picker, const QString& tip);
Field barcodeBox();
Field goodsPicture();
Field supplierName();
/// The first `count` custom fields, without those that are switched off.
std::vector<Field> customGoodsFields(const Session& session, int count);
/// The same for a grid, where one that the site has not named has no heading.
std::vector<Field> customGoodsColumns(const Session& session, int count);
/// Five dealer levels from `first` on, under their heading.
Item dealerLevels(const Session& session, int first, Items besides = {});
/// The caption of dealer price level 1 to 5: 盤商價 and its name, or its number where the firm has named none.
QString dealerPriceCaption(const Settings& settings, int level);
/// Whether the sales price rule takes the dealer levels as percentages of the list price rather than as prices.
bool dealerLevelsAreRates(const Settings& settings);

/// Takes these columns of the form's record from an item that the user names.
Command copyGoodsButton(std::vector<ColumnDef> columns);
/// Opens a memo of the form's record in a window of its own.
Command longTextButton(const Column<QString>& column);
/// A goods code with a button for the goods query.
Item withGoodsQuery(Field code);
/// Of goods codes over any table's column; a double-click browses them and a right-click queries them.
Range goodsRange(const ColumnDef& column, Prefill prefill = Prefill::stored);

} // namespace qnvex::masterdata
