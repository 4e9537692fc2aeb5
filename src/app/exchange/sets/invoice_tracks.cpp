#include "app/exchange/sets/exchange_forms.h"
#include "app/forms.h"
#include "schema/tables/rphead.h"
#include "schema/tables/rphitem.h"

namespace qnvex::app::exchange {
namespace {

// The track letters of invoice periods, as the tax office hands them out: a period with its letters, replaced or kept
// whole. The invoice books and what they have issued stay as they are.
const ExchangeSet invoiceTracks{
    .files = {.key = rphead::monthno.name,
              .files = {{.suffix = "RPHEAD.DBF", .table = &rphead::table, .marks = {"monthno", "rpbdate", "rpedate"}},
                        {.suffix = "RPHITEM.DBF", .table = &rphitem::table, .marks = {"monthno", "recphead"}}}},
    .notOfSet = "所選擇匯入的檔案,無發票字軌檔,無法匯入",
};

} // namespace

void registerInvoiceTrackImport(FormRegistry& forms) {
    forms.add("recpheadtran", [] { return SetImportWindow{"發票字軌匯入系統", &invoiceTracks}; });
}

} // namespace qnvex::app::exchange
