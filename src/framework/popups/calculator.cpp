/*
 * Keeps a running calculation and shows it in a window with a button for each key. The buttons and
 * the keyboard both end in Calculation::press, which edits the number being typed or carries out
 * an operator. The display box reads the result back from the same object.
 */
#include "framework/forms.h"
#include "framework/popups/popups.h"

#include <QKeyEvent>

namespace qnvex {
namespace {

/// A desk calculator: each operator works on the result so far.
class Calculation {
public:
    // A number being typed hides the total. Rounding to ten places touches only what is shown; the
    // total keeps its own digits for the next step.
    QString display() const { return typed_.isEmpty() ? total_.rounded(10).toString() : typed_; }

    /// A digit, a point, one of + - * / =, "C" to clear or "←" to take a digit back.
    void press(QChar key) {
        // The point counts towards the length, and a digit beyond it is ignored.
        constexpr int longestNumber = 16;
        if (key == u'C')
            *this = {};
        else if (key == u'←')
            typed_.chop(1);
        else if (key == u'.' && !typed_.contains(key))
            typed_ += typed_.isEmpty() ? "0." : ".";
        else if (key.isDigit() && typed_.size() < longestNumber)
            typed_ = (typed_ == "0" ? QString() : typed_) + key;
        else if (QStringView(u"+-*/=").contains(key))
            operate(key);
    }

private:
    // The operator pressed before is applied now and the new one waits, without precedence: 2 + 3
    // * 4 = gives 20. Two operators in a row only replace the waiting one. After =, a newly typed
    // number replaces the total.
    void operate(QChar next) {
        if (!typed_.isEmpty()) {
            const Decimal number = Decimal::leading(std::exchange(typed_, {}));
            total_ = pending_ == u'+'   ? total_ + number
                     : pending_ == u'-' ? total_ - number
                     : pending_ == u'*' ? total_ * number
                     : pending_ == u'/' ? total_ / number
                                        : number;
        }
        pending_ = next;
    }

    Decimal total_;
    QChar pending_;
    QString typed_;
};

class CalculatorForm : public Form {
public:
    explicit CalculatorForm(FormContext context) : Form(std::move(context), "計算機") {
        Items keys;
        // The order is that of the grid, four to a row; the blank item below fills the last row
        // between ← and the closing button.
        for (const QChar key : QString("789/456*123-0.=+C←"))
            keys.push_back(button(key, [this, key] { calculation_.press(key); }));
        keys.insert(keys.end(), {Item(), button("離開", [this] { cancel(); }).named("closebtn")});
        arrange(
            stack({computed(textColumn("display", 40), {}, [this](Entry&) { return calculation_.display(); }).wide(),
                   flow(4, keys)}));
    }

private:
    // A key that gives a character is consumed here, even one that the calculation ignores; the
    // others go on to the form.
    bool eventFilter(QObject* target, QEvent* event) override {
        const QChar key = event->type() == QEvent::KeyPress ? keyOf(*static_cast<QKeyEvent*>(event)) : QChar();
        if (key.isNull())
            return Form::eventFilter(target, event);
        attempt([&] { calculation_.press(key); });
        return true;
    }

    // Backspace and Delete are told by their key codes, as their text is not printable. Upper case
    // lets c clear as well as C.
    static QChar keyOf(const QKeyEvent& event) {
        if (isEnter(event))
            return u'=';
        if (event.key() == Qt::Key_Backspace || event.key() == Qt::Key_Delete)
            return event.key() == Qt::Key_Delete ? u'C' : u'←';
        return event.text().size() == 1 && event.text()[0].isPrint() ? event.text()[0].toUpper() : QChar();
    }

    Calculation calculation_;
};

} // namespace

void registerCalculator(FormRegistry& forms) {
    forms.add<CalculatorForm>("calculator");
}

} // namespace qnvex
