/*
 * Turns widths and decimals into masks, and Decimals into grouped, capital or coded text. A mask's
 * width counts the point and the decimals too.
 */
#include "core/text/numbers.h"

namespace qnvex {
namespace {

QString decimalsMask(int decimals) {
    return decimals > 0 ? u'.' + QString(decimals, u'9') : QString();
}

/// Zeros are not written, not even between other digits.
QString capitalNumerals(QStringView digits) {
    // From the greatest down; each unit counts what stands before it, as in 萬億.
    constexpr std::pair<int, char16_t> units[] = {{8, u'億'}, {4, u'萬'}, {3, u'仟'}, {2, u'佰'}, {1, u'拾'}};
    for (const auto& [places, unit] : units) {
        if (digits.size() > places) {
            // 120000 splits at 萬 into 12 and 0000, giving 壹拾貳萬. A part of zeros alone is empty and
            // takes its unit with it.
            const QString count = capitalNumerals(digits.chopped(places));
            return (count.isEmpty() ? count : count + unit) + capitalNumerals(digits.last(places));
        }
    }
    const int digit = digits.front().digitValue();
    return digit == 0 ? QString() : QChar(u"壹貳參肆伍陸柒捌玖"[digit - 1]);
}

} // namespace

QString getimk(int width, int decimals) {
    const QString fraction = decimalsMask(decimals);
    return QString(std::max<qsizetype>(width - fraction.size(), 0), u'9') + fraction;
}

QString getpiccomma(int width, int decimals) {
    constexpr int mostDecimals = 7;
    // Width 8 without decimals cuts out ",999,999", which then gets a leading 9.
    const QString mask = ("9,999,999,999,999,999,999" + decimalsMask(std::min(decimals, mostDecimals))).right(width);
    return mask.startsWith(u',') ? u'9' + mask : mask;
}

QString getcomma(const Decimal& value, int width, int decimals) {
    const Decimal shown = value.rounded(decimals);
    // At width 10 with 2 decimals, 1234567.89 needs 7 + 2 places and keeps its decimals; a number
    // with nine whole digits loses them.
    const bool roomForDecimals = shown.abs().truncated().toString().size() + 2 <= width;
    const QString text = decimals == 0 || roomForDecimals ? shown.toGrouped(decimals) : shown.toFixed(0);
    // The 2 stands for the point and the first digit, which needs no separator. Width 10 with 2
    // decimals gets 6 / 3 = 2 more places, enough for 1,234,567.89.
    return text.rightJustified(width + std::max(width - decimals - 2, 0) / 3);
}

QString capprice(const Decimal& amount) {
    return (amount < 0 ? "＜負＞" : "") + capitalNumerals(amount.abs().toFixed(0)) + "圓整";
}

QString ntop(const Decimal& cost, const QString& code, int decimals) {
    constexpr QStringView symbols = u"0123456789.+-";
    // Blanks fill up a short code, so that each symbol has a letter: ABCDEFGHIJ turns 12.5 into
    // "BC F".
    const QString letters = code.leftJustified(symbols.size());
    QString text = cost.toFixed(decimals);
    for (int i = 0; i < symbols.size(); ++i)
        text.replace(symbols[i], letters[i]);
    return text;
}

} // namespace qnvex
