/*
 * Draws icons as characters of an icon typeface, so no image files are involved. `icon()` wraps a
 * glyph in an engine that Qt asks to paint whenever a widget needs the picture, at the size and
 * mode wanted then. The colour follows from the glyph's meaning and gives way to grey when the
 * icon is disabled.
 */
#include "core/look/icons.h"

#include <QIconEngine>
#include <QPainter>

namespace qnvex {
namespace {

QColor colourOf(Icon glyph) {
    switch (glyph) {
    case Icon::add:
    case Icon::ok:
    case Icon::save:
        return {0x2e, 0x7d, 0x32};
    case Icon::cancel:
    case Icon::remove:
    case Icon::subtract:
        return {0xb7, 0x3a, 0x2e};
    default:
        return {0x2b, 0x57, 0x8c};
    }
}

class GlyphEngine : public QIconEngine {
public:
    explicit GlyphEngine(Icon glyph) : glyph_(glyph) {}

    QIconEngine* clone() const override { return new GlyphEngine(glyph_); }

    void paint(QPainter* painter, const QRect& area, QIcon::Mode mode, QIcon::State) override {
        QFont font("FontAwesome");
        // Seven eighths of the height in whole pixels: 24 gives 21. A height of 1 would give 0,
        // which Qt refuses as a pixel size, hence the lower bound.
        font.setPixelSize(std::max(1, area.height() * 7 / 8));
        painter->save();
        painter->setFont(font);
        painter->setPen(mode == QIcon::Disabled ? QColor(0xb0, 0xb0, 0xb0) : colourOf(glyph_));
        painter->drawText(area, Qt::AlignCenter, QChar(char16_t(glyph_)));
        painter->restore();
    }

    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        QPixmap picture(size);
        // A new pixmap's contents are undefined until filled, and the glyph covers only part of
        // it.
        picture.fill(Qt::transparent);
        QPainter painter(&picture);
        paint(&painter, picture.rect(), mode, state);
        return picture;
    }

private:
    Icon glyph_;
};

} // namespace

QIcon icon(Icon glyph) {
    // The QIcon takes ownership of the engine.
    return glyph == Icon::none ? QIcon() : QIcon(new GlyphEngine(glyph));
}

} // namespace qnvex
