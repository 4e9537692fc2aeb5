#pragma once

// A serial device for a test: what the program writes to the near end of a pseudo-terminal is read at the far end.

#include <QByteArray>
#include <QString>

#include <poll.h>
#include <pty.h>
#include <unistd.h>

#include <stdexcept>

namespace qnvex {

class PseudoTerminal {
public:
    PseudoTerminal() {
        if (openpty(&far_, &near_, nullptr, nullptr, nullptr) != 0)
            throw std::runtime_error("no pseudo-terminal");
    }
    PseudoTerminal(const PseudoTerminal&) = delete;
    ~PseudoTerminal() {
        ::close(near_);
        ::close(far_);
    }

    /// The device's name, as the settings name a serial port.
    QString device() const { return QString::fromLocal8Bit(ttyname(near_)); }

    /// What has come, up to `expected` bytes, waiting at most two seconds for each part.
    QByteArray read(qsizetype expected) const {
        QByteArray read;
        pollfd wait{.fd = far_, .events = POLLIN, .revents = 0};
        while (read.size() < expected && poll(&wait, 1, 2000) > 0) {
            char buffer[4096];
            const ssize_t got = ::read(far_, buffer, sizeof buffer);
            if (got <= 0)
                break;
            read.append(buffer, got);
        }
        return read;
    }

private:
    int far_ = -1;
    int near_ = -1;
};

} // namespace qnvex
