// The further prices of one goods item: by dealer level, quantity, package, customer and supplier.

#include "framework/forms.h"
#include "masterdata/goods/fields.h"
#include "masterdata/goods/goods.h"
#include "masterdata/references.h"
#include "schema/catalogue.h"
#include "schema/tables/cgitem.h"
#include "schema/tables/ctm.h"
#include "schema/tables/ctmgood.h"
#include "schema/tables/goods.h"
#include "schema/tables/gpprice.h"
#include "schema/tables/sqitem.h"
#include "schema/tables/squot.h"
#include "schema/tables/sup.h"

namespace qnvex::masterdata {
namespace {

SubWindow quantityBreaks() {
    std::vector<Items> lines;
    for (int i = 1; i <= 10; ++i)
        lines.push_back({field(goods::table.numbered("maxqty", i), QString("%1. 批量").arg(i)).quantity(),
                         field(goods::table.numbered("discrate", i), "折數%"),
                         field(goods::table.numbered("mprice", i), "單價").price()});
    return {"貨品批量價位", rows(lines)};
}

// All twenty packages of an item lie in a single row of the package table. The row is read, or
// made, when the dialog opens and is written only on accepting.
class PackPriceForm : public Dialog {
public:
    // The title is made before the base exists, so it takes the key from the context. The cursor
    // comes after the base and may use its store and arguments.
    explicit PackPriceForm(const FormContext& context)
        : Dialog(context, context.arguments.key + " 包裝價目表"),
          prices_(store, from(gpprice::table).where(gpprice::goodno == arguments.key).limit(1)) {
        // An item without package prices gets a row in memory with its code filled in. From here
        // on there is always a first row, which record() relies on.
        prices_.requery();
        if (prices_.empty())
            prices_.append().set(gpprice::goodno, arguments.key);
        arrange(beside({tenPackages(1), tenPackages(11)}));
        // Without the right to edit the dialog stays in browse mode, and accept() then closes it
        // without writing.
        setMode(rights.allows(Right::edit) ? Mode::edit : Mode::browse);
    }

private:
    // One half of the twenty: a first of 1 gives packages 1 to 10, and 11 gives 11 to 20.
    static Item tenPackages(int first) {
        std::vector<Items> lines;
        for (int i = first; i < first + 10; ++i) {
            // Adds the package number to a column stem, so that the name, price and goods code on
            // a line belong to the same package.
            const auto column = [i](const char* stem) { return gpprice::table.numbered(stem, i); };
            lines.push_back({field(column("gpname"), QString("%1. 包裝").arg(i)).width(12),
                             field(column("gprice"), "售價").price(),
                             key(column("goodno"), "貨號", refer::goodsItem).width(12)});
        }
        return rows(lines);
    }

    Row* record() override { return &prices_[0]; }

    // A row appended by the constructor reaches the store only here, so cancelling leaves nothing
    // behind.
    void accept() override {
        if (isEditing())
            prices_.writeBack();
        finish();
    }

    Cursor prices_;
};

/// One item's lines in the price lists of all customers, or of all suppliers.
struct PartnerPrices {
    QString caption;
    // Besides holding the goods code, this column decides through its table which lines are read.
    Column<QString> item;
    // The customer or supplier of a line, compared with listHead when the lines are written.
    Column<QString> partner;
    Column<QString> listHead; // a partner's list is found through its head row
    std::vector<Field> columns;

    std::unique_ptr<Form> make(FormContext context) const;
};

// One form serves both customers and suppliers; whatever differs between them comes from the
// PartnerPrices it is given.
class PartnerPriceForm : public CodeTableForm {
public:
    // The lines are described before the base exists, hence a static function and the key taken
    // from the context.
    PartnerPriceForm(const FormContext& context, const PartnerPrices& prices)
        : CodeTableForm(context, linesOf(prices, context.arguments.key)), prices_(prices) {}

private:
    static CodeTable linesOf(const PartnerPrices& prices, const QString& code) {
        // Copied into the lambda below, which is called after this function has returned.
        const Query lines = from(tableOf(prices.item)).where(prices.item == code);
        // A partner may have several lines for the item, by date, quantity or remark.
        return {code + " " + prices.caption, [lines](Session&, const ViewArguments&) { return lines; }, prices.columns,
                prices.partner};
    }

    // Makes sure that each partner on the lines has a head row, then writes the lines. Without its
    // head a line would be stored but not found through the partner's list.
    void write() override {
        const TableDef& heads = tableOf(prices_.listHead);
        for (Row& line : rows) {
            // The goods code isn't among the columns shown, so a newly entered line has to be
            // given it here.
            line.set(prices_.item, arguments.key);
            const QString partner = line[prices_.partner];
            // Asked afresh for each line, so a new partner with two lines gets its head at the
            // first and is found at the second.
            if (!store.any(from(heads).where(prices_.listHead == partner)))
                store.insert(heads, Row(heads).set(prices_.listHead, partner).set(ctmgood::indate, session.today()));
        }
        rows.writeBack();
    }

    const PartnerPrices prices_;
};

// The form keeps its own copy of this description, so the description need not outlive the call.
std::unique_ptr<Form> PartnerPrices::make(FormContext context) const {
    return std::make_unique<PartnerPriceForm>(context, *this);
}

// The lines are in the customer goods table and the heads in another, both keyed by customer. The
// customer's name is only looked up from the code.
PartnerPrices customerPrices() {
    return {"客戶售價",
            cgitem::goodno,
            cgitem::ctmno,
            ctmgood::ctmno,
            {
                key(cgitem::ctmno, "客戶代號", refer::customer),
                lookedUp(ctm::ctmname, "客戶名稱", cgitem::ctmno).width(22).wide(),
                field(cgitem::ctmgno, "客戶貨號").width(16),
                key(cgitem::curtype, "幣別", refer::currencyCode),
                field(cgitem::saleprice, "單價").price(),
                field(cgitem::limitprice, "最低成交價").price(),
                field(cgitem::edate, "有效日期"),
                field(cgitem::remark, "備註"),
            }};
}

PartnerPrices supplierPrices() {
    // Fills in today's date only where none stands, so changing the supplier on a dated line keeps
    // its date.
    const auto defaultDate = [](Entry& at) {
        if (at.row[sqitem::datadate].isEmpty())
            at.row.set(sqitem::datadate, at.session.today());
    };
    return {"廠商詢價",
            sqitem::goodno,
            sqitem::supno,
            squot::supno,
            {
                key(sqitem::supno, "廠商代號", refer::supplier).onChange(defaultDate),
                lookedUp(sup::supname, "廠商名稱", sqitem::supno).width(22).wide(),
                field(sqitem::datadate, "報價日期"),
                field(sqitem::sgoodno, "原廠貨號").width(16),
                key(sqitem::curtype, "幣別", refer::currencyCode),
                field(sqitem::saleprice, "單價").price(),
                field(sqitem::maxqty, "批量").quantity(),
                field(sqitem::note1, "備註"),
            }};
}

} // namespace

void registerGoodsPriceWindows(FormRegistry& forms) {
    // The dealer levels from 6 on; the quick-add dialog starts the same fields at 1.
    forms.add("moreprice", [](Session& session) { return SubWindow{"盤商價 6-10欄", dealerLevels(session, 6)}; });
    forms.add("goodsqprice", quantityBreaks);
    forms.add<PackPriceForm>("gpprice");
    forms.add("ctmgoodadd", customerPrices);
    forms.add("squotadd", supplierPrices);
}

} // namespace qnvex::masterdata
