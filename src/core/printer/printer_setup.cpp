/*
 * Opens Qt's page and printer dialogs, picked by the settings, and can describe the outcome as a
 * table. The plain dialogs work straight on the session's printer, while setprinter() works on a
 * printer of its own and hands only the page layout to the session. For the table, three functions
 * each gather one block of facts, and describe() writes them out as rows in the session's
 * language.
 */
#include "core/printer/printer_setup.h"

#include "core/settings/output.h"

#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>

namespace qnvex {
namespace {

constexpr auto source = textColumn("src", 20);
constexpr auto label = textColumn("name", 40);
constexpr auto value = textColumn("value", 80);

struct Fact {
    const char* chinese; // null: the label is English in both languages
    const char* english;
    Value value;
};

// Rounds to a whole number after scaling: 209.97 mm with factor 10 gives 2100.
Decimal scaled(double millimetres, int factor) {
    return qRound(millimetres * factor);
}

/// Margins in hundredths of a millimetre, the paper in tenths.
std::vector<Fact> pageFacts(const QPrinter& printer) {
    // A copy, so changing its units leaves the printer alone. The units must be set before margins
    // and rectangle are read, or the figures would not be millimetres.
    QPageLayout layout = printer.pageLayout();
    layout.setUnits(QPageLayout::Millimeter);
    const QMarginsF least = layout.minimumMargins(), margins = layout.margins();
    return {{"紙張寬", "Paper width", scaled(layout.fullRect().width(), 10)},
            {"紙張高", "Paper height", scaled(layout.fullRect().height(), 10)},
            {"最小左邊界", "MinMargin left", scaled(least.left(), 100)},
            {"最小上邊界", "MinMargin top", scaled(least.top(), 100)},
            {"最小右邊界", "MinMargin right", scaled(least.right(), 100)},
            {"最小下邊界", "MinMargin bottom", scaled(least.bottom(), 100)},
            {"左邊界", "Margin left", scaled(margins.left(), 100)},
            {"上編界", "Margin top", scaled(margins.top(), 100)},
            {"右編界", "Margin right", scaled(margins.right(), 100)},
            {"下編界", "Margin bottom", scaled(margins.bottom(), 100)}};
}

/// What Qt does not tell about a driver is 0.
std::vector<Fact> driverFacts(const QPrinter& printer) {
    // The page size ignores orientation, unlike fullRect() in pageFacts(). For A4 landscape the
    // length here is still 2970, while the paper height there is 2100.
    const QPageSize paper = printer.pageLayout().pageSize();
    const QSizeF size = paper.size(QPageSize::Millimeter);
    return {{"印表機名稱", "Device name", printer.printerName()},
            {"紙張名稱", "Form name", paper.name()},
            {"驅動程式版本", "Driver version", 0},
            {nullptr, "DEVMODE structure size", 0},
            {"方向性", "Orientation", printer.pageLayout().orientation() == QPageLayout::Portrait ? 1 : 2},
            {"頁號", "Paper size", paper.windowsId()},
            {"紙張長", "Paper length", scaled(size.height(), 10)},
            {"紙張寬", "Paper width", scaled(size.width(), 10) / 10},
            {"度量", "Scale", 100},
            {"列印份數", "Copies", printer.copyCount()},
            {"預設來源", "Default source", int(printer.paperSource())},
            {"列印品質", "Print quality", printer.resolution()},
            {"Y解析度", "Y resolution", printer.resolution()},
            {"媒體", "Media type", 0},
            {nullptr, "Ditherting type", 0}};
}

std::vector<Fact> nameFacts(const QPrinter& printer) {
    const QPrinterInfo info(printer);
    return {{"驅動程式", "Device driver name", info.makeAndModel()},
            {"印表機名稱", "Device name", printer.printerName()},
            {"輸出埠", "Output port", info.location()},
            {"預設印表機", "The printer is default", int(info.isDefault())}};
}

WorkTable describe(const Session& session, const QPrinter& printer) {
    WorkTable table({source, label, value});
    for (const auto& [block, facts] :
         {std::pair("PAGESETUPDLG", pageFacts(printer)), std::pair("DEVMODE", driverFacts(printer)),
          std::pair("DEVNAMES", nameFacts(printer))}) {
        for (const Fact& fact : facts) {
            // A Chinese label carries the English one in brackets, as in "紙張高(Paper height)";
            // without a Chinese label both languages get the same text.
            const QString both = fact.chinese ? QString("%1(%2)").arg(fact.chinese, fact.english) : fact.english;
            table.append()
                .set(source, block)
                .set(label, session.inLanguage(both, fact.english))
                .set(value, fact.value.is<Decimal>() ? fact.value.toDecimal().toFixed(2) : fact.value);
        }
    }
    return table;
}

// The dialog writes accepted changes into the session's device itself, so its result is not
// needed.
void setUpPage(Session& session, QWidget* parent) {
    QPageSetupDialog(&session.printer.device(), parent).exec();
}

} // namespace

std::optional<WorkTable> setprinter(Session& session, QWidget* parent) {
    // A separate printer keeps the session's own device out of the dialog. Cancelling returns
    // nothing and changes no paper.
    QPrinter chosen(QPrinter::HighResolution);
    if (!QPageSetupDialog(&chosen, parent).exec())
        return {};
    session.printer.setPaper(chosen.pageLayout());
    // Describes the printer used in the dialog, which need not be the one the session goes on
    // printing with.
    return describe(session, chosen);
}

// Either way only the set-up matters here, so the table from setprinter() is dropped.
void setUpPrinter(Session& session, QWidget* parent) {
    if (session.settings[setting::ownPrinterSetup])
        setprinter(session, parent);
    else
        setUpPage(session, parent);
}

void choosePrinter(Session& session, QWidget* parent) {
    QPrintDialog dialog(&session.printer.device(), parent);
    dialog.setWindowTitle("印表機設定");
    // Clears the options that Qt switches on by default, such as the page range and printing to a
    // file, since nothing is printed from here.
    dialog.setOptions({});
    dialog.exec();
}

void getPrn(Session& session, QWidget* parent) {
    if (session.settings[setting::printerFromList])
        choosePrinter(session, parent);
    else
        setUpPage(session, parent);
}

} // namespace qnvex
