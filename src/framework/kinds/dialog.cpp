/*
 * Lays out windows that end with OK or Cancel and turns what was entered into a Choice for the
 * caller. Dialog gathers entries of its own and hands them back, PromptForm puts a declared check
 * before that, and SubWindowForm works on the caller's row directly, so it finishes with no
 * result.
 */
#include "framework/kinds/dialog.h"

namespace qnvex {
namespace {

class PromptForm : public Dialog {
public:
    PromptForm(FormContext context, const Prompt& prompt)
        : Dialog(std::move(context), prompt.caption), check_(prompt.accept) {
        arrange(prompt.body);
        if (arguments.record)
            entry().row.copyFrom(*arguments.record);
    }

private:
    void accept() override {
        // The check may itself finish the form, and then the default result must not follow.
        if (Entry at = entry(); check_(at) && !isFinished())
            Dialog::accept();
    }

    Handler check_;
};

} // namespace

void Dialog::arrange(const Item& body) {
    Command ok = okButton([this] { accept(); });
    if (!acceptsWhileBrowsing)
        ok = std::move(ok).whileEditing();
    const Item answers = beside({
        std::move(ok),
        button("取消", [this] { cancel(); }).named("cancelbtn").icon(Icon::cancel).alwaysGetsThrough(),
    });
    Items bar = extraButtons;
    bar.insert(bar.end(), {gap(), answers});
    Form::arrange(stack({body, beside(bar)}));
}

void Dialog::accept() {
    // The first entry also becomes the key, as text; a dialog without entries hands back an empty
    // key.
    finish({entries().shape()->size() > 0 ? entries().at(0).toText() : QString(), {entries().shape(), {entries()}}});
}

std::unique_ptr<Form> Prompt::make(FormContext context) const {
    return std::make_unique<PromptForm>(std::move(context), *this);
}

std::unique_ptr<Form> SubWindow::make(FormContext context) const {
    return std::make_unique<SubWindowForm>(std::move(context), caption, body);
}

SubWindowForm::SubWindowForm(FormContext context, const QString& caption, const Item& body)
    : Form(std::move(context), caption) {
    // Follows the caller's mode, and browses when there is no caller.
    setMode(caller ? caller->mode() : Mode::browse);
    if (body.isSet())
        SubWindowForm::arrange(body);
}

void SubWindowForm::arrange(const Item& body) {
    Form::arrange(stack({body, beside({gap(), okButton([this] { finish(); })})}));
}

/// Keeps what was typed where it passes its checks, and always closes.
void SubWindowForm::escape() {
    settle();
    finish();
}

} // namespace qnvex
