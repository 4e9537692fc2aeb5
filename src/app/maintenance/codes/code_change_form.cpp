// 代號更改調整: a customer's, supplier's, goods item's or warehouse's code changed in every table that holds it, or
// merged into another that is on file. The preview counts the rows of each table, and only a preview is carried out.

#include "app/forms.h"
#include "app/maintenance/codes/code_change.h"
#include "framework/forms.h"
#include "masterdata/references.h"
#include "schema/tables/ctm.h"
#include "schema/tables/goods.h"
#include "schema/tables/stock.h"
#include "schema/tables/sup.h"

namespace qnvex::app {
namespace {

// Counts from 1, in the order of the options below: 1 customer, 2 supplier, 3 goods item, 4
// warehouse.
constexpr auto kindChosen = integerColumn("codekind");
constexpr auto newCode = textColumn("newcode", 20);
constexpr auto merging = logicalColumn("mergecode");

// previewed_ and preview_ belong together: showPreview() fills both, and apply() works from them
// without reading the boxes again. Every box that goes into a change empties the preview when it
// is altered, so a filled preview matches what the boxes said.
class CodeChangeForm : public Form {
public:
    explicit CodeChangeForm(FormContext context) : Form(std::move(context), "代號更改調整") {
        // The kind is fixed in each test, but the choice is read when the test is called, so the
        // fields follow the option as it changes.
        const auto shownFor = [this](CodeKind kind) { return [this, kind] { return chosenKind() == kind; }; };
        const PreviewRows buttons = previewRows({.preview = [this] { showPreview(); },
                                                 .applyCaption = "執行更改",
                                                 .apply = [this] { apply(); },
                                                 .previewed = [this] { return !preview_.empty(); }});
        arrange(stack({
            rows({
                {options(kindChosen, "更改類別", {"客戶", "廠商", "貨品", "庫別"}).initially(1).onChange(forgetting())},
                {beside({key(ctm::ctmno, "原客戶代號", refer::customer)
                             .onChange(forgetting())
                             .shownIf(shownFor(CodeKind::customer)),
                         lookedUp(ctm::ctmname, "客戶名稱", ctm::ctmno).shownIf(shownFor(CodeKind::customer))})},
                {beside({key(sup::supno, "原廠商代號", refer::supplier)
                             .onChange(forgetting())
                             .shownIf(shownFor(CodeKind::supplier)),
                         lookedUp(sup::supname, "廠商名稱", sup::supno).shownIf(shownFor(CodeKind::supplier))})},
                {beside({key(goods::goodno, "原貨品代號", refer::goodsItem)
                             .onChange(forgetting())
                             .shownIf(shownFor(CodeKind::goods)),
                         lookedUp(goods::goodname, "貨品名稱", goods::goodno).shownIf(shownFor(CodeKind::goods))})},
                {beside({key(stock::stno, "原庫別代號", refer::warehouse)
                             .onChange(forgetting())
                             .shownIf(shownFor(CodeKind::warehouse)),
                         lookedUp(stock::stname, "庫別名稱", stock::stno).shownIf(shownFor(CodeKind::warehouse))})},
                {field(newCode, "新代號").onChange(forgetting())},
                {check(merging, "合併至既有代號").onChange(forgetting()).enabledIf([this] {
                    return chosenKind() == CodeKind::customer || chosenKind() == CodeKind::supplier;
                })},
                {label("*合併:原代號之單據與餘額併入新代號,原代號刪除;僅客戶與廠商可合併")},
                {label("*執行前自動備份資料;更改記錄於代號更改單及異動記錄")},
            }),
            buttons.previewRow,
            grid(preview_,
                 {.columns = {field(codepreview::table, "資料表").width(14),
                              field(codepreview::column, "欄位").width(14), field(codepreview::rows, "筆數").width(10)},
                  .use = GridSpec::Use::list,
                  .shownLines = 10}),
            buttons.applyRow,
        }));
    }

private:
    // The clamp brings an entry outside the options into range, and the cast needs the options to
    // stand in the order of CodeKind: 1 gives 0, the customer, as does an entry of 0, while 9
    // gives 3, the warehouse.
    CodeKind chosenKind() { return CodeKind(std::clamp(get(kindChosen), 1, 4) - 1); }

    CodeChange chosen() {
        const CodeKind kind = chosenKind();
        // Only the code box of the chosen kind is read, whatever the hidden ones still hold. The
        // merge tick counts for customers and suppliers alone, because it can have been set before
        // another kind was chosen, and disabling its box does not clear it.
        return {.kind = kind,
                .from = get(Column<QString>{*masterOf(kind).code}).trimmed(),
                .to = get(newCode).trimmed(),
                .merge = get(merging) && (kind == CodeKind::customer || kind == CodeKind::supplier)};
    }

    /// What is carried out is what was previewed, never what the boxes say after.
    Handler forgetting() {
        return [this] { forget(); };
    }
    void forget() {
        // With no preview there is nothing to forget, and the refresh is spared.
        if (preview_.empty())
            return;
        preview_ = WorkTable(preview_.shape());
        refresh();
    }

    void showPreview() {
        CodeChange change = chosen();
        // A refused change throws here, so the result goes into a local first and both members are
        // set only after success. Otherwise a new change could stand beside the rows of an older
        // one.
        WorkTable shown = previewCodeChange(session, change);
        previewed_ = std::move(change);
        preview_ = std::move(shown);
        Grid::of(*this).select(0);
        refresh();
    }

    void apply() {
        qint64 rows = 0;
        for (const Row& row : preview_)
            rows += row[codepreview::rows];
        const CodeMaster& master = masterOf(previewed_.kind);
        const QString what = previewed_.merge
                                 ? QString("%1代號 %2 將合併至 %3").arg(master.caption, previewed_.from, previewed_.to)
                                 : QString("%1代號 %2 將更改為 %3").arg(master.caption, previewed_.from, previewed_.to);
        // Declining leaves the preview as it is, and the same change can still be carried out.
        if (!prompter.confirm(QString("%1,共 %2 個資料表 %3 筆,執行前將先備份資料,確定執行?")
                                  .arg(what)
                                  .arg(preview_.size())
                                  .arg(rows)))
            return;
        // A failure leaves by an exception before the preview is emptied, so the change can be
        // tried again. After a success the emptied preview keeps the same change from being
        // carried out twice.
        const CodeChangeDone done = applyCodeChange(session, previewed_, windowTitle());
        preview_ = WorkTable(preview_.shape());
        refresh();
        // A warehouse has no change sheet, and the message then ends after the number of rows.
        prompter.inform(QString("更改完畢,共 %1 筆%2")
                            .arg(done.rows)
                            .arg(done.sheet.isEmpty() ? QString() : ",代號更改單 " + done.sheet));
    }

    CodeChange previewed_;
    WorkTable preview_{{codepreview::table, codepreview::column, codepreview::rows}};
};

} // namespace

void registerCodeChange(FormRegistry& forms) {
    forms.add<CodeChangeForm>("chgnofmt");
}

} // namespace qnvex::app
