/*
 * Two radio buttons and a box let the user pick all pages or a typed range, with the box usable
 * only while the range option is on.
 */
#include "core/output/scope_chooser.h"

#include <QGridLayout>
#include <QLabel>
#include <QRegularExpressionValidator>

namespace qnvex {

ScopeChooser::ScopeChooser(const Wording& wording, QWidget* parent) : QWidget(parent) {
    auto* all = new QRadioButton("全部", this);
    ranged_ = new QRadioButton(wording.rangeOption, this);
    range_ = new QLineEdit(this);
    ranged_->setObjectName("Option2");
    range_->setObjectName("Text1");
    all->setChecked(true);
    range_->setEnabled(false);
    range_->setAttribute(Qt::WA_InputMethodEnabled, false);
    // With 3 digits it accepts "12", "12-", "-7" and "5-120" but not "1234"; the validator matches
    // the whole text.
    const QRegularExpression pattern(QString(R"(\d{0,%1}(-\d{0,%1})?)").arg(wording.digits));
    range_->setValidator(new QRegularExpressionValidator(pattern, range_));
    connect(ranged_, &QRadioButton::toggled, this, [this, offered = wording.offered](bool chosen) {
        range_->setEnabled(chosen);
        if (chosen && !offered.isEmpty())
            range_->setText(offered);
    });

    auto* grid = new QGridLayout(this);
    grid->setContentsMargins({});
    grid->addWidget(all, 0, 0);
    grid->addWidget(ranged_, 1, 0);
    grid->addWidget(range_, 1, 1);
    grid->addWidget(new QLabel(wording.hint), 2, 1);
    setFocusProxy(all);
}

QString ScopeChooser::scope() const {
    const QString typed = range_->text().trimmed();
    if (!ranged_->isChecked() || typed.isEmpty())
        return {};
    // A lone number becomes an open range, "5" giving "5-", so a result that isn't empty has its
    // hyphen.
    return typed.contains(u'-') ? typed : typed + u'-';
}

} // namespace qnvex
