/*
 * Builds the screens from which a user starts the re-checks, and registers each under the name
 * that opens it. Some are boards of plain buttons; a `RangeCheck` becomes a dialog that asks for
 * ranges of codes, and a `BalanceCheck` becomes a report with a button that writes the figures.
 * They gather the input, call the recheck functions and tell the outcome, while the comparing and
 * writing is left to those functions. The counter dialog stands apart, as there the user types the
 * last numbers in directly.
 */
#include "trade/recheck/recheck_forms.h"

#include "core/session/waiting.h"
#include "framework/forms.h"
#include "framework/kinds/report_form.h"
#include "masterdata/partners/boxes.h"
#include "masterdata/references.h"
#include "schema/tables/ctm.h"
#include "schema/tables/ibseqno.h"
#include "schema/tables/inp.h"
#include "schema/tables/inpback.h"
#include "schema/tables/iseqno.h"
#include "schema/tables/obseqno.h"
#include "schema/tables/oseqno.h"
#include "schema/tables/outback.h"
#include "schema/tables/outp.h"
#include "schema/tables/po.h"
#include "schema/tables/salc.h"
#include "schema/tables/sup.h"
#include "trade/recheck/balances_check.h"
#include "trade/recheck/lots.h"
#include "trade/recheck/period_counters.h"
#include "trade/recheck/recheck.h"
#include "trade/refusals.h"

namespace qnvex::trade {
namespace {

Items hubButtons() {
    // The second of each pair is the name the button opens, so for a form registered in
    // `registerRecheckForms` the two spellings have to match.
    constexpr std::pair<const char*, const char*> checks[] = {
        {"庫存數量檢核", "chkqty"},     {"使用額度檢核", "chkcredit"},  {"應收沖帳檢核", "chkcashin"},
        {"應付沖帳檢核", "chkcashout"}, {"訂單數量檢核", "chkqtysa"},   {"採購數量檢核", "chkqtypo"},
        {"進銷單號調整", "chgtradeno"}, {"借還數量檢核", "chkborret"},  {"整批貨品刪除", "delgoods"},
        {"廠商預付檢核", "chkprein"},   {"轉帳還原處理", "chkacc"},     {"客戶預收檢核", "chkpreout"},
        {"發票作廢檢核", "chkbadrecp"}, {"採購領料檢核", "chkqtysmop"}, {"命令執行處理", "sqlquery"},
    };
    Items buttons;
    for (const auto& [caption, name] : checks)
        buttons.push_back(opening(caption, name));
    return buttons;
}

Items retotalButtons() {
    const auto running = [](const char* caption, void (*retotal)(Session&)) {
        // Takes the function pointer by value, as the button is pressed after `running` has
        // returned. The message follows the retotal, so an exception from it leaves the message
        // unsaid.
        const auto run = [retotal](Entry& at) {
            retotal(at.session);
            at.session.prompter.inform(refusals::updated);
        };
        return button(caption, run).asStop();
    };
    return {running("重新計算公司庫存", retotalStock),          running("重新計算寄售庫存", retotalConsignedStock),
            running("重新計算訂單庫存", retotalOrderStock),     running("重新計算多採庫存", retotalOverPurchaseStock),
            running("重新計算在途庫存", retotalInTransitStock), running("重新計算批號庫存", retotalLots)};
}

/// A re-check over one or two ranges. The form stays open for the next run.
struct RangeCheck {
    struct Codes {
        const char* caption;
        Reference reference;
        const char* tip = "";
    };
    using Ranges = std::vector<CodeRange>;

    QString caption;
    std::vector<Codes> ranges;
    // A plain function pointer, so the lambdas given for it can capture nothing. It gets one
    // `CodeRange` for each entry of `ranges`, in the same order; a check that reads `ranges[1]`
    // must declare two.
    void (*run)(Session&, const Ranges&);
    QString done = "存檔完畢!";

    std::unique_ptr<Form> make(FormContext context) const;
};

class RangeCheckForm : public Dialog {
public:
    RangeCheckForm(FormContext context, const RangeCheck& check)
        : Dialog(std::move(context), check.caption), check_(check) {
        Items boxes;
        for (const auto& [caption, reference, tip] : check.ranges)
            boxes.push_back(range(key(boxOf(reference), caption, reference).tip(tip)));
        arrange(flow(1, boxes));
    }

private:
    /// Named after its table, since slips and returns call their numbers alike.
    static Column<QString> boxOf(const Reference& reference) {
        // The same reference gives the same name each time, which is how `accept` finds the box
        // made in the constructor. Two ranges of one check must therefore refer to different
        // tables, as slips and returns do.
        return textColumn(reference.column.table, reference.column.width);
    }

    void accept() override {
        RangeCheck::Ranges ranges;
        for (const auto& codes : check_.ranges) {
            const auto box = boxOf(codes.reference);
            // A box left blank gives an empty string, which `CodeRange` takes as an open end, so
            // with both blank the range is open both ways.
            ranges.push_back({get(box), entries().value(rangeEnd(box).name).toText()});
        }
        check_.run(session, ranges);
        prompter.inform(check_.done);
    }

    // A copy, since the check that `make` is called on may be gone while the dialog is still open.
    const RangeCheck check_;
};

std::unique_ptr<Form> RangeCheck::make(FormContext context) const {
    return std::make_unique<RangeCheckForm>(std::move(context), *this);
}

RangeCheck creditCheck() {
    return {"使用額度重新計算檢核",
            {{"客戶代號 從", refer::customer, "按滑鼠二下可瀏覽資料,按滑鼠右鍵可查詢客戶資料"}},
            [](Session& session, const auto& ranges) { recheckCredit(session, ranges[0]); },
            refusals::updated};
}

RangeCheck receiptCheck() {
    return {"客戶應收沖帳檢核",
            {{"銷貨單號 從", {outp::tradeno, "seekoutp"}}, {"銷退單號 從", {outback::tradeno, "seekoutback"}}},
            [](Session& session, const auto& ranges) { recheckReceipts(session, ranges[0], ranges[1]); }};
}

RangeCheck paymentCheck() {
    return {"廠商應付沖帳檢核",
            {{"進貨單號 從", {inp::tradeno, "seekinp"}}, {"進退單號 從", {inpback::tradeno, "seekibp"}}},
            [](Session& session, const auto& ranges) { recheckPayments(session, ranges[0], ranges[1]); }};
}

RangeCheck purchaseOrderCheck() {
    return {"採購單已交數檢核", {{"採購單號 從", {po::pono, "seekpo"}}}, [](Session& session, const auto& ranges) {
                recheckPurchaseOrders(session, ranges[0]);
            }};
}

RangeCheck purchaseOrderIssueCheck() {
    return {"採購單已領數檢核", {{"採購單號 從", {po::pono, "seekpo"}}}, [](Session& session, const auto& ranges) {
                recheckPurchaseOrderIssues(session, ranges[0]);
            }};
}

RangeCheck customerOrderCheck() {
    return {"訂單已交數檢核", {{"訂單單號 從", {salc::salcno, "seeksalc"}}}, [](Session& session, const auto& ranges) {
                recheckCustomerOrders(session, ranges[0]);
            }};
}

class CounterForm : public Dialog {
public:
    explicit CounterForm(FormContext context) : Dialog(std::move(context), "單據目前編號調整處理") {
        std::vector<Items> lines{
            {options(byDay, "單號編碼方式", {"年月", "年月日"}, 0)},
            {field(period, "年月或年月日"), button("搜尋資料", [this] { search(); }).hotKey('S').asStop()}};
        for (const Counter& counter : counters)
            lines.push_back({field(counter.box(), counter.caption), check(counter.ticked, "更新")});
        arrange(stack({label("輸入格式例:年月->9101(四碼) 年月日->00910101(八碼)"), rows(lines)}));
    }

private:
    struct Counter {
        const char* caption;
        Column<QString> stored;
        Column<bool> ticked;

        // Named after the counter's table, because the stored columns are all `seqno` and would
        // otherwise share one box.
        Column<QString> box() const { return textColumn(stored.table, stored.width); }
    };

    static constexpr auto byDay = integerColumn("byday");
    static constexpr auto period = textColumn("period", 8);
    static constexpr Counter counters[] = {{"銷貨單號", oseqno::seqno, logicalColumn("sales")},
                                           {"銷退單號", obseqno::seqno, logicalColumn("salesreturns")},
                                           {"進貨單號", iseqno::seqno, logicalColumn("receiving")},
                                           {"進退單號", ibseqno::seqno, logicalColumn("purchasereturns")}};

    /// Filled up with blanks, so that too short a period is not taken for the beginning of another.
    QString periodIn(const Column<QString>& box) { return get(box).leftJustified(get(byDay) ? 8 : 4, u' ', true); }

    void search() {
        // The boxes are set before a blank period is refused, so by then they show what a period
        // of blanks gives, and no number from an earlier search stays behind.
        for (const Counter& counter : counters)
            set(counter.box(), lastNumberOf(store, counter.stored, periodIn(period)));
        if (get(period).isEmpty())
            throw Refusal("請輸入年月或年月日");
    }

    void accept() override {
        // The period comes from the number typed, not from the period box, so a number of another
        // period goes to that period's row. Each counter is saved in a transaction of its own: if
        // the third one fails, the first two stay changed.
        for (const Counter& counter : counters)
            if (get(counter.ticked) && !get(counter.box()).isEmpty())
                setLastNumber(session, counter.stored, periodIn(counter.box()), get(counter.box()));
        prompter.inform(refusals::updated);
        finish();
    }
};

/// A balance of partners against their documents: the run lists where it differs, and OK writes it as they give it.
struct BalanceCheck {
    QString caption;
    Range partners;
    // Has to be the column that `partners` asks for, since the range is read back from the
    // criteria under it.
    Column<QString> partner;
    QString explanation;
    const char* layout;
    QString agrees;
    WorkTable (*differences)(Session&, const CodeRange&);
    int (*recheck)(Session&, const CodeRange&);

    ReportKind kind() const {
        const auto rangeOf = [partner = partner](const Criteria& criteria) {
            return CodeRange{criteria[partner], criteria.end(partner)};
        };
        // Copies the whole check, because the one that `pointCheck` and `advanceCheck` call `kind`
        // on is a temporary that ends with that call.
        const auto recheckButton = [*this, rangeOf](Entry& at) {
            // Works from the criteria now in the form and not from a report shown before, so
            // partners that were not previewed may change if the range was edited since.
            const int changed = recheck(at.session, rangeOf(criteriaOf(at.form)));
            at.session.prompter.inform(changed == 0 ? agrees : QString("更新完成,共更新 %1 筆").arg(changed));
        };
        return {
            .caption = caption,
            .criteria = rows(
                {{partners}, {label(explanation), button("確定", recheckButton).named("okbtn").hotKey('O').asStop()}}),
            .layout = layout,
            .run =
                [*this, rangeOf](Session& session, const Criteria& criteria) {
                    const Waiting waiting(session.prompter, "正在比對資料...");
                    return Report{.rows = differences(session, rangeOf(criteria))};
                },
            .whenEmpty = {BoxKind::information, agrees},
        };
    }
};

ReportKind pointCheck() {
    return BalanceCheck{.caption = "客戶點數檢核計算",
                        .partners = masterdata::customerRange(),
                        .partner = ctm::ctmno,
                        .explanation = "預覽列出點數餘額與銷貨、銷退單據不符的客戶；按確定依單據重新計算點數餘額。",
                        .layout = "rpchkctmpoint",
                        .agrees = "客戶點數檢核無誤",
                        .differences = pointDifferences,
                        .recheck = recheckPoints}
        .kind();
}

/// The advances of either side, by its profile.
template <const Ledger& (*side)()>
ReportKind advanceCheck(QString caption, Range partners, Column<QString> partner, QString explanation,
                        const char* layout) {
    // The side is a template argument so that the lambdas below capture nothing and convert to the
    // function pointers `BalanceCheck` holds. `caption` is copied, not moved, as `agrees` is built
    // from it afterwards: 客戶預收檢核 gives 客戶預收檢核無誤.
    return BalanceCheck{
        .caption = caption,
        .partners = std::move(partners),
        .partner = partner,
        .explanation = std::move(explanation),
        .layout = layout,
        .agrees = caption + "無誤",
        .differences = [](Session& session,
                          const CodeRange& range) { return advanceDifferences(session, side(), range); },
        .recheck = [](Session& session, const CodeRange& range) { return recheckAdvances(session, side(), range); }}
        .kind();
}

ReportKind customerAdvanceCheck() {
    // The caption is also the one `recheckAdvances` logs this side under, but it is spelled out in
    // both places, so a change here leaves the log as it was.
    return advanceCheck<receivables>("客戶預收檢核", masterdata::customerRange(), ctm::ctmno,
                                     "預覽列出預收餘額與預收款、沖帳單不符的客戶；按確定依單據重新計算預收餘額。",
                                     "rpchkpreout");
}

ReportKind supplierAdvanceCheck() {
    return advanceCheck<payables>("廠商預付檢核", masterdata::supplierRange(), sup::supno,
                                  "預覽列出預付餘額與預付款、付款沖帳單不符的廠商；按確定依單據重新計算預付餘額。",
                                  "rpchkprein");
}

} // namespace

void registerRecheckForms(FormRegistry& forms) {
    forms.add<ButtonBoard>("chkall", "資料檢核處理", 3, hubButtons());
    forms.add<ButtonBoard>("chkqty", "重新計算庫存數", 2, retotalButtons());
    forms.add("chkcredit", creditCheck);
    forms.add("chkcashin", receiptCheck);
    forms.add("chkcashout", paymentCheck);
    forms.add("chkqtypo", purchaseOrderCheck);
    forms.add("chkqtysa", customerOrderCheck);
    forms.add("chkqtysmop", purchaseOrderIssueCheck);
    forms.add<CounterForm>("chgtradeno");
    // Not among the names in `hubButtons`, so that board has no button for it.
    forms.add("chkctmpoint", pointCheck);
    forms.add("chkpreout", customerAdvanceCheck);
    forms.add("chkprein", supplierAdvanceCheck);
}

} // namespace qnvex::trade
