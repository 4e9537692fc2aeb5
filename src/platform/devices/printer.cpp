#include "platform/devices/printer.h"

#include "platform/report/pages.h"
#include "platform/values/error.h"

#include <QPainter>
#include <QPrinter>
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
    QPrinter& printer = device();
    if (printer.outputFormat() != QPrinter::NativeFormat && printer.outputFileName().isEmpty())
        throw Error("找不到印表機,請先安裝或選擇印表機");
    const auto restore = qScopeGuard([this, chosen = printer.pageLayout()] { setPaper(chosen); });
    printer.setDocName(pages.title);
    printer.setFullPage(true);
    setPaper(layoutFor(pages.paper));

    QPainter painter;
    bool sound = painter.begin(&printer);
    const size_t sheets = pages.pages.size() * (printer.supportsMultipleCopies() ? 1 : printer.copyCount());
    for (size_t sheet = 0; sound && sheet < sheets; ++sheet) {
        sound = sheet == 0 || printer.newPage();
        report::paint(painter, pages.pages[sheet % pages.pages.size()], printer.resolution() / 25.4);
    }
    if (!sound || !painter.end() || printer.printerState() == QPrinter::Error)
        throw Error("無法列印,請檢查印表機 " + printer.printerName());
}

} // namespace qnvex
