// The purchase order's own small windows.

#include "trade/dialogs/dialogs.h"
#include "framework/kinds/dialog.h"
#include "framework/kinds/picker.h"
#include "purchasing/orders/order_form.h"
#include "schema/tables/ctm.h"
#include "schema/tables/goods.h"
#include "schema/tables/pitem.h"
#include "schema/tables/po.h"
#include "schema/tables/salc.h"
#include "schema/tables/sitem.h"

namespace qnvex::purchasing {
namespace {

/// The customer orders that still have lines to buy, one row for each, which the caller gathers.
Picker openCustomerOrders() {
    // The customer's name is a plain field here, not a looked-up one, so the caller's rows have to
    // carry ctmname beside the order's own columns.
    return {.caption = "未下完採購單之客戶訂單",
            .columns = {field(salc::salcno, "訂單單號"), field(salc::datadate, "訂單日期"),
                        field(salc::ctmno, "客戶代號"), field(ctm::ctmname, "客戶名稱").width(24),
                        field(salc::tamount, "訂單金額").amount(), field(salc::salesno, "業務代號"),
                        field(salc::ctmpo, "客戶訂單").width(16)}};
}

/// Customer-order lines of which more is ordered than bought: all of them, or those of the caller's goods.
struct OpenCustomerOrderLines {
    // False lists the open lines of all goods; true narrows them to the goods code that the caller
    // passes as its key.
    bool ofGoods = false;

    // Fetches the rows itself and puts them in place of any that came with the context, then lets
    // an ordinary Picker show them. The context is taken by value, so the caller's arguments stay
    // as they were, and it is moved on only after its session and key have been used.
    std::unique_ptr<Form> make(FormContext context) const {
        // A line of 10 with 4 bought is listed; one with all 10 bought is not.
        Condition which = sitem::tradeqty > sitem::poqty;
        if (ofGoods)
            which = which && sitem::goodno == context.arguments.key;
        // The left join keeps a line whose goods item is no longer on file; it just shows without
        // a name.
        context.arguments.rows =
            context.session.store.fetch(from(sitem::table)
                                            .leftJoin(goods::table, goods::goodno == sitem::goodno)
                                            .alsoSelect({goods::goodname})
                                            .where(which)
                                            .orderBy({sitem::salcno, sitem::goodno, sitem::shipdate}));
        // The condition of the fetch keeps this above zero: 10 ordered and 4 bought leave 6.
        const auto open = [](Entry& at) { return at.row[sitem::tradeqty] - at.row[sitem::poqty]; };
        return Picker{.caption = ofGoods ? "貨品未下採購之訂單明細" : "未下採購之訂單明細",
                      .columns = {field(sitem::salcno, "訂單單號"), field(sitem::ctmno, "客戶代號"),
                                  field(sitem::goodno, "貨品代號"), field(goods::goodname, "貨品名稱").width(24),
                                  field(sitem::tradeqty, "訂購數量").quantity(),
                                  field(sitem::poqty, "已採購數").quantity(),
                                  computed(numberColumn("openqty"), "未採購數", open).quantity(),
                                  field(sitem::shipdate, "預交日期")}}
            .make(std::move(context));
    }
};

/// The period whose sales the sales fill draws.
Prompt salesPeriod() {
    // A function and not a date, so that the day is asked of the session and not fixed when the
    // prompt is registered.
    const auto today = [](Session& session) { return Value(session.today()); };
    return {"銷貨日期範圍", beside({field(dateColumn("bdate"), "銷貨日期 從:").initially(today),
                                    field(dateColumn("edate"), "至:").initially(today)})};
}

/// The footer fields that the form itself does not show.
SubWindow footer() {
    return {"採購單單尾資料",
            rows({
                {field(po::term, "交易條件").phrases()},
                {field(po::shipdate, "交貨日期"), field(po::dstn, "目  的  地").phrases()},
                {field(po::loaddstn, "起  運  地").phrases(), field(po::shipment, "運送方式").phrases()},
                {field(po::pline1, "單尾一").wide()},
                {field(po::pline2, "單尾二").wide()},
                {field(po::pline3, "單尾三").wide()},
                {field(po::remark, "說        明").wide()},
            })};
}

/// The order's stored lines, each with the customer-order line that it serves, whose due date the clerk may type anew.
class CustomerDueDates : public Dialog {
public:
    // The rows are read from the dialog's own arguments, as the context has already been moved
    // into the base class. A caller that passes no rows gets an empty grid.
    explicit CustomerDueDates(FormContext context)
        : Dialog(std::move(context), "更新客戶交期"), lines_(arguments.rows.value_or(WorkTable())) {
        setMode(Mode::edit);
        // The new due date is the only column open to typing; the others show which line it
        // belongs to.
        arrange(grid(lines_, {.columns = {field(pitem::goodno, "貨品代號").readOnly(),
                                          field(goods::goodname, "貨品名稱").width(24).readOnly(),
                                          field(pitem::shipdate, "預交日期").readOnly(),
                                          field(pitem::salcno, "訂單單號").readOnly(),
                                          field(pitem::pshipdate, "客戶交期").readOnly(), field(newDue, "新客戶交期")},
                              .use = GridSpec::Use::cells,
                              .shownLines = 12}));
    }

    // The typed date has a column of its own in each row, apart from pshipdate, so that accept()
    // has both the old and the new due date.
    static constexpr auto newDue = dateColumn("bdate");

private:
    // Collects the moves of all lines before any is carried out, so a refusal halfway down the
    // grid leaves every due date as it was.
    void accept() override {
        std::vector<DueDateMove> moves;
        for (const Row& line : lines_) {
            // A blank new date means that the line keeps its due date. Testing it first lets lines
            // that serve no customer order pass as long as nothing is typed for them.
            if (line[newDue].isEmpty())
                continue;
            if (line[pitem::salcno].isEmpty())
                throw Refusal(QString("貨品 %1 未對應客戶訂單,無客戶交期可更新!").arg(line[pitem::goodno]));
            // The old due date travels with the order and the goods code: a line of order S1,
            // goods G, due 1 May and typed 8 May gives {S1, G, 1 May, 8 May}.
            moves.push_back({line[pitem::salcno], line[pitem::goodno], line[pitem::pshipdate], line[newDue]});
        }
        // Runs even when no date was typed, then with an empty list. The dialog finishes after it,
        // so an exception from it keeps the window from closing as accepted.
        moveCustomerDueDates(session, moves);
        finish({.rows = lines_});
    }

    WorkTable lines_;
};

} // namespace

void registerPurchaseOrderDialogs(FormRegistry& forms) {
    forms.add("looksapo", openCustomerOrders);
    // Both names open the same list. "seeksi4" needs a goods code as the caller's key, while
    // "seeksi3" ignores the key.
    forms.add("seeksi3", [] { return OpenCustomerOrderLines(); });
    forms.add("seeksi4", [] { return OpenCustomerOrderLines{.ofGoods = true}; });
    forms.add("pogetoutp", salesPeriod);
    forms.add("getpomore", footer);
    forms.add<CustomerDueDates>("poshipadd");
    forms.add("getpoqty", [] { return trade::QuantityCalculator{"採購數量計算"}; });
    forms.add("pitemrem", [] { return trade::LineDetails{"採購明細備註欄位輸入視窗"}; });
}

} // namespace qnvex::purchasing
