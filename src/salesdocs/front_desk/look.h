#pragma once

// How a tile looks: its caption's font and colour and its background, from the shop-front row where the host lets the
// rows choose, and from the host's defaults otherwise.

#include <QString>

#include <optional>

namespace qnvex::salesdocs::touch {

struct Font {
    QString name;
    int size = 0;

    friend bool operator==(const Font&, const Font&) = default;
};

/// A font text holds a name, a size and a style, parted by commas. Nothing where it names no font; a name without a
/// size keeps the size that the tile has.
std::optional<Font> fontOf(const QString& text, int sizeNow);

/// Colours are the platform's colour numbers; 0 is none.
struct Look {
    Font font;
    int caption = 0;
    int background = 0;

    friend bool operator==(const Look&, const Look&) = default;
};

/// What the host gives every tile of a level, and whether the rows choose their own look.
struct LookDefaults {
    bool fromRows = false; // the host's "1" in lcFont_Default_mark
    Font font;             // lcFont_Default_name and lnFont_Default_size
    QString fontText;      // lcFont_Default_String, for a row without a font text of its own
    int menuBackground = 0;
    int categoryBackground = 0;
    int goodsBackground = 0;
    int optionBackground = 0;
};

/// The look of a level's tile once it is cleared: the default font, a black caption, the level's background.
Look cleared(const LookDefaults& defaults, int background);

/// A menu or a category tile from its row's caption colour, background and font text.
Look rowLook(const LookDefaults& defaults, int defaultBackground, int caption, int background, const QString& font);
/// A goods tile: its caption takes the category's colour unless its own is set, and its font falls back on the
/// category's before the host's.
Look goodsLook(const LookDefaults& defaults, int caption, int background, const QString& font, int categoryCaption,
               const QString& categoryFont);
/// A flavour or set-meal item, where the settings let the rows choose (6:55): no fallback font.
Look optionLook(const LookDefaults& defaults, bool fromRows, int caption, int background, const QString& font);

} // namespace qnvex::salesdocs::touch
