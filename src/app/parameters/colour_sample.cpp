/*
 * Builds a label whose background shows the stored colour, and a button that opens a colour
 * dialog. Both the first display and a new choice go through `paint`, which keeps the form's entry
 * and the label in step.
 */
#include "app/parameters/colour_sample.h"

#include "core/look/style.h"
#include "framework/controls/button.h"
#include "framework/form/form.h"

#include <QColorDialog>
#include <QLabel>

namespace qnvex::app {

Item colourSample(const ColumnDef& entry, const QString& caption) {
    return Item([entry, caption](Form& form) {
        auto* sample = new QLabel(" 背   景 ", &form);
        sample->setFrameShape(QFrame::Box);
        const auto paint = [&form, entry, sample](const QColor& colour) {
            // QColor::rgb() sets the top byte to the alpha value, so the mask leaves just the
            // three colour bytes.
            form.set(entry, int(swapRedAndBlue(colour).rgb() & RGB_MASK));
            sample->setStyleSheet("background: " + colour.name());
        };
        const QColor stored = swapRedAndBlue(QColor::fromRgb(form.entries().value(entry.name).to<int>()));
        paint(stored);
        const auto choose = [&form, paint, stored] {
            const QColor chosen = QColorDialog::getColor(stored, &form);
            // A cancelled dialog returns an invalid colour; the one read when the item was built
            // is then painted.
            paint(chosen.isValid() ? chosen : stored);
        };
        return beside({Item([=](Form& owner) {
                           return Placed{sample, new QLabel(caption, &owner)};
                       }),
                       button("更改顏色", choose)})(form);
    });
}

} // namespace qnvex::app
