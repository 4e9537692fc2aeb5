#pragma once

// The lot dialogs that every stock document shares. Each document registers them under its own names:
//
//     forms.add("tritemrem2", [] { return LotDetails{"調撥明細批號資料"}; });
//     forms.add("tranlotadd", [] { return LotBatch{"批號整批代入"}; });

#include "trade/form/document_form.h"
#include "trade/form/line_cells.h"

namespace qnvex::stockdocs {

/// The lot and remarks of the caller's line, as far as its table has them, with the stock, dates and cost that the lot
/// holds in the warehouse given as the key. A double-click on the lot lists the goods' lots of that warehouse.
struct LotDetails {
    QString caption;

    std::unique_ptr<Form> make(FormContext context) const;
};

/// The lots with stock in the warehouse given as the key, or in every warehouse, narrowed by goods and lot. It hands
/// back the ticked rows as `goodno`, `lotno`, `stno` and `tradeqty`, the quantity to take, which starts at the lot's
/// stock.
struct LotBatch {
    QString caption;
    bool everyWarehouse = false;

    std::unique_ptr<Form> make(FormContext context) const;
};

/// 代批號: on a line that has its goods, that line takes the lot chosen as its lot cell chooses one, and keeps its
/// quantity and price. On a line without, the lots that the picker of that name gives for the document's warehouse
/// become further lines; `complete` finishes each after it has taken its goods' units.
Command lotBatchButton(trade::DocumentForm& form, const char* picker, const ColumnDef& warehouse, trade::LineLot lot,
                       std::function<void(Row&)> complete = {});

} // namespace qnvex::stockdocs
