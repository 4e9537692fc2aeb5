// 歷史結轉資料刪除系統: the carried-forward documents of the kinds ticked, dated on or before a day, leave the history
// tables. The preview counts what goes and lists what stays and why; the deletion asks for a backup of today first.

#include "app/forms.h"
#include "app/maintenance/history/deletion.h"
#include "app/refusals.h"
#include "framework/forms.h"

namespace qnvex::app {
namespace {

constexpr auto lastDay = dateColumn("enddate");
constexpr auto kindCaption = textColumn("kindname", 10);
constexpr auto documents = integerColumn("docqty");
constexpr auto lines = integerColumn("lineqty");
constexpr auto keptCount = integerColumn("keepqty");
constexpr auto number = textColumn("tradeno", 10);
constexpr auto why = textColumn("reason", 80);
constexpr auto backupAt = textColumn("lastbackup", 30);

// The name is built from the history header's table name, so a table called "abc" gives the column
// "del_abc". The constructor lays out the tick and showPreview reads it back through this same
// function, which keeps the two on one column as long as no two kinds share a header twin.
Column<bool> tickOf(const HistoryKind& kind) {
    return logicalColumn(Name("del_" + kind.header.name.toString()));
}

// The deletion works from previews_ alone; the two work tables only show what it holds. The path
// is showPreview, which fills previews_, then apply, which confirms, demands a backup, takes the
// previews out and hands them one by one to deleteHistory.
class HistoryDeletionForm : public Form {
public:
    explicit HistoryDeletionForm(FormContext context) : Form(std::move(context), "歷史結轉資料刪除系統") {
        Items ticks;
        for (const HistoryKind& kind : historyKinds())
            ticks.push_back(check(tickOf(kind), kind.caption).initially(true));
        // Whether there is a preview to apply is judged by previews_ being filled, not by rows
        // being shown: a preview that finds only documents to keep fills the grids and still
        // leaves previews_ empty.
        const PreviewRows buttons = previewRows({.preview = [this] { showPreview(); },
                                                 .applyCaption = "執行刪除",
                                                 .apply = [this] { apply(); },
                                                 .previewed = [this] { return !previews_.empty(); },
                                                 .needs = Right::remove});
        arrange(stack({
            rows({{field(lastDay, "刪除截止日期"), label("(含當日,此日以前的結轉資料將刪除)")}}),
            framed("刪除單據種類", flow(9, ticks)),
            rows({{field(backupAt, "最近一次備份").width(30).readOnly().initially(backupNote())}}),
            buttons.previewRow,
            grid(summary_, {.columns = {field(kindCaption, "單據種類"), field(documents, "刪除單據筆數"),
                                        field(lines, "刪除明細筆數"), field(keptCount, "保留單據筆數")},
                            .use = GridSpec::Use::list,
                            .shownLines = 9}),
            grid(kept_,
                 {.columns = {field(kindCaption, "單據種類"), field(number, "保留單號"), field(why, "保留原因").wide()},
                  .name = "xbrowse2",
                  .use = GridSpec::Use::list,
                  .shownLines = 6}),
            buttons.applyRow,
        }));
    }

private:
    QString backupNote() {
        const auto made = latestBackup(session);
        return made ? session.format(Date(made->date())) + made->toString(" HH:mm") : QString("尚無備份資料");
    }

    void showPreview() {
        const Date last = get(lastDay);
        if (last.isEmpty())
            throw Refusal("請輸入刪除截止日期", BoxKind::stop);
        // Everything is gathered here before clearPreview runs, so a refusal over a blank date or
        // missing ticks leaves the earlier preview and its rows as they were.
        std::vector<HistoryDeletion> found;
        for (const HistoryKind& kind : historyKinds())
            if (get(tickOf(kind)))
                found.push_back(previewDeletion(store, kind, last));
        // A ticked kind adds an entry even when it has no documents to delete, so this is empty
        // only when no kind is ticked.
        if (found.empty())
            throw Refusal("請選擇刪除單據種類", BoxKind::stop);
        clearPreview();
        for (const HistoryDeletion& preview : found) {
            summary_.append()
                .set(kindCaption, preview.kind->caption)
                .set(documents, int(preview.deleted.size()))
                .set(lines, int(preview.lines))
                .set(keptCount, int(preview.kept.size()));
            for (const auto& [kept, reason] : preview.kept)
                kept_.append().set(kindCaption, preview.kind->caption).set(number, kept).set(why, reason);
        }
        // True only when every ticked kind would delete nothing. With kinds that would delete 0, 4
        // and 0 documents it is false, and all three previews are held for apply, where the empty
        // ones add nothing to the total.
        const bool none = std::ranges::all_of(found, [](const auto& preview) { return preview.deleted.empty(); });
        const bool kept = !kept_.empty();
        if (!none)
            previews_ = std::move(found);
        // The refresh comes before the refusal below because that message points the clerk to the
        // kept documents and their reasons, which must already be in the grid.
        refresh();
        if (none)
            throw Refusal(kept ? "無可刪除之資料,保留的單據及原因如下" : refusals::noSuchData, BoxKind::information);
    }

    void clearPreview() {
        previews_.clear();
        summary_ = WorkTable(summary_.shape());
        kept_ = WorkTable(kept_.shape());
    }

    /// A backup of today, or one that the clerk makes now.
    void requireBackup() {
        // The calendar day counts, not the hours passed: a backup made at 23:50 no longer serves
        // at 00:10. No backup at all also gives false.
        const auto isToday = [](const std::optional<QDateTime>& made) {
            return made && made->date() == QDate::currentDate();
        };
        if (isToday(latestBackup(session)))
            return;
        if (!prompter.confirm("最近一次備份: " + backupNote() + "\n刪除歷史資料前必須先備份,是否執行資料備份處理?"))
            throw Refusal(refusals::noBackupToday, BoxKind::stop);
        // What the backup form returns is not used. The latest backup is looked up again below, so
        // closing that form without making one still ends in the refusal.
        ask("pbackup");
        set(backupAt, backupNote());
        if (!isToday(latestBackup(session)))
            throw Refusal(refusals::noBackupToday, BoxKind::stop);
    }

    // Saying no to the question, or a refusal by requireBackup, leaves previews_ untouched, so the
    // clerk can apply the same preview again.
    void apply() {
        qint64 going = 0;
        for (const HistoryDeletion& preview : previews_)
            going += preview.deleted.size();
        if (!prompter.confirmRisk(QString("共 %1 筆結轉單據將刪除,刪除後無法復原,確定執行?").arg(going)))
            return;
        requireBackup();
        // Taken out before the first deletion, so that previews_ is empty however the loop ends
        // and a preview cannot be applied twice.
        const std::vector<HistoryDeletion> previews = std::exchange(previews_, {});
        qint64 deleted = 0;
        try {
            for (const HistoryDeletion& preview : previews)
                deleted += deleteHistory(session, preview, windowTitle());
        } catch (const Refusal&) {
            // The kinds before it are deleted, each in its own transaction; what is shown is then no longer so.
            clearPreview();
            refresh();
            throw;
        }
        clearPreview();
        refresh();
        prompter.inform(QString("刪除完畢,共 %1 筆單據").arg(deleted));
    }

    // Each entry points to its kind in the static list of historyKinds(), which outlives the form,
    // so the pointers stay good between preview and deletion.
    std::vector<HistoryDeletion> previews_;
    WorkTable summary_{{kindCaption, documents, lines, keptCount}};
    WorkTable kept_{{kindCaption, number, why}};
};

} // namespace

void registerHistoryDeletion(FormRegistry& forms) {
    forms.add<HistoryDeletionForm>("clshdata");
}

} // namespace qnvex::app
