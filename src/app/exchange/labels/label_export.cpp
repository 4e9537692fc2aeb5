/*
 * Writes barcode-label data to a text or DBF file in one pass from the export button. The run
 * checks the entries, gathers rows by slip or by goods range and category, hands them to another
 * window for correction, and writes what comes back. The list of output boxes built with the form
 * ties everything together: a box's position names its check column, and the ticked boxes decide
 * which columns are written.
 */
#include "app/exchange/labels/label_data.h"
#include "app/exchange/transfer_folder.h"
#include "app/forms.h"
#include "app/refusals.h"
#include "framework/forms.h"
#include "masterdata/goods/fields.h"
#include "platform/files/paths.h"
#include "schema/tables/goods.h"
#include "schema/tables/inp.h"

namespace qnvex::app {
namespace {

using namespace labels;

constexpr auto folder = textColumn("path", 250);
constexpr auto fileName = textColumn("filename", 100);
constexpr auto format = integerColumn("format");
constexpr int asText = 1;

// Positions count from 0 and names from 1, so box 0 is stored under check1. The layout and the
// reading of the ticks both go through here, which keeps each tick with its box.
Column<bool> boxColumn(int index) {
    return logicalColumn(Name(QString("check%1").arg(index + 1)));
}

/// The export's boxes stay as they were between runs; each run gathers afresh.
class LabelExportForm : public Form {
public:
    explicit LabelExportForm(FormContext context)
        : Form(std::move(context), "條碼資料輸出"), boxes_(outputBoxes(settings)) {
        // A site adjusts this window with the same script as the sales-slip export.
        switches["pscrprg"] = "Scr_outputo";
        // Evaluated against the current slip number, so clearing the slip opens the goods range
        // and the category again.
        const auto noSlip = [this] { return get(inp::tradeno).isEmpty(); };
        Items checks;
        for (int index = 0; const OutputBox& box : boxes_) {
            checks.push_back(check(boxColumn(index), box.caption).initially(box.checkedAtStart));
            ++index;
        }
        Range goodsRange = range(key(goods::goodno, "貨品代號 從", {goods::goodno, "seekgood"}).acceptsUnknown());
        goodsRange.from = std::move(goodsRange.from).enabledIf(noSlip);
        goodsRange.to = std::move(goodsRange.to).enabledIf(noSlip);
        arrange(stack({
            rows({
                {field(folder, "匯出路徑").width(50).initially(startingFolder(session))},
                {field(fileName, "匯出檔名").width(20).initially("aaa2")},
                // Each keystroke stores the number, so that the goods criteria close as soon as it holds text.
                {key(inp::tradeno, "進貨單號", {inp::tradeno, "seekinp"}).onTyping([](Entry&) {}),
                 options(format, "轉檔格式", {"txt", "dbf"})},
                {goodsRange},
                {masterdata::categoryBox("類　　別").listedOnly().enabledIf(noSlip)},
            }),
            framed("輸出欄位", flow(4, checks)),
            beside({
                gap(),
                button("匯出", [this] { run(); }).named("exportbtn").icon(Icon::exportData),
                button(Icon::close, "離開", [this] { cancel(); }).named("closebtn").alwaysGetsThrough(),
            }),
        }));
    }

private:
    bool textFormat() { return get(format) == asText; }

    // Keeps the order of the boxes, not the order of ticking, and with it the column order of the
    // file.
    std::vector<OutputBox> chosen() {
        std::vector<OutputBox> ticked;
        for (int index = 0; index < int(boxes_.size()); ++index)
            if (get(boxColumn(index)))
                ticked.push_back(boxes_[index]);
        return ticked;
    }

    // Returns false in every case, so that a check can report and fail in one statement.
    bool refuse(const QString& text, const std::optional<ColumnDef>& focus = {}) {
        prompter.inform(text);
        if (focus)
            moveTo(*focus);
        return false;
    }

    // Stops at the first failure, so one message appears at a time.
    bool checked() {
        if (get(folder).trimmed().isEmpty())
            return refuse(refusals::exportFolderMissing, folder);
        if (get(fileName).trimmed().isEmpty())
            return refuse(refusals::fileNameMissing, fileName);
        if (chosen().empty())
            return refuse(textFormat() ? "請至少選一個輸出欄位 txt" : "請至少選一個輸出欄位 dbf");
        return true;
    }

    void run() {
        if (!checked())
            return;
        const std::vector<OutputBox> columns = chosen();
        // The range and category go along even when a slip is given; gathering then goes by the
        // slip, so leftover criteria do no harm.
        const LabelSource source{
            .slip = get(inp::tradeno),
            .firstGoods = get(goods::goodno),
            .lastGoods = get(Column<QString>{rangeEnd(goods::goodno)}),
            .category = get(goods::kindno),
        };
        WorkTable gathered = gatherLabels(session, source);
        if (gathered.empty())
            return prompter.stop(refusals::noSuchData);
        // Leaving the correction window without a result ends the run before any file is touched.
        const auto edited = ask("inputob", {.rows = std::move(gathered)});
        if (!edited)
            return;
        // The ending follows the format: aaa2 becomes aaa2.txt for option 1 and aaa2.dbf
        // otherwise.
        const QString path = files::joined(session.pathOf(get(folder).trimmed()),
                                           get(fileName).trimmed() + (textFormat() ? ".txt" : ".dbf"));
        if (textFormat())
            writeText(path, edited->rows, columns);
        else
            writeTable(path, edited->rows, columns);
        // Reached only after the writer returns, and given the folder as typed rather than the
        // resolved path.
        rememberFolder(session, get(folder));
        prompter.inform("資料匯出成功");
    }

    const std::vector<OutputBox> boxes_;
};

} // namespace

void registerLabelExport(FormRegistry& forms) {
    forms.add<LabelExportForm>("inputo");
}

} // namespace qnvex::app
