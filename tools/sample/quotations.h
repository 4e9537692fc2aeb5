#pragma once

#include "salesdocs/orders/rules.h"
#include "salesdocs/quotations/rules.h"
#include "sample/documents.h"

namespace qnvex::sample {

/// A goods item that a customer asks for, and how many.
struct Asked {
    int article;
    int quantity;
};

/// Quotes to customers, and turns the quotations that they accept into customer orders, as the order form's 代報價
/// takes a quotation's header and lines.
class OrderDesk {
public:
    OrderDesk(Session& session, const Masters& masters) : session_(session), masters_(masters) {}

    /// The stored quotation of the goods at the customer's discount.
    trade::Document quote(const Customer& customer, const std::vector<Asked>& asked, Date date);
    /// The customer order made from a stored quotation, due on `due`.
    trade::Document order(const trade::Document& quotation, Date date, Date due);

private:
    Session& session_;
    const Masters& masters_;
    const Pad quotation_{salesdocs::customerQuotation()};
    const Pad order_{salesdocs::customerOrder()};
};

} // namespace qnvex::sample
