/*
 * Builds the boxes of a document header that hold shipment data, bound to the form's own invoice
 * columns. shipmentFields lays out the rows and uses pickedText for the two terms boxes, while
 * currencyAndRate is a separate item for a form to place. The handlers keep a reference to the
 * form, so the form has to outlive the fields.
 */
#include "salesdocs/export/shipment_fields.h"

#include "core/settings/operation.h"
#include "trade/form/header_fields.h"

#include "masterdata/references.h"
#include "schema/tables/invoice.h"
#include "schema/tables/payterm.h"
#include "schema/tables/tradterm.h"

namespace qnvex::salesdocs {

Field pickedText(trade::DocumentForm& form, const ColumnDef& column, const QString& caption, const char* picker,
                 const ColumnDef& chosen) {
    const Column<QString> text{column};
    // picker is kept as a bare pointer, so pass a literal or another string that outlives the
    // field; chosen is copied into the handler.
    return field(column, caption).skipped().onDoubleClick([&form, text, picker, chosen] {
        if (!form.isEditing())
            return;
        // No answer, or one without rows, leaves the text as it was; of several rows the first
        // counts.
        if (const auto answer = form.ask(picker, {.key = form.get(text)}); answer && !answer->rows.empty())
            form.set(text, answer->rows[0].value(chosen.name).toText());
    });
}

Item currencyAndRate(trade::DocumentForm& form) {
    // Read once while the layout is built, so a later change of the setting does not reach this
    // rate box.
    const bool rateShown = form.settings[setting::documentsHaveCurrency];
    return beside({trade::currencyFields(form, trade::CurrencyShown::always),
                   field(form.own(invoice::exrate), "匯率").width(7).skipped().shownIf(!rateShown).onChange([&form] {
                       form.subtotal();
                   })});
}

Item shipmentFields(trade::DocumentForm& form) {
    const auto own = [&form](const ColumnDef& column) { return form.own(column); };
    return rows({
        {field(own(invoice::shipper), "Shipper").skipped(), field(own(invoice::vessel), "Vessel").width(30).skipped(),
         field(own(invoice::sailno), "Voyage").skipped()},
        {field(own(invoice::shipfrom), "From").skipped(), field(own(invoice::shipto), "To").skipped(),
         field(own(invoice::etp), "ETD").skipped(), field(own(invoice::eta), "ETA").skipped()},
        {pickedText(form, own(invoice::priterm), "交易方式", "seektradterm", tradterm::tradname).width(30),
         pickedText(form, own(invoice::payment), "付款方式", "seekpayterm", payterm::payname).width(30),
         field(own(invoice::lcno), "L/C No").skipped()},
        {key(own(invoice::subctmno), "Consignee", refer::customer).skipped(),
         key(own(invoice::notifyno), "Notify", refer::customer).skipped()},
    });
}

} // namespace qnvex::salesdocs
