#pragma once

#include "framework/kinds/report_form.h"
#include "trade/document/kind.h"

namespace qnvex::trade {

/// The print form of one stored document, opened with its number as the key.
///
/// The layout gets the lines as rows, each with its amount as `money`, and every header column as a variable whose
/// first letter tells its kind: `cTradeno`, `dTradedate`, `nAmount`. Layouts derive from rpt/slip.yaml.
struct SlipPrint {
    QString caption;
    QString numberCaption;
    DocumentKind kind;
    QString layout;
    /// Adds variables and columns, and may rearrange the rows. It sees the prices even when they are to be hidden.
    std::function<void(Session&, const Row& header, Report&)> complete = {};
    /// One row for all the sizes of a goods group in one colour, with their quantities as the text `sizes`.
    bool bySize = false;
    /// Fills the last page with blank rows: to 10 lines, or to a site script's `xpage_line`.
    bool fillsPages = false;
    bool takesCustomLayout = true;
    /// Whether 不印單價 is ticked at first. Without the price right it always is.
    bool hidesPrices = false;
    /// Pads the lines to whole pages of 5 × setting 1:375 lines, which the layout gets as `nPage_lineno`.
    bool fillsBlocks = false;

    /// The print's own choices, in place of 不印單價 and 依貨號排序, above 自訂格式.
    std::optional<std::vector<Items>> options = {};
    /// Of those choices, the ones that start from what the opening form passes under their names.
    std::vector<ColumnDef> passed = {};
    /// The layout by those choices, where it is not always `layout`, unless 自訂格式 is ticked.
    std::function<QString(const Criteria&)> layoutBy = {};
    /// By those choices, once the lines are complete and before any page is filled.
    std::function<void(Session&, const Criteria&, Report&)> arrangeLines = {};
    /// What 自訂格式 offers at first.
    QString customLayout = "udf_rpt1";
    /// Set, it refuses a typed layout that is blank or that is not in the report folder with this stop.
    QString missingLayout = {};
    /// A number that is not stored prints as a blank document of that number, where it would say that there is none.
    bool printsUnstored = false;

    std::unique_ptr<Form> make(FormContext context) const;
};

/// Whether 自訂格式 is ticked, so that the layout is the one typed.
bool printsTypedLayout(const Criteria& criteria);

/// The entry for a format setting's option; the first one for an option that there is not.
template <class T, size_t count>
T ofFormat(const std::array<T, count>& layouts, int format) {
    return layouts[size_t(format) < count ? format : 0];
}

} // namespace qnvex::trade
