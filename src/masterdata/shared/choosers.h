#pragma once

#include "framework/controls/criteria_fields.h"
#include "masterdata/forms.h"

namespace qnvex::masterdata {

/// A report's list of codes with the button that fills it; read it with `criteria.listed(column)`.
Item customerList(const ColumnDef& column, const QString& caption = "指定客戶");
Item supplierList(const ColumnDef& column, const QString& caption = "指定廠商");
Item goodsList(const ColumnDef& column, const QString& caption = "指定貨品");

void registerChoosers(FormRegistry& forms);

} // namespace qnvex::masterdata
