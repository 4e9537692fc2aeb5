#pragma once

#include "core/session/session.h"

namespace qnvex {

/// Checks a user code and its password, and makes that user the session's. A Refusal leaves the session with the code
/// that was tried and with its former rights. "SA" needs no record: it then has the administrator's password.
void logIn(Session& session, const QString& code, const QString& password);

/// Whether "SA" could log in with it.
bool isAdministratorPassword(Session& session, const QString& password);
/// Saves the password that "SA" has for as long as there is no user of that code.
void setAdministratorPassword(Settings& settings, const QString& password);

/// A menu cell as rights rows name it: "004-001".
QString functionNumber(MenuCell cell);
/// Any character may part the two numbers. Nothing for a cell that no menu can have.
std::optional<MenuCell> cellOfFunction(const QString& number);

} // namespace qnvex
