// A supplier's quotation: the supplier's own codes of goods and the prices quoted, in tiers from a batch quantity up,
// with the least quantity and the pack in which the supplier sells. Saving makes the supplier the main supplier of
// every goods item quoted.

#include "framework/forms.h"
#include "masterdata/references.h"
#include "purchasing/refusals.h"
#include "purchasing/supplier_quotes/rules.h"
#include "purchasing/supplier_quotes/supplier_quotes.h"
#include "schema/tables/currency.h"
#include "schema/tables/goods.h"
#include "schema/tables/sqitem.h"
#include "schema/tables/squot.h"
#include "schema/tables/sup.h"
#include "schema/views.h"
#include "trade/amounts/consignment.h"
#include "trade/amounts/totals.h"
#include "trade/lines/goods_fills.h"

namespace qnvex::purchasing {
namespace {

class SupplierQuoteForm : public RecordForm {
public:
    explicit SupplierQuoteForm(FormContext context)
        : RecordForm(std::move(context), {.caption = "廠商詢價管理系統",
                                          .source = views::squot_v,
                                          .key = squot::supno,
                                          .browseForm = "looksquotbrs",
                                          .printForm = "psquot"}) {
        searchesItself = true;
        arrange(stack({heading(), grid(lines_, {.columns = columns(), .required = sqitem::goodno}), fillButtons()}));
    }

private:
    Item heading() {
        const auto ofSupplier = [](const ColumnDef& column, const QString& caption) {
            return lookedUp(column, caption, squot::supno, sup::supno);
        };
        return rows({
            {beside({mainKey(squot::supno, "廠商代號", "seeksup"), keyHint("F5")}),
             ofSupplier(sup::supname, "廠商名稱").wide()},
            {ofSupplier(sup::tel1, "電話"), ofSupplier(sup::fax1, "傳真")},
            {beside({field(squot::indate, "建檔日期").named("getkey1").todayIfEmpty(), keyHint("F7")}),
             beside({button("代貨品佣金", [this] { copyCommissioned(); })
                         .named("gcitembtn")
                         .hotKey('H')
                         .icon(Icon::copy)
                         .tip("代入貨品佣金明細的貨品"),
                     gap()})},
            {field(squot::rem, "備    註").phrases().lines(2).wide()},
        });
    }

    std::vector<Field> columns() {
        const auto carryDate = [this] { carryQuoteDate(lines_, Grid::of(*this).lineIndex()); };
        const auto total = [](Entry& at) {
            return trade::lineAmount(at.row, at.form.decimals.amount, sqitem::saleprice);
        };
        const auto notice = [](const char* viewer) {
            return [viewer](Entry& at) { at.form.ask(viewer, {.record = &at.row}); };
        };
        return {
            key(sqitem::goodno, "貨 品 代 號", {goods::goodno, "seekgood", "getgoods"}).width(16),
            lookedUp(goods::goodname, "貨  品  名  稱", sqitem::goodno).width(24),
            field(sqitem::sgoodno, "原 廠 貨 號").width(16),
            field(sqitem::datadate, "報價日期").onEnter(carryDate),
            lookedUp(goods::unit, "單位", sqitem::goodno),
            combo(sqitem::curtype, "幣別", listOf(currency::curtype)),
            field(sqitem::tradeqty, "數量").quantity(),
            field(sqitem::saleprice, "單價").price(),
            computed(numberColumn("lineamount"), "總價", total).amount(),
            field(sqitem::note1, "說明"),
            field(sqitem::maxqty, "採購批量").quantity(),
            // It comes from the goods master, by the fills.
            field(sqitem::lminqty, "最低採量").quantity().readOnly(),
            field(sqitem::edate, "有效日期"),
            commandCell("到期通告", "說明", notice("gcnoteedit")).named("gcnotebtn"),
            commandCell("銷售通告", "說明", notice("opnoteedit")).named("opnotebtn"),
            field(sqitem::spquan, "包裝數量").quantity(),
        };
    }

    Item fillButtons() {
        return beside({
            keyHint("F6"),
            trade::batchGoodsButton(*this, lines_, isBlankQuoteLine, takeTickedGoods),
            trade::categoryGoodsButton(*this, lines_, takeGoodsAtListPrice),
            gap(),
        });
    }

    /// A line for each goods item of the supplier's consignment commissions, in place of the lines or after them.
    void copyCommissioned() {
        if (!isEditing())
            throw Refusal("本功能須於新增或修改狀態下,才能使用!", BoxKind::stop);
        QStringList codes = trade::commissionedGoods(store, get(squot::supno));
        if (codes.isEmpty())
            throw Refusal("貨品佣金明細未建立", BoxKind::stop);
        if (!lines_.empty()) {
            const Answer replace = prompter.show({BoxKind::yesNoCancel, "明細已有資料,刪除現有資料"});
            if (replace != Answer::yes && replace != Answer::no)
                return;
            if (replace == Answer::yes) {
                lines_.removeAll();
            } else if (prompter.confirm("重複貨品忽略不附加")) {
                for (const Row& line : lines_)
                    codes.removeAll(line[sqitem::goodno]);
            }
        }
        for (const QString& code : codes)
            lines_.append().set(sqitem::goodno, code);
        Grid::of(*this).select(0);
    }

    /// Opened for a supplier without a quotation, it shows the last one.
    void opened() override {
        RecordForm::opened();
        const QString wanted = arguments.key.trimmed();
        if (!wanted.isEmpty() && recordKey() != wanted)
            showRecord(store.value(squot::supno, from(squot::table).orderBy({descending(squot::supno)})));
    }

    /// By supplier, or from a list of those entered within dates. A supplier without a quotation, or a list closed
    /// without a choice, shows the first quotation; a cancelled search changes nothing.
    std::optional<QString> search() override {
        const auto found = ask("squotfrm");
        if (!found)
            return std::nullopt;
        const QString code = found->key.trimmed();
        if (!code.isEmpty() && store.any(from(squot::table).where(squot::supno == code)))
            return code;
        return store.value(squot::supno, from(views::squot_v));
    }

    void onNew() override { set(squot::indate, session.today()); }

    /// A quotation without a supplier would make its goods those of no supplier.
    void beforeSave() override {
        if (get(squot::supno).isEmpty())
            throw Refusal(refusals::supplierCodeBlank);
    }

    void beforeWrite() override { writing_ = true; }
    void afterWrite() override { makeMainSupplier(store, recordKey()); }

    /// Each save is logged once, as committed or as rolled back.
    bool storeRecord() override {
        const QString supplier = recordKey();
        writing_ = false;
        try {
            RecordForm::storeRecord();
        } catch (const Refusal&) {
            if (writing_)
                log(supplier, "savebtn", "REVERT");
            throw;
        }
        log(supplier, "savebtn", "COMMIT");
        return true;
    }

    bool goesOn(Mode saved) override { return saved == Mode::add && prompter.confirm(refusals::savedGoOn); }

    bool writing_ = false;
    Cursor& lines_ = addLines(views::sqitem_v, sqitem::goodno);
};

} // namespace

void registerSupplierQuotes(FormRegistry& forms) {
    forms.add<SupplierQuoteForm>("squot");
}

} // namespace qnvex::purchasing
