/*
 * Finds the device behind a port number or a printer name, opens it and sends it the drawer's
 * pulse. A device pattern in the settings goes before the name built here.
 */
#include "trade/invoices/devices.h"

#include "core/session/refusal.h"
#include "core/settings/variables.h"

namespace qnvex::trade {
namespace {

// A pattern without %1 stands for one device whatever the port: "COM%1" with 3 gives "COM3", while
// "COM5" stays "COM5".
QString addressOf(const QString& pattern, const QString& name) {
    return pattern.contains("%1") ? pattern.arg(name) : pattern;
}

} // namespace

std::unique_ptr<ByteSink> openSerialPort(Session& session, int number) {
    const QString pattern = session.settings[setting::serialDevice];
    return openSink(pattern.isEmpty() ? serialPortName(number) : addressOf(pattern, QString::number(number)));
}

std::unique_ptr<ByteSink> openPrinterPort(Session& session, const QString& name) {
    const QString pattern = session.settings[setting::parallelDevice];
    return openSink(pattern.isEmpty() ? "raw:" + name : addressOf(pattern, name));
}

QByteArray drawerPulse(Drawer drawer) {
    switch (drawer) {
    case Drawer::standard:
        return QByteArray::fromHex("1b703032fa");
    case Drawer::short_:
        return QByteArray::fromHex("1b700019fa");
    case Drawer::second:
        return QByteArray::fromHex("1b7030200a");
    }
    // A value outside the enumeration gives no bytes.
    return {};
}

void checkSerialPort(Session& session, int port) {
    try {
        // The sink is dropped at once, since only the opening is tested.
        openSerialPort(session, port);
    } catch (const Error&) {
        throw Refusal("硬體未安裝通訊套件,請洽電腦硬體人員", BoxKind::stop);
    }
}

void openDrawer(Session& session, int port, Drawer drawer) {
    openSerialPort(session, port)->write(drawerPulse(drawer));
}

} // namespace qnvex::trade
