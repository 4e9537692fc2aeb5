/*
 * Sets up the companion's single window and keeps forms within its area. The settings choose a
 * small or large size, the display's free space limits it, and both the window and the forms above
 * it take their bounds from that one result.
 */
#include "mobile/window/companion_window.h"

#include "core/session/program.h"
#include "core/settings/companion.h"
#include "core/settings/system.h"
#include "core/settings/variables.h"
#include "framework/forms.h"
#include "mobile/forms.h"

#include <QGuiApplication>
#include <QScreen>
#include <QVBoxLayout>

namespace qnvex::mobile {

bool isSmallScreen(const Settings& settings) {
    return settings[setting::companionSmallScreen];
}

QRect screenArea(const Settings& settings) {
    const QSize chosen = isSmallScreen(settings) ? QSize(320, 480) : QSize(480, 800);
    const QScreen* display = QGuiApplication::primaryScreen();
    // With no display to measure, the chosen size stands unreduced at the origin.
    if (!display)
        return {QPoint(0, 0), chosen};
    const QRect free = display->availableGeometry();
    return {free.topLeft(), chosen.boundedTo(free.size())};
}

QSize screenSize(const Settings& settings) {
    return screenArea(settings).size();
}

void fitScreen(Form& form) {
    // This only ever lowers the maximum, so a form with a tighter limit of its own keeps it.
    form.setMaximumSize(form.maximumSize().boundedTo(screenSize(form.settings)));
}

void CompanionWindow::fitModal(Form& form, const QRect&) const {
    // The maximum has to be lowered first, because the resize below is bounded by it.
    fitScreen(form);
    form.resize(form.sizeHint().boundedTo(form.maximumSize()));
}

CompanionWindow::CompanionWindow(Session& session)
    : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint), session_(session), forms_(session, *this) {
    setWindowTitle("進銷存貨管理系統 公司名稱:" + session.settings[setting::companyTitle].remove(u' ') +
                   "   軟體版本:V" + programVersion);
    const QRect area = screenArea(session.settings);
    setFixedSize(area.size());
    move(area.topLeft());
    setLayout(new QVBoxLayout);
    layout()->setContentsMargins(0, 0, 0, 0);
    registerFrameworkForms(forms_);
    registerForms(forms_);
}

/// The tile screen fills the window.
void CompanionWindow::show(Form& form) {
    form.setParent(this);
    layout()->addWidget(&form);
    form.show();
    FormHost::raise(form);
}

} // namespace qnvex::mobile
