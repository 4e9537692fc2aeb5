/*
 * Builds a closable form around a flow of caller-supplied buttons, and makes buttons that ask the
 * form they sit on to open another form by name.
 */
#include "framework/kinds/button_board.h"

namespace qnvex {

ButtonBoard::ButtonBoard(FormContext context, const QString& caption, int columns, const Items& buttons)
    : Form(std::move(context), caption) {
    const Command close = button("離開", [this] { cancel(); }).named("closebtn").icon(Icon::cancel);
    arrange(stack({flow(columns, buttons), beside({gap(), close})}));
}

Command opening(const QString& caption, const QString& formName) {
    return button(caption, [formName](Entry& at) { at.form.ask(formName); }).needsForm(formName).asStop();
}

} // namespace qnvex
