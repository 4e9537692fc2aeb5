// PACKING: the packing list of an export shipment, made from its invoice: the goods in ranges of cartons, with what
// each carton weighs and measures, and the totals of cartons, weights and volume.

#include "masterdata/references.h"
#include "salesdocs/export/export.h"
#include "salesdocs/export/shipment_fields.h"
#include "salesdocs/refusals.h"
#include "schema/tables/ctm.h"
#include "schema/tables/goods.h"
#include "schema/tables/iitem.h"
#include "schema/tables/invoice.h"
#include "schema/tables/packing.h"
#include "schema/tables/paitem.h"
#include "schema/tables/smark.h"
#include "schema/views.h"
#include "trade/form/fills.h"
#include "trade/form/header_fields.h"
#include "trade/form/line_cells.h"
#include "trade/kinds/exports.h"
#include "trade/lines/line_defaults.h"

namespace qnvex::salesdocs {
namespace {

constexpr char replaceQuestion[] = "此PACKING已有明細,是否刪除重新抓入";

RecordEditor packingEditor() {
    return {"PACKING管理系統", views::packing_v, packing::invono, "seekpacking", "lookpackingbrs", "ppacking"};
}

// Its contents come from an invoice through copyInvoice or are typed in. It keeps no amounts, so
// its cells carry no handlers for totals; what the bottom row shows is worked out from the lines.
class PackingForm : public trade::DocumentForm {
public:
    explicit PackingForm(FormContext context)
        : DocumentForm(context, trade::kinds::packingList(), packingEditor(), views::paitem_v) {
        arrange(stack({
            headerFields(),
            tabs({{"裝箱明細", cartonLines()}, {"出貨資料", shipmentFields(*this)}, {"嘜頭備註", marksAndRemarks()}}),
            totalsRow(),
        }));
    }

private:
    // The list's own number is packing::invono, while invono2 holds the invoice that copyInvoice
    // reads when the button beside it is pressed.
    Item headerFields() {
        return rows({
            {trade::numberField(*this, "Packing No", "seekpacking"),
             beside({trade::dateField(*this, "日　　期", refusals::dateMissing), trade::calendarButton(*this)}),
             currencyAndRate(*this)},
            {beside({key(packing::invono2, "Invoice No", {invoice::invono, "seekinvo"}).width(10),
                     button("代INVOICE", [this] { copyInvoice(); }).hotKey('V').whileEditing()}),
             key(packing::ctmno, "客戶代號", refer::customer),
             lookedUp(ctm::ctmname, "客戶名稱", packing::ctmno).width(24), field(packing::contactor, "Attn").skipped()},
        });
    }

    // Weights and measurement are those of one carton, so a line's share in the totals depends on
    // its number of cartons too. Cartons, quantity per carton and quantity are separate entries:
    // no handler here works one out from the others.
    Item cartonLines() {
        const auto name = [](Entry& at) { return trade::goodsText(at.session, at.row[paitem::goodno]); };
        return trade::lineGridOf(*this, {.columns = {
                                             lineNumber(paitem::line_no, "項 次").width(5),
                                             field(paitem::ctnno, "箱號").width(10),
                                             trade::goodsCell(*this, "貨品代號"),
                                             computed(goods::goodname, "貨品名稱", name).width(16),
                                             field(paitem::pkgs, "箱數").width(6),
                                             field(paitem::pquan, "每箱數量").width(7),
                                             field(paitem::tradeqty, "數　量").quantity(),
                                             field(paitem::nw, "每箱淨重").width(8),
                                             field(paitem::gw, "每箱毛重").width(8),
                                             field(paitem::meas, "每箱材積").width(8),
                                             field(paitem::packing, "包裝").width(10).skipped(),
                                         }});
    }

    Item marksAndRemarks() {
        return rows({
            {pickedText(*this, packing::shipmark, "嘜　　頭", "seeksmark", smark::context).lines(4).wide()},
            {field(packing::remark, "備　　註").phrases().lines(3).wide().skipped()},
        });
    }

    Item totalsRow() {
        // The pointer to member chooses the total to return, so one function serves all four. It
        // uses packedTotals, whereas the invoice form adds up its lines with shippedTotals.
        const auto packed = [this](Decimal trade::kinds::PackedTotals::*part) {
            return [this, part](Entry&) -> Value {
                return trade::kinds::packedTotals({items.begin(), items.end()}).*part;
            };
        };
        return beside({
            gap(),
            computed(numberColumn("cartons", 8, 1), "總箱數", packed(&trade::kinds::PackedTotals::cartons)).readOnly(),
            computed(numberColumn("totnw", 12, 3), "總淨重", packed(&trade::kinds::PackedTotals::net)).readOnly(),
            computed(numberColumn("totgw", 12, 3), "總毛重", packed(&trade::kinds::PackedTotals::gross)).readOnly(),
            computed(numberColumn("totmeas", 12, 3), "總材積", packed(&trade::kinds::PackedTotals::volume)).readOnly(),
        });
    }

    /// A packing list has no amounts: its totals are worked out from its lines as they are shown.
    void subtotal() override {}
    // With no amounts there is nothing to tax either.
    void retax() override {}

    /// The invoice's customer, shipment and terms, and its goods in cartons of their packing quantity.
    void copyInvoice() {
        const QString number = get(packing::invono2);
        const auto shipped = store.first(from(invoice::table).where(invoice::invono == number));
        // Both an empty number and one that no invoice bears are refused before anything on the
        // form changes.
        if (number.isEmpty() || !shipped)
            throw Refusal(refusals::noData);
        // Read in line order, so that the goods are handed on for packing in the sequence of the
        // invoice.
        const WorkTable invoiced =
            store.fetch(from(iitem::table).where(iitem::invono == number).orderBy({iitem::line_no}));
        std::vector<Row> lines = trade::kinds::packedLines({invoiced.begin(), invoiced.end()});
        // The check is on the packed lines, not the invoice's, so it also refuses an invoice that
        // has lines but yields nothing to pack.
        if (lines.empty())
            throw Refusal(refusals::invoiceWithoutLines);
        // Asked only once there are lines to put in, and before the header is touched, so the
        // refusals above leave the packing list as it was.
        trade::confirmReplacing(*this, replaceQuestion);
        // These columns bear the same names in both tables. The person addressed is set separately
        // afterwards, because the column is spelt contacter in the invoice and contactor here.
        header().copyFrom(*shipped, {packing::ctmno, packing::curtype, packing::exrate, packing::salesno,
                                     packing::payment, packing::priterm, packing::shipper, packing::shipfrom,
                                     packing::shipto, packing::lcno, packing::etp, packing::eta, packing::sailno,
                                     packing::vessel, packing::shipmark, packing::mdesc});
        set(packing::contactor, (*shipped)[invoice::contacter]);
        // Gives the lines the shape of the packing list's table, which is the form bringIn is
        // handed. They are moved, so the vector must not be read after this.
        const WorkTable rows(Shape::of(paitem::table), std::move(lines));
        // No subtotal has to follow, unlike in the invoice form, since the totals row reads the
        // new lines itself. No completing step is given either, so the goods master is not
        // consulted here for missing weights.
        trade::bringIn(*this, rows, {.lines = trade::Fill::Lines::replace, .leftOut = {paitem::pkno}});
    }
};

} // namespace

void registerPackingForm(FormRegistry& forms) {
    forms.add<PackingForm>("packing");
}

} // namespace qnvex::salesdocs
