#pragma once

class QTableView;

namespace qnvex::mobile {

/// Keeps the first column of a list in sight while the list is scrolled to the right, as a goods code beside its stock
/// on a screen narrower than the columns. It is drawn over the list and lets touches and clicks through to it.
void freezeFirstColumn(QTableView& list);

} // namespace qnvex::mobile
