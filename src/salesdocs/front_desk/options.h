#pragma once

// The option tiles of the host's option windows: a size, a flavour item or an item of a set meal. A touch chooses or
// unchooses the option under the limits of its group, keeps the choices of the goods being ordered, and rebuilds the
// names and the added price of everything chosen for the goods, over all its groups.

#include "core/session/session.h"
#include "salesdocs/front_desk/order.h"

namespace qnvex::salesdocs::touch {

enum class OptionKind { size, flavour, setItem };

/// What an option tile shows besides its caption.
struct OptionFace {
    bool ticked = false;
    QString note;  // the chosen quantity: "X2"
    QString price; // a size's price with the currency label, "NT$50"; an added price, "+5"
};
OptionFace faceOf(const Session& session, OptionKind kind, const Tile& option);

/// The choices of one ordered goods while its option windows are open.
class OptionChooser {
public:
    /// `session` reads the shop-front tables, local or the server's. `goods` names the ordered goods' menu row;
    /// `ofCategory` when its flavours are its category's.
    OptionChooser(Session& session, const Keys& goods, bool ofCategory, Choices& chosen, OrderingWindows& windows);

    /// The sizes of the goods, in their order, ticked as chosen.
    std::vector<Tile> sizes() const;

    /// A touch on `page[touched]`, whose group is the current one. The ticks and quantities of the page follow the
    /// choices. A choice beyond its group's limit is refused, and so is the touch when the server cannot be read;
    /// either leaves everything as it was.
    void touch(OptionKind kind, std::vector<Tile>& page, int touched);

private:
    void touchSize(std::vector<Tile>& page, Tile& touched);
    void touchFlavour(std::vector<Tile>& page, Tile& touched);
    void touchSetItem(std::vector<Tile>& page, Tile& touched);

    Session& session_;
    Keys goods_;
    bool ofCategory_;
    Choices& chosen_;
    OrderingWindows& windows_;
};

} // namespace qnvex::salesdocs::touch
