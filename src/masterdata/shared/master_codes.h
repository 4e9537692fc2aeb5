#pragma once

#include "core/numbering/numbering.h"

namespace qnvex::masterdata {

/// The codes of new customers, consumers, suppliers, prospects, goods and categories, as the settings have them made.
class MasterCodes {
public:
    MasterCodes(Session& session, Numbered kind) : session_(session), kind_(kind), numbering_(session, kind) {}

    /// Whether the program finds the code, so that the key box stays closed.
    bool isAutomatic() const { return numbering_.isCounted(); }
    /// What the key box of a new record starts with: the next automatic code, or else nothing. Nothing is stored.
    QString preview() const { return numbering_.preview(); }
    /// The code to store for what the key box holds: the next automatic one, for "?AB" the next of group AB, or else
    /// the typed one. Stored codes are passed over. Call it inside the saving transaction; it may refuse.
    QString issue(const QString& typed) const;

private:
    Session& session_;
    Numbered kind_;
    Numbering numbering_;
};

} // namespace qnvex::masterdata
