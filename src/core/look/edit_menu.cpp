/*
 * Builds a pop-up whose four actions call the editor's own slots by name, so one menu serves
 * different editor classes.
 */
#include "core/look/edit_menu.h"

#include <QComboBox>
#include <QLineEdit>

namespace qnvex {

QMenu* editMenu(QWidget* parent, QWidget* editor, const EditCaptions& captions) {
    auto* menu = new QMenu(parent);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    // A combo box that is not editable has no line edit, so the editor becomes null and all four
    // actions are disabled.
    if (const auto* list = qobject_cast<QComboBox*>(editor))
        editor = list->lineEdit();
    for (int index = 0; const char* slot : {"cut", "copy", "paste", "selectAll"}) {
        QAction* action =
            menu->addAction(captions[index++], [editor, slot] { QMetaObject::invokeMethod(editor, slot); });
        action->setEnabled(editor && editor->metaObject()->indexOfSlot(QByteArray(slot) + "()") >= 0);
    }
    return menu;
}

} // namespace qnvex
