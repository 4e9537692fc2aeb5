/*
 * Sets the style, palette, font, window icon and Qt's translations for the whole application. It
 * needs the QApplication to exist already.
 */
#include "core/look/style.h"

#include "core/look/icons.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QStyle>
#include <QTranslator>

namespace qnvex {

void applyHouseStyle() {
    // The palette starts from the style's own, so that colours not set here still suit it.
    QPalette palette = QApplication::setStyle("Fusion")->standardPalette();
    palette.setColor(QPalette::Highlight, {0x2b, 0x6c, 0xb0});
    palette.setColor(QPalette::AlternateBase, {0xf7, 0xf7, 0xf2});
    QApplication::setPalette(palette);

    // Sized in pixels, so that a form that fits 1366 × 768 here fits it everywhere.
    QFont font(QStringList{"WenQuanYi Micro Hei", "Microsoft JhengHei"});
    font.setPixelSize(14);
    QApplication::setFont(font);
    QApplication::setWindowIcon(icon(Icon::boxes));

    auto* translator = new QTranslator(qApp);
    // Where the translation is not found, Qt's texts stay as they are.
    if (translator->load("qtbase_zh_TW", QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(translator);
}

} // namespace qnvex
