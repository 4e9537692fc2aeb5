#pragma once

// Rules for one goods record, shared by the goods form and the quick add.

#include "core/session/session.h"

namespace qnvex::masterdata {

/// The stored item; a blank one when there is none.
Row storedGoods(Store& store, const QString& code);

/// What the copy button of each form takes from another item.
std::vector<ColumnDef> copiedByGoodsForm();
std::vector<ColumnDef> copiedByQuickAdd();

/// Gives blank middle and major classes those of the item's category.
void takeCategoryClasses(Store& store, Row& item);
/// The tax marks and the default picture path, once the item has its code.
void completeGoods(const Settings& settings, Row& item);

/// Says so when another item has this one's barcode.
void noticeSharedBarcode(Session& session, const Row& item);
/// Twelve digits followed by their check digit.
QString ean13(const QString& serial);
/// The barcode for twelve typed digits, or without any the one after the last that the firm has issued.
QString issueBarcode(Store& store, const QString& typed);

} // namespace qnvex::masterdata
