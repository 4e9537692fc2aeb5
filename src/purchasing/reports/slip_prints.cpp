// The printed receiving slip and purchase return.

#include "core/lookup/lookup.h"
#include "core/settings/import.h"
#include "core/settings/report_formats.h"
#include "framework/form/registry.h"
#include "purchasing/reports/reports.h"
#include "schema/tables/ctm.h"
#include "schema/tables/ipitem.h"
#include "schema/tables/po.h"
#include "schema/tables/salc.h"
#include "schema/tables/sup.h"
#include "trade/kinds/kinds.h"
#include "trade/print/slip_print.h"

namespace qnvex::purchasing {
namespace {

using trade::SlipPrint;

/// Which layout a print form takes: the one of the settings, or always its own.
enum class Style { chosen, packages, sizes };

// Replaces the settings' choice when a print form has the package style. The receiving slip also
// takes no custom layout under this number, whether the style or the setting gave it.
constexpr int packageFormat = 2;

struct ReceivingLayout {
    const char* plain;
    // Falls back to the plain name, so an entry with one name, such as {"rpinpfmt2"}, prints the
    // same layout with or without customer orders. It must stay below `plain`, because members are
    // initialised in the order of their declaration.
    const char* withCustomer = plain;
};

// By the options of their settings.
constexpr std::array<ReceivingLayout, 6> receivingLayouts{{
    {"rpinpfmt", "rpinpfmt4"},
    {"rpinpfmt1", "rpinpfmt14"},
    {"rpinp2", "rpinp24"},
    {"rpinpfmt2"},
    {"rpinpfmta5"},
    {"rpinpfmta4"},
}};
constexpr std::array returnLayouts{"rpinpbfmt", "rpinpbfmt1", "rpinpb2", "rpinpbfmta5"};

// A supplier number that finds no record gives a blank row, so the slip still prints, with empty
// supplier variables.
void addSupplier(Session& session, const Row& header, Report& report) {
    const Row supplier = session.store.firstOrBlank(rowsWith({{sup::supno, header[sup::supno]}}));
    report.variables.insert(
        {{"cSupname", supplier[sup::supname]}, {"cTel", supplier[sup::tel1]}, {"cFax", supplier[sup::fax1]}});
}

/// The customer order that each line's purchase order serves.
void addCustomerOrders(Store& store, WorkTable& lines) {
    // Left joins keep a purchase order that has no customer order; an inner join would drop it
    // here.
    const Query orders = from(po::table)
                             .leftJoin(salc::table, salc::salcno == po::salcno)
                             .leftJoin(ctm::table, ctm::ctmno == salc::ctmno)
                             .select({po::salcno, salc::ctmno, ctm::shortname});
    // The columns are added to the whole table first, so the copy below has a place for its values
    // and a line without a purchase order keeps the same shape as the others.
    lines = lines.widened(orders.shape()->columns());
    for (Row& line : lines)
        if (const auto order = store.first(orders.where(po::pono == line[ipitem::pono])))
            line.copyFrom(*order);
}

void completeReceiving(Session& session, const Row& header, Report& report) {
    addSupplier(session, header, report);
    report.variables.insert({{"cIIsod", session.settings[setting::receivingIsoNumber]},
                             {"cIIsos", session.settings[setting::receivingIsoRevision]}});
    // receivingPrint() picks the `withCustomer` layout by this same setting, so the two tests have
    // to agree, or that layout would lack its columns.
    if (session.settings[setting::receivingPrintsCustomerOrder])
        addCustomerOrders(session.store, report.rows);
}

SlipPrint receivingPrint(Style style, const Settings& settings) {
    const int format = style == Style::packages ? packageFormat : settings[setting::receivingFormat];
    const ReceivingLayout layout = trade::ofFormat(receivingLayouts, format);
    return {
        .caption = "進貨單資料列印",
        .numberCaption = "進貨單號",
        .kind = trade::kinds::receiving(),
        .layout = style == Style::sizes                             ? "rpinpcolor"
                  : settings[setting::receivingPrintsCustomerOrder] ? layout.withCustomer
                                                                    : layout.plain,
        .complete = completeReceiving,
        .bySize = style == Style::sizes,
        .fillsPages = true,
        .takesCustomLayout = format != packageFormat,
    };
}

// Differs from the receiving slip in having one layout per option and no customer order columns,
// so addSupplier() alone completes it.
SlipPrint returnPrint(Style style, const Settings& settings) {
    const int format = style == Style::packages ? packageFormat : settings[setting::purchaseReturnFormat];
    return {
        .caption = "進貨退出單列印",
        .numberCaption = "退貨單號",
        .kind = trade::kinds::purchaseReturn(),
        .layout = style == Style::sizes ? "rpinpbcolor" : trade::ofFormat(returnLayouts, format),
        .complete = addSupplier,
        .bySize = style == Style::sizes,
        .fillsPages = true,
    };
}

} // namespace

void registerSlipPrints(FormRegistry& forms) {
    const auto add = [&](const char* name, auto print, Style style) {
        // The lambda copies the function pointer and the style because it outlives this call. The
        // settings are read when the print is opened, not when it is registered, so a changed
        // option takes effect without registering again.
        forms.add(name, [=](Session& session) { return print(style, session.settings); });
    };
    add("pinput", receivingPrint, Style::chosen);
    add("pinput2", receivingPrint, Style::packages);
    add("pinpcolor", receivingPrint, Style::sizes);
    add("pinpback", returnPrint, Style::chosen);
    add("pinpback2", returnPrint, Style::packages);
    add("pinpbcolor", returnPrint, Style::sizes);
}

} // namespace qnvex::purchasing
