/*
 * Each override notes its call and returns a prepared answer at once, so ordering code can pass
 * through its windows in a test without a person to answer them.
 */
#pragma once

#include "salesdocs/front_desk/order.h"

#include <functional>

namespace qnvex::salesdocs::touch {

/// Answers the host's windows as a test says, and keeps what they were asked.
struct ScriptedWindows : OrderingWindows {
    // Shares the counter `asked` with `setMeal`; the other windows are counted by the length of
    // their lists.
    Choices sizeAndFlavours(const Keys&, bool ofCategory) override {
        ++asked;
        askedOfCategory = ofCategory;
        return flavours;
    }
    Choices setMeal(const Keys&) override {
        ++asked;
        return meal;
    }
    // Without a scripted answer the quantity comes back as it was given, as if confirmed
    // unchanged.
    int quantity(const Tile&, int current) override {
        openedWith.push_back(current);
        return quantityAnswer.value_or(current);
    }
    AddOnTaken addOn(const AddOnOffer& offer) override {
        addOns.push_back(offer);
        return addOnTaken;
    }
    // With no function set, the offered items are returned untouched.
    std::vector<CombinationItem> combination(const CombinationOffer& offer) override {
        combinations.push_back(offer);
        return combine ? combine(offer) : offer.items;
    }

    Choices flavours, meal;
    std::optional<int> quantityAnswer;
    AddOnTaken addOnTaken;
    std::function<std::vector<CombinationItem>(const CombinationOffer&)> combine;

    int asked = 0;
    bool askedOfCategory = false;
    std::vector<int> openedWith;
    std::vector<AddOnOffer> addOns;
    std::vector<CombinationOffer> combinations;
};

} // namespace qnvex::salesdocs::touch
