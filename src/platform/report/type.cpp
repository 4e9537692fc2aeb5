#include "platform/report/type.h"

#include <QFontMetricsF>

namespace qnvex::report {
namespace {

/// In ems. Asking the font engine for every character of every cell would cost more than the rest of a report.
double advance(QChar character) {
    if (character.isSurrogate())
        return 0.5;
    constexpr int units = 1000;
    thread_local std::vector<float> known(0x10000, -1);
    float& found = known[character.unicode()];
    if (found < 0)
        found = float(QFontMetricsF(typeface(units)).horizontalAdvance(character) / units);
    return found;
}

bool mayBreakBetween(QChar before, QChar after) {
    if (after.isLowSurrogate() || QStringView(u",.;:)，。、；：！？）」』").contains(after))
        return false;
    const auto isWide = [](QChar character) { return character.unicode() >= 0x2E80; };
    return before == u' ' || isWide(before) || isWide(after);
}

/// How many characters go on the first line; at least one.
qsizetype firstLineLength(QStringView text, double ems) {
    qsizetype lastBreak = 0;
    for (qsizetype at = 0; at < text.size(); ++at) {
        if (at > 0 && mayBreakBetween(text[at - 1], text[at]))
            lastBreak = at;
        ems -= advance(text[at]);
        if (ems < 0 && at > 0 && text[at] != u' ' && !text[at].isLowSurrogate())
            return lastBreak > 0 ? lastBreak : at;
    }
    return text.size();
}

} // namespace

QFont typeface(int unitsPerEm, bool bold) {
    // Noto CJK is left out: PDFs made with it hold radicals for common characters and cannot be searched.
    QFont font(QStringList{"WenQuanYi Micro Hei", "Microsoft JhengHei", "AR PL UMing TW", "PMingLiU"});
    font.setPixelSize(std::max(unitsPerEm, 1));
    font.setBold(bold);
    font.setKerning(false);
    font.setHintingPreference(QFont::PreferNoHinting);
    font.setStyleStrategy(QFont::StyleStrategy(QFont::PreferNoShaping | QFont::NoSubpixelAntialias));
    return font;
}

double textWidth(QStringView text, double points) {
    double widest = 0;
    double line = 0;
    for (const QChar character : text) {
        line = character == u'\n' ? 0 : line + advance(character);
        widest = std::max(widest, line);
    }
    return widest * em(points);
}

double textHeight(QStringView text, double points) {
    return double(text.count(u'\n') + 1) * lineHeight(points);
}

QString wrapped(const QString& text, double width, double points) {
    width += 0.01; // a text fits the room that was measured for it
    if (textWidth(text, points) <= width)
        return text;
    QStringList lines;
    for (QStringView rest : QStringView(text).split(u'\n')) {
        do {
            const qsizetype length = firstLineLength(rest, width / em(points));
            lines << rest.first(length).toString();
            rest = rest.sliced(length);
        } while (!rest.isEmpty());
    }
    return lines.join(u'\n');
}

} // namespace qnvex::report
