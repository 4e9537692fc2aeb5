#pragma once

#include "framework/form/form.h"
#include "framework/form/registry.h"

#include <QWidget>

namespace qnvex::mobile {

/// Where the companion's screen stands: the size that the settings choose, within what the display leaves free, so
/// that a display of 768 lines shows a screen of 800 whole, only shorter.
QRect screenArea(const Settings& settings);
/// Its size alone.
QSize screenSize(const Settings& settings);
bool isSmallScreen(const Settings& settings);
/// Keeps a form within the companion's screen: its grids and wide boxes give way. The window does it to every form
/// that opens above it, the shared ones included; a form of its own does it too, so that it keeps to the screen
/// wherever it is shown.
void fitScreen(Form& form);

/// The companion's one window: a portrait screen without a frame, which the tile screen fills and above which each
/// query opens in its place.
class CompanionWindow : public QWidget, private FormHost {
public:
    explicit CompanionWindow(Session& session);

    FormRegistry& forms() { return forms_; }

private:
    void show(Form& form) override;
    Qt::WindowFlags modalFlags() const override { return Qt::Dialog | Qt::FramelessWindowHint; }
    /// Within the companion's screen: grids and wide boxes give way.
    void fitModal(Form& form, const QRect& screen) const override;

    Session& session_;
    FormRegistry forms_;
};

} // namespace qnvex::mobile
