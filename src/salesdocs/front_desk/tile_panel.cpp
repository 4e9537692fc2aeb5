#include "salesdocs/front_desk/tile_panel.h"

#include "core/look/style.h"

namespace qnvex::salesdocs::touch {

/// A tile in the look of its row: colours as the platform's colour numbers, 0 for the house style's own.
void paintTile(Control* tile, const Look& look) {
    if (!tile)
        return;
    const auto colour = [](int number) { return swapRedAndBlue(QColor::fromRgb(QRgb(number))).name(); };
    QString sheet;
    if (look.background != 0)
        sheet += "background-color:" + colour(look.background) + ";";
    if (look.caption != 0)
        sheet += "color:" + colour(look.caption) + ";";
    if (!look.font.name.isEmpty())
        sheet += "font-family:'" + look.font.name + "';";
    if (look.font.size > 0)
        sheet += QString("font-size:%1pt;").arg(look.font.size);
    tile->widget()->setStyleSheet(sheet);
}

} // namespace qnvex::salesdocs::touch
