#pragma once

namespace qnvex {
class FormRegistry;
}

namespace qnvex::app {

/// Every form of the program but the framework's own.
void registerForms(FormRegistry& forms);

} // namespace qnvex::app
