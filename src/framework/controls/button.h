#pragma once

#include "core/look/icons.h"
#include "framework/form/control.h"
#include "framework/form/item.h"

class QAbstractButton;

namespace qnvex {

/// The declaration of a button: `button("複製", copy).hotKey('Q').whileEditing()`.
struct Command {
    QString caption;
    Handler action;
    QString name = {};
    Icon glyph = Icon::none;
    QChar key = {};
    QString toolTip = {};
    Handler rightClick = {};
    std::vector<Handler> enabledTests = {};
    Handler shownTest = {};
    std::optional<Right> right = {};
    bool settlesFirst = true;
    bool isStop = false;
    enum class Look { push, tool, small, tile } look = Look::push;

    Command named(const QString& controlName) &&;
    Command icon(Icon picture) &&;
    /// Alt and this letter press it.
    Command hotKey(char letter) &&;
    Command tip(const QString& text) &&;
    /// Also Alt, Shift and the hot key.
    Command onRightClick(Handler handler) &&;
    Command enabledIf(Handler test) &&;
    Command whileEditing() &&;
    Command whileBrowsing() &&;
    /// Disabled as long as the program has no form of that name.
    Command needsForm(const QString& formName) &&;
    Command shownIf(Handler test) &&;
    /// Without the right it is hidden, and no key reaches it.
    Command needs(Right needed) &&;
    /// Acts even while the current field holds something that it refuses, as Undo and Cancel must.
    Command alwaysGetsThrough() &&;
    /// Enter stops here on its way through the fields. Tab stops at every button that is not on a toolbar.
    Command asStop() &&;

    Placed place(Form& form) const;
};

Command button(const QString& caption, Handler action);
/// A small button with a picture only, to stand beside a field.
Command button(Icon picture, const QString& toolTip, Handler action);
/// A large button with its picture above the caption.
Command tile(const QString& caption, Icon picture, Handler action);
/// Under the names by which keys and site scripts know them. F3 presses Save or, without one, OK.
Command okButton(Handler action, const QString& caption = "確定");
Command saveButton(Handler action);
/// The run of a processing form, which writes what it works out, and its delete of what it wrote. Like a record's
/// change and delete they need the edit and the delete right, on every key that presses them (F3, Alt and a click).
Command runButton(const QString& caption, Handler action);
Command eraseButton(const QString& caption, Handler action);
Command closeButton(Handler action);
/// 結束離開 of the report panel and the tools that stand alone like it; it gets through whatever the form is doing.
Command leaveButton(Handler action);
/// Opens a sub-window that edits the form's record.
Command subWindowButton(const QString& caption, const QString& formName);
/// A button whose work is the site's program prg/<name>_click.js, which sees the library and the form as the form's
/// script does. A program that is missing or fails is reported, and the button does nothing more.
Command scriptButton(const QString& name, const QString& caption);

/// A tool that lists on screen what it would change before it changes anything.
struct PreviewedChange {
    /// Lists the changes.
    Handler preview;
    /// The button that carries out what the list shows, as 執行調整.
    QString applyCaption;
    Handler apply;
    /// Whether the list holds something to carry out.
    Handler previewed;
    Right needs = Right::edit;
    Icon applyIcon = Icon::save;
};
/// Its two rows of buttons: 螢幕預視, to stand above the list, and under it the button that carries the list out,
/// enabled while the list holds something and the user has the right, with 結束離開.
struct PreviewRows {
    Item previewRow;
    Item applyRow;
};
PreviewRows previewRows(PreviewedChange change);

/// A row of large buttons, in two groups at its two ends.
Item toolbar(std::vector<Command> left, std::vector<Command> right = {});

class Button : public Control, public Pressable {
public:
    Button(Form& form, Command command);

    /// The first one that the letter presses now.
    static Button* withHotKey(const Form& form, QChar key);
    QChar hotKey() const override { return command_.key; }
    bool isTool() const override { return command_.look == Command::Look::tool; }
    bool isAvailable() const override;
    void press() override;
    void pressRight() override;

    QWidget* widget() const override;
    bool canEnter() const override { return isAvailable(); }
    bool isStop(Stride stride) const override;
    void refresh() override;
    bool keyPressed(const QKeyEvent& event) override;
    bool mousePressed(QWidget& target, const QMouseEvent& event) override;
    QString caption() const override { return command_.caption; }
    void setCaption(const QString& caption) override;

private:
    void showCaption();
    bool isShown() const;
    bool isEnabled() const;
    void run(const Handler& action);

    Command command_;
    QAbstractButton* button_;
};

} // namespace qnvex
