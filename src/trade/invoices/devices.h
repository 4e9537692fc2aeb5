#pragma once

// The receipt printer and the cash drawer of a counter, where the settings say they are.

#include "core/session/session.h"
#include "platform/devices/byte_sink.h"

namespace qnvex::trade {

/// The device behind a serial port number of a form. Throws Error when it cannot be opened.
std::unique_ptr<ByteSink> openSerialPort(Session& session, int number);
/// The device behind a printer port name, as "LPT1".
std::unique_ptr<ByteSink> openPrinterPort(Session& session, const QString& name);

/// The pulse that opens the drawer: ESC "p", the pin, the time on and the time off in units of 2 ms.
enum class Drawer {
    standard, // 1B 70 30 32 FA
    short_,   // 1B 70 00 19 FA, where the checkout's only device is the drawer
    second,   // 1B 70 30 20 0A, the second kind of printer
};
QByteArray drawerPulse(Drawer drawer);

/// Our serial ports need no registering, as the older control did: what can be missing is the port itself. Refuses
/// when the port of that number cannot be opened.
void checkSerialPort(Session& session, int port);

/// Opens the drawer behind the serial port. Throws Error when the port cannot be opened.
void openDrawer(Session& session, int port, Drawer drawer);

} // namespace qnvex::trade
