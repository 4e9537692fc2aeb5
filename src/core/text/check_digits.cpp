/*
 * Tests identification numbers by weighted digit sums that must end in 0; chkid picks the test by
 * kind.
 */
#include "core/text/check_digits.h"

#include <algorithm>

namespace qnvex {
namespace {

// QChar's own digit test would also accept full-width digits and those of other scripts.
bool isDigit(QChar c) {
    return c >= u'0' && c <= u'9';
}

int digitValue(QChar c) {
    return isDigit(c) ? c.digitValue() : 0;
}

} // namespace

bool isBusinessNumber(QStringView number) {
    constexpr int weights[] = {1, 2, 1, 2, 1, 2, 4, 1};
    number = number.trimmed();
    if (number.size() != std::ssize(weights) || !std::ranges::all_of(number, isDigit))
        return false;
    // 12345675 gives 1+4+3+8+5+3+10+5 = 39, and its seventh digit 7 lets that count as 40.
    int sum = 0;
    for (int i = 0; i < number.size(); ++i) {
        const int product = digitValue(number[i]) * weights[i];
        sum += product / 10 + product % 10;
    }
    // A seventh digit 7 gives 28 and so 10, which may also count as 1 + 0.
    return sum % 10 == 0 || (number[6] == u'7' && (sum + 1) % 10 == 0);
}

bool isNationalId(QStringView number) {
    constexpr QStringView lettersFrom10 = u"ABCDEFGHJKLMNPQRSTUVXYWZIO";
    number = number.trimmed();
    const auto letter = number.isEmpty() ? -1 : int(lettersFrom10.indexOf(number.front().toUpper()));
    if (letter < 0)
        return false;
    const int code = 10 + letter;
    int sum = code / 10 + code % 10 * 9 + digitValue(number.back());
    for (int i = 1; i < std::min<qsizetype>(number.size(), 9); ++i)
        sum += digitValue(number[i]) * (9 - i);
    return sum % 10 == 0;
}

bool chkid(QStringView kind, QStringView number) {
    return (kind == u"C" && isBusinessNumber(number)) || (kind == u"P" && isNationalId(number));
}

} // namespace qnvex
