/*
 * Works out a tile's font and colours by starting from cleared and laying over it what the row
 * sets. A colour of 0, or a font text that fontOf cannot read, leaves the value beneath. goodsLook
 * puts the category in between and then goes through rowLook, while optionLook obeys its own
 * switch instead of defaults.fromRows.
 */
#include "salesdocs/front_desk/look.h"

#include <QStringList>

namespace qnvex::salesdocs::touch {
namespace {

/// A font text's font, over what the tile has.
Font withFont(Font now, const QString& text) {
    return fontOf(text, now.size).value_or(now);
}

} // namespace

// "Kai, 14, bold" gives Kai at 14, the style being ignored; "Kai, x" gives Kai at sizeNow; a text
// without a comma gives nothing.
std::optional<Font> fontOf(const QString& text, int sizeNow) {
    const QStringList parts = text.trimmed().split(u',');
    if (parts.size() < 2 || parts[0].trimmed().isEmpty())
        return {};
    bool isNumber = false;
    const int size = parts[1].trimmed().toInt(&isNumber);
    return Font{parts[0].trimmed(), isNumber && size > 0 ? size : sizeNow};
}

Look cleared(const LookDefaults& defaults, int background) {
    return {defaults.font, 0, background};
}

Look rowLook(const LookDefaults& defaults, int defaultBackground, int caption, int background, const QString& font) {
    Look look = cleared(defaults, defaultBackground);
    if (!defaults.fromRows)
        return look;
    if (caption != 0)
        look.caption = caption;
    if (background != 0)
        look.background = background;
    look.font = withFont(look.font, font.trimmed().isEmpty() ? defaults.fontText : font);
    return look;
}

Look goodsLook(const LookDefaults& defaults, int caption, int background, const QString& font, int categoryCaption,
               const QString& categoryFont) {
    // With a caption of 0 and a category caption of 255, rowLook is given 255; a background has no
    // such middle step and falls to goodsBackground.
    Look look = rowLook(defaults, defaults.goodsBackground, caption != 0 ? caption : categoryCaption, background,
                        font.trimmed().isEmpty() ? categoryFont : font);
    return look;
}

Look optionLook(const LookDefaults& defaults, bool fromRows, int caption, int background, const QString& font) {
    Look look = cleared(defaults, defaults.optionBackground);
    if (!fromRows)
        return look;
    if (caption != 0)
        look.caption = caption;
    if (background != 0)
        look.background = background;
    look.font = withFont(look.font, font);
    return look;
}

} // namespace qnvex::salesdocs::touch
