#pragma once

#include <QString>

#include <stdexcept>

namespace qnvex {

/// Something that could not be done, with a message fit to show to the person at the keyboard.
class Error : public std::runtime_error {
public:
    explicit Error(const QString& message) : std::runtime_error(message.toStdString()) {}

    QString message() const { return QString::fromUtf8(what()); }
};

} // namespace qnvex
