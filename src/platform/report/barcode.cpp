/*
 * Turns a text into filled rectangles on a page by way of the zint library. The encoder gives its
 * drawing in units of its own, which drawBarcode scales to the box and centres, while the caption
 * goes on as an ordinary text item and is no part of the symbol. A name has to pass isSymbology
 * first, since drawBarcode looks it up without a test.
 */
#include "platform/report/barcode.h"

#include "platform/report/block.h"
#include "platform/report/type.h"

#include <zint.h>

namespace qnvex::report {
namespace {

const QHash<QString, int> symbologies{
    {"code128", BARCODE_CODE128}, {"code39", BARCODE_CODE39}, {"ean13", BARCODE_EANX}, {"qr", BARCODE_QRCODE}};

/// Two of the library's units make a module, and scanners want modules no wider than half a millimetre.
constexpr double widestUnit = 0.25;
constexpr double captionPoints = 7;

} // namespace

bool isSymbology(const QString& name) {
    return symbologies.contains(name);
}

void drawBarcode(Page& page, const QString& symbology, const QString& text, const QRectF& box, Band band) {
    const std::unique_ptr<zint_symbol, decltype(&ZBarcode_Delete)> symbol(ZBarcode_Create(), ZBarcode_Delete);
    symbol->symbology = symbologies[symbology];
    symbol->input_mode = UNICODE_MODE;
    // The quiet zones count in the drawing's width, so they are scaled and centred together with
    // the bars.
    symbol->output_options = BARCODE_QUIET_ZONES;
    symbol->show_hrt = 0;
    symbol->guard_descent = 0;
    const QByteArray data = text.toUtf8();
    const auto* bytes = reinterpret_cast<const unsigned char*>(data.constData());
    const Style style{captionPoints, band, Qt::AlignHCenter};
    // Results below ZINT_ERROR are warnings, which still leave a drawing to use.
    if (ZBarcode_Encode_and_Buffer_Vector(symbol.get(), bytes, int(data.size()), 0) >= ZINT_ERROR) {
        drawText(page, {text + " (無法製成條碼)"}, box, style);
        return;
    }

    const zint_vector& drawing = *symbol->vector;
    const bool isSquare = symbol->symbology == BARCODE_QRCODE;
    const double height = isSquare ? std::min(box.width(), box.height()) : box.height() - lineHeight(captionPoints);
    const double down = height / drawing.height;
    // In a box 80 mm wide, 200 units would be 0.4 mm each; the limit makes them 0.25, so the bars
    // take 50 mm and leave 15 mm free on either side.
    const double across = isSquare ? down : std::min(box.width() / drawing.width, widestUnit);
    const double left = box.center().x() - drawing.width * across / 2;
    for (const zint_vector_rect* bar = drawing.rectangles; bar; bar = bar->next) {
        const QRectF area(left + bar->x * across, box.top() + bar->y * down, bar->width * across, bar->height * down);
        page.shapes.push_back(filled(area, Qt::black));
    }
    if (!isSquare) {
        // The library's own text has the check digit that it added.
        const bool addsDigit = symbol->symbology == BARCODE_EANX;
        const QString caption = addsDigit ? QString::fromUtf8(reinterpret_cast<const char*>(symbol->text)) : text;
        drawText(page, {caption}, box.adjusted(0, height, 0, 0), style);
    }
}

} // namespace qnvex::report
