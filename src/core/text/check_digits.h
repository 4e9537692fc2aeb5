#pragma once

#include <QString>

namespace qnvex {

/// Whether the eight digits of a firm's unified business number (統一編號) agree with its check digit.
bool isBusinessNumber(QStringView number);
/// The same for a national identification number (身分證字號).
bool isNationalId(QStringView number);
/// Kind "C" tests a business number and "P" a national one; no number is of any other kind.
bool chkid(QStringView kind, QStringView number);

} // namespace qnvex
