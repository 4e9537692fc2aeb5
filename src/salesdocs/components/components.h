#pragma once

namespace qnvex {
class FormRegistry;
}

namespace qnvex::salesdocs {

/// `bomcal`, the component calculations, with the window of a line's values `bcitemval` and their pickers.
void registerComponentSheets(FormRegistry& forms);

} // namespace qnvex::salesdocs
