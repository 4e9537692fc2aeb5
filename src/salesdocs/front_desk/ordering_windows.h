#pragma once

// The windows that a goods tile's touch opens: sizes and flavours (`tsbomadd1`), the set meal (`tsbomadd2`), the
// quantity of a set-meal item (`tqtyadd`), the add-on of a quantity promotion (`getitemg`) and the goods of a
// combination (`getqkmenui2`).

#include "framework/forms.h"
#include "salesdocs/front_desk/order.h"

namespace qnvex::salesdocs::touch {

/// The windows of a touch, each a form of its own that the form `host` opens.
class AskingWindows : public OrderingWindows {
public:
    explicit AskingWindows(Form& host) : host_(host) {}

    Choices sizeAndFlavours(const Keys& keys, bool ofCategory) override;
    Choices setMeal(const Keys& keys) override;
    int quantity(const Tile& item, int current) override;
    AddOnTaken addOn(const AddOnOffer& offer) override;
    std::vector<CombinationItem> combination(const CombinationOffer& offer) override;

private:
    Choices options(const char* window, const Keys& keys, bool ofCategory);

    Form& host_;
};

void registerOrderingWindows(FormRegistry& forms);

} // namespace qnvex::salesdocs::touch
