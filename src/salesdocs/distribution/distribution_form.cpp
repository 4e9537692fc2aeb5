// 配貨資料處理系統: the goods to share out, the customers who share them, and what each customer gets of each goods.
// The fills share the goods out; 轉訂單 makes the stored allotments into customer orders.

#include "core/lookup/lookup.h"
#include "masterdata/references.h"
#include "salesdocs/distribution/distribution.h"
#include "schema/tables/ctm.h"
#include "schema/tables/doitem.h"
#include "schema/tables/doitemc.h"
#include "schema/tables/doitemg.h"
#include "schema/tables/dorder.h"
#include "schema/tables/goods.h"
#include "schema/views.h"
#include "trade/form/document_form.h"
#include "trade/form/header_fields.h"
#include "trade/form/line_cells.h"
#include "trade/kinds/kinds.h"
#include "trade/lines/line_defaults.h"

namespace qnvex::salesdocs {
namespace {

// Keeps three sets of lines under one header: goods, customers and allotments. The goods grid
// works out its allotted and unallotted quantities from the allotment cursor, and the fills
// rewrite that cursor through a draft. Conversion goes another way: it works on the stored
// distribution, so it runs while browsing, and the record is reloaded afterwards to show the order
// numbers. The fills run only while editing.
RecordEditor distributionEditor() {
    return {"配貨資料處理系統", views::dorder_v, dorder::dono, "dorderfmt", "lookdorderbrs"};
}

class DistributionForm : public trade::DocumentForm {
public:
    // The two cursors are bound before the body runs, as the grids arranged there are built on
    // them.
    explicit DistributionForm(FormContext context)
        : DocumentForm(context, trade::kinds::distribution(), distributionEditor(), views::doitem_v),
          allotments_(addLines(views::doitemg_v)), customers_(addLines(views::doitemc_v)) {
        arrange(stack({
            headerFields(),
            tabs({{"配貨貨品", goodsLines()}, {"配貨客戶", customerLines()}, {"配貨明細", allotmentLines()}}),
            toolButtons(),
        }));
    }

private:
    Item headerFields() {
        return rows({
            {trade::numberField(*this, "配貨單號", "seekdorder"),
             beside({trade::dateField(*this, "配貨日期", "配貨日期未輸入"), trade::calendarButton(*this)}),
             combo(dorder::salesno, "業務代號", refer::salespeople).skipped()},
            {field(dorder::ookind, "配貨類別").width(20).skipped(), trade::projectFields(*this)},
            {field(dorder::rem, "備        註").lines(2).wide().phrases().skipped()},
        });
    }

    // Sums the allotments as they stand in the grid, those already made into orders included, as
    // allottedOf does for a draft.
    Decimal allotted(const QString& goods) {
        Decimal quantity;
        for (const Row& line : allotments_)
            if (line[doitemg::goodno] == goods)
                quantity += line[doitemg::tradeqty];
        return quantity;
    }

    Item goodsLines() {
        const auto name = [](Entry& at) { return trade::goodsText(at.session, at.row[doitem::goodno]); };
        const auto given = [this](Entry& at) { return allotted(at.row[doitem::goodno]); };
        // With 100 to distribute and allotments of 30 and 45, this shows 25; allotments of 60 and
        // 50 show -10, as nothing here stops at zero.
        const auto left = [this](Entry& at) { return at.row[doitem::doqty] - allotted(at.row[doitem::goodno]); };
        const bool priced = seesPrices();
        return trade::lineGridOf(
            *this, {.columns = {
                        lineNumber(doitem::line_no, "項 次").width(5),
                        trade::goodsCell(*this, "貨品代號").onLeave([this](Entry& at) { takeListPrice(at.row); }),
                        computed(goods::goodname, "貨品名稱", name).width(18),
                        field(doitem::doqty, "配貨總量").quantity(),
                        computed(numberColumn("allotted"), "已配數量", given).quantity(),
                        computed(numberColumn("unallotted"), "未配數量", left).quantity(),
                        field(doitem::doshipqty, "已出貨量").quantity().readOnly(),
                        field(doitem::saleprice2, "標準售價").price().shownIf(priced),
                        field(doitem::discrate, "折 數%").width(6).shownIf(priced),
                        field(doitem::grem, "備        註").width(20),
                    }});
    }

    // Runs on leaving the goods cell, so a price already on the line is kept, and its discount
    // with it; only a line with goods and a zero price takes the list price and the default
    // discount.
    void takeListPrice(Row& line) {
        if (!trade::hasGoods(line) || !line[doitem::saleprice2].isZero())
            return;
        line.set(doitem::saleprice2, getfldname(store, goods::listprice, goods::goodno, line[doitem::goodno]));
        trade::defaultDiscount(settings, line);
    }

    // The order of these lines matters to the fills: 10 whole units shared evenly among three
    // customers go 4, 3, 3, the odd one to the first. A customer entered twice shares once, and
    // conversion takes the first of their order numbers that is not blank.
    Item customerLines() {
        return grid(customers_,
                    {.columns =
                         {
                             key(doitemc::ctmno, "客戶代號", refer::customer),
                             lookedUp(ctm::ctmname, "客戶名稱", doitemc::ctmno).width(30),
                             field(doitemc::dono2, "客戶訂單號").width(20).tip("轉訂單時填入訂單的客戶訂單號"),
                         },
                     .required = doitemc::ctmno,
                     .name = "xbrowse3"});
    }

    // The order number is read-only because it marks an allotment as converted: the fills then
    // keep its quantity, and conversion passes it over. Conversion also leaves out lines without a
    // quantity above zero.
    Item allotmentLines() {
        const auto name = [](Entry& at) { return trade::goodsText(at.session, at.row[doitemg::goodno]); };
        const bool priced = seesPrices();
        return grid(allotments_, {.columns =
                                      {
                                          key(doitemg::ctmno, "客戶代號", refer::customer),
                                          lookedUp(ctm::ctmname, "客戶名稱", doitemg::ctmno).width(14),
                                          key(doitemg::goodno, "貨品代號", refer::goodsItem).width(16),
                                          computed(goods::goodname, "貨品名稱", name).width(16),
                                          field(doitemg::tradeqty, "配貨數量").quantity(),
                                          field(doitemg::shipdate, "交貨日期"),
                                          field(doitemg::saleprice2, "標準售價").price().shownIf(priced),
                                          field(doitemg::discrate, "折 數%").width(6).shownIf(priced),
                                          field(doitemg::rem, "備        註").width(16),
                                          field(doitemg::salcno, "訂單單號").readOnly(),
                                      },
                                  .required = doitemg::goodno,
                                  .name = "xbrowse2",
                                  // Due on the distribution's day, unless the clerk says otherwise.
                                  .onNewLine = [this](Entry& at) {
                                      // A due date already on the line is kept. Conversion carries
                                      // the date to the order line.
                                      if (at.row[doitemg::shipdate].isEmpty())
                                          at.row.set(doitemg::shipdate, get(dorder::datadate));
                                  }});
    }

    Item toolButtons() {
        const auto fill = [this](void (*rule)(const Session&, trade::Document&)) {
            // `rule` is captured by value, since the button calls this function long after `fill`
            // has returned.
            return [this, rule] {
                trade::requireEditing(*this);
                onDraft([this, rule](trade::Document& draft) { rule(session, draft); });
            };
        };
        return beside({
            button("平均分配", fill(shareEvenly)).named("avgbtn").hotKey('T').whileEditing(),
            button("依比例", fill(shareInProportion)).named("ratebtn").hotKey('Q').whileEditing(),
            // It writes the orders on the allotments, a change of the distribution.
            button("轉訂單", [this] { convertToOrders(); })
                .named("tsalcbtn")
                .hotKey('G')
                .icon(Icon::copy)
                .needs(Right::edit),
            gap(),
        });
    }

    // The rule works on a draft and may refuse, as when no customers are entered; it does so
    // before the grid is cleared, so the clerk's allotments stay. Only the allotments are taken
    // back from the draft: a rule's changes to the header, goods or customers would be lost. They
    // are replaced as a whole because the fills both add lines and sort them.
    void onDraft(const std::function<void(trade::Document&)>& rule) {
        trade::Document worked = draft();
        rule(worked);
        allotments_.removeAll();
        for (const Row& line : worked.extraLines)
            allotments_.append().copyFrom(line);
        refresh();
    }

    // convert reads the distribution from the store by its number, so edits not yet saved would be
    // missed; hence the browsing check. It throws when no allotment is left to convert, and then
    // neither the reload nor the message follows.
    void convertToOrders() {
        trade::requireBrowsing(*this);
        if (!hasRecord())
            return;
        const QStringList orders = convert(session, recordKey());
        reload();
        prompter.inform("此配貨單已轉訂單: " + orders.join("、"));
    }

    // Adds the form's own lines in the places where the fills look for them: allotments in
    // `extraLines`, customers in `cheques`. Swapping the two would break both fills.
    trade::Document draft() override {
        trade::Document distribution = DocumentForm::draft();
        distribution.extraLines = {allotments_.begin(), allotments_.end()};
        distribution.cheques = {customers_.begin(), customers_.end()};
        return distribution;
    }

    /// A distribution has no totals.
    void subtotal() override {}
    void retax() override {}

    Cursor& allotments_;
    Cursor& customers_;
};

} // namespace

void registerDistributionForm(FormRegistry& forms) {
    forms.add<DistributionForm>("dorder");
}

} // namespace qnvex::salesdocs
