/*
 * Puts a scanning panel beside a document's fields and turns each scanned code into a goods line,
 * or into one more piece on a line that is already there. The controls share one Scanner, whose
 * handlers run in turn: start, a scan for each code, perhaps a correction of the current line,
 * then end. The form's scanning flag decides what is shown, while the scanner remembers only
 * whether a scan has succeeded and whether a correction is open. The functions at the bottom find
 * or append the line for a declaration's scan function to return.
 */
#include "trade/form/barcode_entry.h"
#include "trade/refusals.h"

#include "core/session/refusal.h"
#include "schema/tables/opitem.h"
#include "trade/lines/line_defaults.h"

namespace qnvex::trade {
namespace {

constexpr auto barcode = textColumn("barcode", 30);
constexpr auto scannedQuantity = numberColumn("scannedqty", 13, 3);

class Scanner {
public:
    Scanner(DocumentForm& form, BarcodeEntry declared) : form_(form), declared_(std::move(declared)) {}

    // The partner is checked before the flag is set, so a refusal leaves the panel closed.
    // Clearing scanned_ keeps last() blank until the first code of this round has been accepted.
    void start() {
        requirePartner();
        form_.scanning = true;
        scanned_ = correcting_ = false;
        form_.refresh();
        form_.moveTo(barcode);
    }

    /// The box is emptied and keeps the cursor whatever comes of the code, since the scanner will not wait.
    void scan() {
        const QString code = form_.get(barcode).trimmed();
        if (code.isEmpty())
            return;
        // With the box already empty, leaving it again stops at the check above and does not count
        // the same piece twice.
        form_.set(barcode, "");
        form_.attempt([&] {
            requirePartner();
            // A line of a scanned lot that is not in stock yet waits for its goods code.
            form_.items.removeIf([](const Row& line) {
                return line[opitem::goodno].isEmpty() &&
                       (!line.has(opitem::lotno.name) || line[opitem::lotno].isEmpty());
            });
            // The index must count the lines as they stand after the removal above, since taking
            // out earlier lines shifts the later ones.
            const int line = declared_.scan(code);
            form_.lineGrid().renumber();
            form_.lineGrid().select(line);
            form_.subtotal();
            scanned_ = true;
        });
        form_.moveTo(barcode);
    }

    // Works on the grid's current line, which is the last one scanned unless another was selected
    // since. The flag is set before the refresh because the quantity box is enabled only while it
    // is true, and the cursor goes there next.
    void beginCorrection() {
        correcting_ = true;
        form_.set(scannedQuantity, form_.lineGrid().line().value(declared_.quantity.name));
        form_.refresh();
        form_.moveTo(scannedQuantity);
    }

    void endCorrection() {
        // Reading and clearing the flag in one step means that a second leave of the box changes
        // nothing.
        if (!std::exchange(correcting_, false))
            return;
        Row& line = form_.lineGrid().line().set(declared_.quantity, form_.get(scannedQuantity));
        // Runs before the subtotal, so that whatever it reprices in the line is already in the
        // totals.
        if (declared_.requantified)
            declared_.requantified(line);
        form_.set(scannedQuantity, 0);
        form_.subtotal();
        form_.moveTo(barcode);
    }

    void end() {
        form_.scanning = false;
        form_.moveTo(declared_.partner);
    }

    QString last(const Column<QString>& column) const { return scanned_ ? form_.lineGrid().line()[column] : QString(); }
    bool isCorrecting() const { return correcting_; }

private:
    void requirePartner() const {
        if (!declared_.withoutPartner.isEmpty() && form_.header().value(declared_.partner.name).isBlank())
            throw Refusal(declared_.withoutPartner);
    }

    DocumentForm& form_;
    BarcodeEntry declared_;
    bool scanned_ = false;
    bool correcting_ = false;
};

} // namespace

Placed BarcodeEntry::place(Form& base) const {
    auto& form = dynamic_cast<DocumentForm&>(base);
    // The handlers keep the scanner alive through their captured pointer. It holds its own copy of
    // the declaration but only a reference to the form.
    const auto scanner = std::make_shared<Scanner>(form, *this);
    const auto isOn = [&form] { return form.scanning; };
    return beside({
        button(startCaption, [scanner] { scanner->start(); })
            .named("getbarcode")
            .hotKey('B')
            .icon(Icon::barcode)
            .tip("刷條碼或按快速鍵Alt+B")
            .whileEditing()
            .shownIf([isOn] { return !isOn(); }),
        field(barcode, "條碼編號").width(18).shownIf(isOn).onLeave([scanner] { scanner->scan(); }),
        computed(textColumn("scannedgoods", 14), "", [scanner](Entry&) { return scanner->last(opitem::goodno); })
            .tip("貨品代號")
            .shownIf(isOn),
        computed(textColumn("scannedlot", 14), "批　　號", [scanner](Entry&) { return scanner->last(opitem::lotno); })
            .shownIf([isOn, wanted = showsLot] { return wanted && isOn(); }),
        field(scannedQuantity, quantityCaption)
            .quantity()
            .shownIf(isOn)
            .enabledIf([scanner] { return scanner->isCorrecting(); })
            .onLeave([scanner] { scanner->endCorrection(); }),
        button(correctCaption, [scanner] { scanner->beginCorrection(); })
            .named("correctscan")
            .hotKey('N')
            .shownIf(isOn)
            .enabledIf([scanner] { return !scanner->last(opitem::goodno).isEmpty(); }),
        button(endCaption, [scanner] { scanner->end(); }).named("endscan").hotKey('H').shownIf(isOn),
    })(form);
}

// `filled` is called without a test, so it must be given, and it runs only for a line that was
// just appended.
int addScanned(Cursor& lines, const QString& code, const std::function<void(Row& added)>& filled) {
    auto line = std::ranges::find(lines, code, [](const Row& held) { return held[common::goodno]; });
    if (line == lines.end()) {
        filled(lines.append().set(common::goodno, code));
        // The search left the end position, which does not point at the new line, so the position
        // is taken afresh.
        line = lines.end() - 1;
    }
    // The piece is added to what the line holds: a new line that `filled` left at 0 becomes 1, and
    // the next scan of the same code makes it 2. A quantity set in `filled` would be counted on
    // top.
    line->add(common::tradeqty, 1);
    return int(line - lines.begin());
}

int addScannedBarcode(Store& store, Cursor& lines, const QString& barcode,
                      const std::function<void(Row& added, const Row& goods)>& filled) {
    const QString code = goodsWithBarcode(store, barcode);
    if (code.isEmpty())
        throw Refusal(refusals::noSuchBarcode);
    // The goods record is read inside the callback, so a repeated scan of goods already on a line
    // does not fetch it.
    return addScanned(lines, code, [&](Row& added) { filled(added, storedGoods(store, code)); });
}

} // namespace qnvex::trade
