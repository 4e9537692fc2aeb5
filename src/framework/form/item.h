#pragma once

// How a form is arranged. A declaration nests items as the screen nests them:
//
//     stack({rows({{number, date}, {customer, name}}), lines({...}), totals({amount, tax})})

#include "framework/form/handler.h"

class QLabel;
class QWidget;

namespace qnvex {

/// An item once it is on a form.
struct Placed {
    QWidget* body = nullptr;
    QLabel* caption = nullptr;
    bool widens = false; // takes spare width
    bool grows = false;  // takes spare height
};

/// Anything that can be put on a form. Controls are visited by Tab in the order in which they are placed.
class Item {
public:
    Item() = default;
    template <class T>
    requires requires(const T& declared, Form& form) { declared.place(form); }
    Item(T declared) : place_([declared](Form& form) { return declared.place(form); }) {}
    explicit Item(std::function<Placed(Form&)> place) : place_(std::move(place)) {}

    bool isSet() const { return bool(place_); }
    Placed operator()(Form& form) const { return place_(form); }

private:
    std::function<Placed(Form&)> place_;
};

using Items = std::vector<Item>;

/// Lines of items whose captions and boxes are aligned in columns. The last item of a short line may use the rest of
/// it, and an empty item `{}` leaves a gap. Hidden items take no room.
Item rows(std::vector<Items> lines);
/// The items flowed into `columns` aligned columns.
Item flow(int columns, Items items);
/// Side by side, under the first one's caption.
Item beside(Items items);
/// One above the other.
Item stack(Items items);
/// In aligned columns at the right edge.
Item totals(Items items, int columns = 1);
/// In a titled frame.
Item framed(const QString& title, Item content);

struct Tab {
    QString title;
    Item content;
};
/// Pages; Ctrl+PgDown and Ctrl+PgUp turn them.
Item tabs(std::vector<Tab> pages);

/// A fixed text.
Item label(const QString& text);
/// The name of a function key, as a hint beside the control that it leads to.
Item keyHint(const QString& key);
/// Spare room in a `beside`.
Item gap();

} // namespace qnvex
