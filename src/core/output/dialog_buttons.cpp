#include "core/output/dialog_buttons.h"

#include "core/look/icons.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QPushButton>

namespace qnvex {

QWidget* dialogButtons(QDialog& dialog, const QString& accept, const QString& reject) {
    auto* strip = new QWidget(&dialog);
    auto* yes = new QPushButton(icon(Icon::ok), accept, strip);
    auto* no = new QPushButton(icon(Icon::cancel), reject, strip);
    yes->setObjectName("Command1");
    no->setObjectName("Command2");
    yes->setDefault(true);
    QObject::connect(yes, &QPushButton::clicked, &dialog, &QDialog::accept);
    QObject::connect(no, &QPushButton::clicked, &dialog, &QDialog::reject);

    auto* row = new QHBoxLayout(strip);
    row->setContentsMargins(0, 8, 0, 0);
    row->addStretch();
    row->addWidget(yes);
    row->addWidget(no);
    return strip;
}

} // namespace qnvex
