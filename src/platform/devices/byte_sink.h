#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <memory>

namespace qnvex {

/// Where a receipt printer or a cash drawer gets its bytes.
///
/// An address is a serial port ("COM1", "/dev/ttyS0", "/dev/pts/3"), "file:" and a path, whose bytes are appended,
/// or "raw:" and the path of a printer device ("raw:/dev/usb/lp0", "raw:LPT1"), which is written as a file.
class ByteSink {
public:
    virtual ~ByteSink() = default;
    /// Throws Error when the device takes not all of them.
    virtual void write(const QByteArray& bytes) = 0;
};

/// Throws Error, naming the address, when it cannot be opened.
std::unique_ptr<ByteSink> openSink(const QString& address);

/// The serial port of a number as this system names it: COM1 on Windows, /dev/ttyS0 elsewhere.
QString serialPortName(int number);

} // namespace qnvex
