// 單據結轉作業處理系統: the preview lists every document of the chosen kinds dated up to the day, whether it moves to
// the history tables and why it stays; 執行結轉 moves what the preview listed as moving, and nothing else.

#include "app/forms.h"
#include "app/refusals.h"
#include "core/session/waiting.h"
#include "core/settings/system.h"
#include "framework/forms.h"
#include "trade/carry_forward/carry_forward.h"

namespace qnvex::app {
namespace {

constexpr auto until = dateColumn("cfdate");
constexpr auto fromPartner = textColumn("cfpartner1", 10);
constexpr auto toPartner = textColumn("cfpartner2", 10);

/// A tick per kind, ticked at first.
ColumnDef chosen(size_t index) {
    // Built once, on the first call, and not changed afterwards, so the character pointers handed
    // to logicalColumn stay valid until the program ends. Kind 0 gets "cfkind1", kind 1 "cfkind2";
    // an index beyond the carried kinds makes at() throw.
    static const std::vector<std::string> names = [] {
        std::vector<std::string> all;
        for (size_t at = 0; at < trade::carriedKinds().size(); ++at)
            all.push_back("cfkind" + std::to_string(at + 1));
        return all;
    }();
    return logicalColumn(names.at(index).c_str());
}

class CarryForwardForm : public Form {
public:
    explicit CarryForwardForm(FormContext context) : Form(std::move(context), "單據結轉作業處理系統") {
        Items ticks;
        // The position in carriedKinds ties a tick to its kind, here and in criteria(), so both
        // must walk the same list in the same way.
        for (size_t index = 0; index < trade::carriedKinds().size(); ++index)
            ticks.push_back(check(chosen(index), trade::carriedKinds()[index].choice).initially(true));
        // The buttons share state through preview_ and previewed_. The previewed callback answers
        // yes when at least one listed row would move, so a listing in which every document stays
        // does not count.
        const PreviewRows buttons = previewRows({.preview = [this] { showPreview(); },
                                                 .applyCaption = "執行結轉",
                                                 .apply = [this] { apply(); },
                                                 .previewed = [this] { return moving() > 0; }});
        arrange(stack({
            rows({
                {field(until, "結轉日期").initially([](Session& session) {
                    return Value(session.settings[setting::closingDate]);
                })},
                {field(fromPartner, "客戶/廠商代號 從"), field(toPartner, "至")},
            }),
            beside(std::move(ticks)),
            label("結轉日期以前(含)之單據移至歷史資料;單據連同沖帳、退貨等相關單據一併結轉,未沖帳者保留。"),
            label("各庫別依結轉單據之庫存淨額產生期初進貨單(期初註記),庫存、批號及帳款檢核結果不變。"),
            buttons.previewRow,
            grid(preview_,
                 {.columns = {field(trade::carried::caption, "單據").width(6),
                              field(trade::carried::number, "單號").width(11), field(trade::carried::date, "日期"),
                              field(trade::carried::partner, "對象").width(9),
                              field(trade::carried::moves, "結轉").width(4),
                              field(trade::carried::why, "保留原因").width(44)},
                  .use = GridSpec::Use::list,
                  .shownLines = 12}),
            buttons.applyRow,
        }));
    }

private:
    // Reads the entries as they stand now. Partner codes are trimmed, and a run without a ticked
    // kind is refused here, before the preview does any work.
    trade::CarryForwardCriteria criteria() {
        trade::CarryForwardCriteria wanted{
            .until = get(until), .fromPartner = get(fromPartner).trimmed(), .toPartner = get(toPartner).trimmed()};
        for (size_t index = 0; index < trade::carriedKinds().size(); ++index)
            if (entries().value(chosen(index).name).toBool())
                wanted.kinds.push_back(trade::carriedKinds()[index].header);
        if (wanted.kinds.empty())
            throw Refusal("請選擇結轉之單據");
        return wanted;
    }

    // Counts by the same mark that the grid shows. With 12 rows listed of which 5 carry a reason
    // to stay, the result is 7.
    int moving() const {
        return int(std::ranges::count_if(
            preview_, [](const Row& row) { return row[trade::carried::moves] == trade::carried::yes; }));
    }

    void showPreview() {
        // Read first, so that a refusal leaves the earlier listing and its criteria untouched.
        const trade::CarryForwardCriteria wanted = criteria();
        WorkTable shown = [&] {
            // The inner function bounds the life of the wait notice, which is gone before the grid
            // is refreshed or a refusal is shown.
            const Waiting waiting(prompter, "結轉資料分析中,請稍候..");
            return trade::previewCarryForward(session, wanted);
        }();
        // Must be asked before the move below, which leaves the local table in an unspecified
        // state.
        const bool none = shown.empty();
        preview_ = std::move(shown);
        // The criteria are stored together with the rows they produced. The two members describe
        // one and the same run and have to change together.
        previewed_ = wanted;
        Grid::of(*this).select(0);
        refresh();
        // Thrown last, so that the emptied grid is already in view when the user reads that
        // nothing matched.
        if (none)
            throw Refusal(refusals::noSuchData, BoxKind::information);
    }

    // Works from the stored criteria and rows, not from the entries: a date altered after the
    // preview has no effect on what is moved.
    void apply() {
        if (!previewed_)
            return;
        // Declining leaves the listing in place, so the user can still go ahead without another
        // preview.
        if (!prompter.confirm(QString("共 %1 筆單據將結轉至歷史資料,確定執行?").arg(moving())))
            return;
        trade::CarriedForward done;
        {
            // What was listed is gone, or part of it where a batch failed: the next carry-forward previews afresh.
            const auto listed = qScopeGuard([this] {
                // Runs when the block is left, by success or by exception, and after the wait
                // notice has ended, since that is declared later. Clearing any sooner would take
                // away the criteria and rows that carryForward is given. The new table has the
                // same columns but no rows.
                preview_ = WorkTable(preview_.shape());
                previewed_.reset();
                refresh();
            });
            const Waiting waiting(prompter, "單據結轉中,請稍候..");
            done = trade::carryForward(session, *previewed_, preview_, windowTitle());
        }
        // By now the listing is empty and moving() would give 0, so the figures come from the
        // result.
        QString said = QString("結轉完畢,共 %1 筆").arg(done.documents);
        if (!done.openings.empty())
            said += QString(",期初進貨單 %1 張").arg(done.openings.size());
        if (!done.pointsOpenings.empty())
            said += QString(",期初點數銷貨單 %1 張").arg(done.pointsOpenings.size());
        // Documents that others changed since the preview are not a failure; the rest has moved,
        // and these are named so that the user can look at them.
        if (!done.changedMeanwhile.isEmpty())
            said += "\n以下單據已被其他使用者變更,未結轉:" + done.changedMeanwhile.join("、");
        prompter.inform(said);
    }

    WorkTable preview_{{trade::carried::caption, trade::carried::number, trade::carried::date, trade::carried::partner,
                        trade::carried::moves, trade::carried::why, trade::carried::table}};
    // Empty until the first preview and again after each run; apply() does nothing in that state.
    std::optional<trade::CarryForwardCriteria> previewed_;
};

} // namespace

void registerCarryForward(FormRegistry& forms) {
    forms.add<CarryForwardForm>("outptran");
}

} // namespace qnvex::app
