#include "platform/devices/printer.h"

#include "platform/report/pages.h"
#include "platform/values/error.h"

#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QScopeGuard>

namespace qnvex {
namespace {

/// A wide page is an office sheet turned on its side, or else a form that is fed as it is, like continuous slips.
QPageLayout layoutFor(QSizeF paper) {
    using enum QPageSize::PageSizeId;
    const QPageSize upright(paper.transposed(), QPageSize::Millimeter);
    if (QList{A3, A4, A5, B4, B5, JisB4, JisB5, Letter, Legal}.contains(upright.id()))
        return {upright, QPageLayout::Landscape, {}};
    return {QPageSize(paper, QPageSize::Millimeter), QPageLayout::Portrait, {}};
}

} // namespace

Printer::Printer() = default;
Printer::~Printer() = default;

QPrinter& Printer::device() {
    if (!device_)
        device_ = std::make_unique<QPrinter>(QPrinter::HighResolution);
    return *device_;
}

QSizeF Printer::paper() {
    return device().pageLayout().fullRect(QPageLayout::Millimeter).size();
}

void Printer::setPaper(const QPageLayout& layout) {
    device().setPageSize(layout.pageSize());
    device().setPageOrientation(layout.orientation());
}

void Printer::print(const report::Pages& pages) {
    report::PagesInMemory source(pages);
    print(source, {});
}

void Printer::checkReady() {
    const QPrinter& printer = device();
    if (!printer.outputFileName().isEmpty())
        return;
    // The device keeps the printer that it was made for, also once the system lists it no more. A printer that the
    // list names with no print system behind it is known by nothing: no state but an error, and no paper. (A paused
    // one is in error too, but knows its paper, and takes the job for later.)
    const bool listed = printer.outputFormat() == QPrinter::NativeFormat &&
                        QPrinterInfo::availablePrinterNames().contains(printer.printerName());
    const QPrinterInfo info = QPrinterInfo::printerInfo(printer.printerName());
    if (!listed || info.isNull() || (info.state() == QPrinter::Error && info.supportedPageSizes().isEmpty()))
        throw Error("找不到印表機,請先安裝或選擇印表機");
}

void Printer::print(report::PageSource& pages, const report::PageRange& range) {
    checkReady();
    QPrinter& printer = device();
    if (!pages.page(range.first > 0 && range.last > 0 ? range.first - 1 : 0))
        throw Error(QString("頁次超出範圍,本報表共 %1 頁").arg(pages.count().value_or(0)));
    const auto restore = qScopeGuard([this, chosen = printer.pageLayout()] { setPaper(chosen); });
    printer.setDocName(pages.title());
    printer.setFullPage(true);
    setPaper(layoutFor(pages.paper()));

    QPainter painter;
    bool sound = painter.begin(&printer);
    bool isFirst = true;
    const int copies = printer.supportsMultipleCopies() ? 1 : printer.copyCount();
    for (int copy = 0; sound && copy < copies; ++copy) {
        report::eachPage(pages, range, [&](const report::Page& page, int) {
            sound = sound && (isFirst || printer.newPage());
            isFirst = false;
            if (sound)
                report::paint(painter, page, printer.resolution() / 25.4);
        });
    }
    if (!sound || !painter.end() || printer.printerState() == QPrinter::Error)
        throw Error("無法列印,請檢查印表機 " + printer.printerName());
}

} // namespace qnvex
