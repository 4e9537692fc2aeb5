/*
 * Names the program's icons by the character that draws them and turns a name into a QIcon. The
 * values are code points that fit one UTF-16 unit, so the drawing code casts them straight to a
 * character. A new name is drawn in the default colour unless `colourOf` gives it another.
 */
#pragma once

#include <QIcon>

namespace qnvex {

/// Each is a glyph of the Font Awesome 4 typeface.
enum class Icon : char16_t {
    // Stands for no icon: `icon()` answers it with a null QIcon and draws nothing.
    none = 0,
    add = 0xf067,
    adjust = 0xf0ad,
    barcode = 0xf02a,
    book = 0xf02d,
    boxes = 0xf1b3,
    calculator = 0xf1ec,
    calendar = 0xf073,
    cancel = 0xf00d,
    cart = 0xf07a,
    chart = 0xf080,
    close = 0xf08b,
    codeFile = 0xf1c9,
    copy = 0xf0c5,
    document = 0xf0f6,
    edit = 0xf040,
    exchange = 0xf0ec,
    exportData = 0xf1c3,
    first = 0xf048,
    fitPage = 0xf0b2,
    fitWidth = 0xf07e,
    folder = 0xf07c,
    help = 0xf29c,
    keyboard = 0xf11c,
    importData = 0xf019,
    last = 0xf051,
    list = 0xf03a,
    mail = 0xf0e0,
    money = 0xf0d6,
    more = 0xf141,
    next = 0xf054,
    ok = 0xf00c,
    pdfFile = 0xf1c1,
    people = 0xf0c0,
    picture = 0xf03e,
    preview = 0xf06e,
    previous = 0xf053,
    print = 0xf02f,
    refresh = 0xf021,
    remove = 0xf1f8,
    save = 0xf0c7,
    search = 0xf002,
    settings = 0xf013,
    subtract = 0xf068,
    truck = 0xf0d1,
    undo = 0xf0e2,
    wordFile = 0xf1c2,
    zoomIn = 0xf00e,
    zoomOut = 0xf010,
};

QIcon icon(Icon glyph);

} // namespace qnvex
