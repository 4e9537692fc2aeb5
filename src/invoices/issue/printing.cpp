#include "invoices/issue/printing.h"

#include "core/settings/system.h"
#include "schema/tables/opitem.h"

namespace qnvex::invoices {
namespace {

using namespace trade::invoices;

// Columns of the invoice's line table.
constexpr auto accname = textColumn("accname", 2);
constexpr auto rowtype = numberColumn("rowtype", 1, 0);

/// Writes the copy's name down the first rows, one character to a row, adding blank rows where there are fewer.
void nameCopy(Report& copy, const QString& letters, int type, int lotteryPart) {
    while (int(copy.rows.size()) < letters.size())
        copy.rows.append().set(rowtype, int(RowType::filler));
    for (int place = 0; place < letters.size(); ++place)
        copy.rows[size_t(place)].set(accname, QString(letters[place]).trimmed());
    copy.variables["lnType"] = type;
    copy.variables["lnPh"] = lotteryPart;
}

} // namespace

std::vector<Report> a4Copies(const Report& invoice, bool withCopy) {
    Report copy = invoice;
    copy.layout = "rprecpA4";
    std::vector<Report> copies;
    nameCopy(copy, "第一聯：存根聯", 1, 0);
    copies.push_back(copy);
    nameCopy(copy, "第二聯：扣抵聯", 2, 0);
    copies.push_back(copy);
    if (withCopy) {
        // The further copy is without what the lines' remarks say, and so is the buyer's after it.
        for (Row& row : copy.rows)
            row.set(opitem::rem, QString());
        nameCopy(copy, " 副聯    ", 4, 0);
        copies.push_back(copy);
    }
    // An invoice that bears the buyer's business number takes no part in the prize draw, and has no lottery part.
    if (!invoice.variables.at("cIdno").toText().trimmed().isEmpty()) {
        nameCopy(copy, "第三聯：收執聯", 3, 0);
        copies.push_back(copy);
        return copies;
    }
    // One more row pushes the lottery part onto a page of its own.
    copy.rows.append().set(rowtype, int(RowType::filler));
    nameCopy(copy, "第三聯：收執聯", 3, 1);
    copy.layout = "rprecpA42";
    copies.push_back(copy);
    return copies;
}

InvoiceMaker invoiceMaker(Session& session, const Row& company, const Format& format, const InvoicePrint& print) {
    PrintChoices choices = print.choices;
    choices.showsCompany = session.settings[setting::receiptInvoiceShowsTitle];
    return {session, company, format, choices};
}

void printInvoice(const Report& invoice, const Row& company, const Format& format, const InvoicePrint& print,
                  const InvoiceOutputs& outputs) {
    if (format.isReceiptPrinter()) {
        outputs.receiptPrinter->print(invoice, company);
        return;
    }
    if (!format.isA4()) {
        outputs.output(invoice);
        return;
    }
    for (const Report& copy : a4Copies(invoice, print.a4Copy))
        outputs.output(copy);
}

} // namespace qnvex::invoices
