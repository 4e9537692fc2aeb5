#pragma once

namespace qnvex {
class FormRegistry;
}

namespace qnvex::app {

/// Every form of the program but the framework's own.
void registerForms(FormRegistry& forms);

void registerMainScreen(FormRegistry& forms);
void registerLogin(FormRegistry& forms);
void registerUserForm(FormRegistry& forms);
void registerUserDialogs(FormRegistry& forms);
void registerGroupsAndTerminals(FormRegistry& forms);
void registerReminders(FormRegistry& forms);
void registerLogQuery(FormRegistry& forms);
void registerVersionNotes(FormRegistry& forms);

} // namespace qnvex::app
