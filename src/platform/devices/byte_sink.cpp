/*
 * Opens the place that an address names and sends bytes to it, through a file or a serial port.
 * openSink() picks the kind by the prefix of the address; write() then returns only when the bytes
 * have left the program's own buffers, and throws otherwise.
 */
#include "platform/devices/byte_sink.h"

#include "platform/values/error.h"

#include <QFile>
#include <QSerialPort>

namespace qnvex {
namespace {

constexpr int patience = 3000; // milliseconds for a device to take its bytes

class FileSink : public ByteSink {
public:
    FileSink(const QString& path, QIODevice::OpenMode mode) : file_(path) {
        if (!file_.open(mode))
            throw Error(QString("無法開啟 %1: %2").arg(path, file_.errorString()));
    }
    void write(const QByteArray& bytes) override {
        // QFile buffers what it is given, so without the flush a full disk could go unnoticed
        // here.
        if (file_.write(bytes) != bytes.size() || !file_.flush())
            throw Error(QString("無法寫入 %1: %2").arg(file_.fileName(), file_.errorString()));
    }

private:
    QFile file_;
};

class SerialSink : public ByteSink {
public:
    explicit SerialSink(const QString& name) {
        port_.setPortName(name);
        // The receipt printers of the counter speak 9600 8N1 unless told otherwise.
        port_.setBaudRate(QSerialPort::Baud9600);
        if (!port_.open(QIODevice::WriteOnly))
            throw Error(QString("無法開啟連接埠 %1: %2").arg(name, port_.errorString()));
    }
    void write(const QByteArray& bytes) override {
        qint64 written = port_.write(bytes);
        // The patience is for each wait, not for the whole text, so a slow printer may take longer
        // while bytes still move. A failed wait sets -1, which ends the loop and fails the check
        // below.
        while (written == bytes.size() && port_.bytesToWrite() > 0)
            if (!port_.waitForBytesWritten(patience))
                written = -1;
        if (written != bytes.size())
            throw Error(QString("無法寫入連接埠 %1: %2").arg(port_.portName(), port_.errorString()));
    }

private:
    QSerialPort port_;
};

} // namespace

std::unique_ptr<ByteSink> openSink(const QString& address) {
    if (address.startsWith("file:"))
        return std::make_unique<FileSink>(address.mid(5), QIODevice::WriteOnly | QIODevice::Append);
    if (address.startsWith("raw:"))
        return std::make_unique<FileSink>(address.mid(4), QIODevice::WriteOnly);
    // An address with neither prefix is taken as the name of a port.
    return std::make_unique<SerialSink>(address);
}

QString serialPortName(int number) {
#ifdef Q_OS_WIN
    return QString("COM%1").arg(number);
#else
    return QString("/dev/ttyS%1").arg(number - 1);
#endif
}

} // namespace qnvex
