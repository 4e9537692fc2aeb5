/*
 * Lets a grid work on a Cursor or a WorkTable through one interface, by a template that forwards
 * each call to the container.
 */
#include "framework/grid/grid_rows.h"

namespace qnvex {
namespace {

template <class Rows>
class RowsOf : public GridRows {
public:
    explicit RowsOf(Rows& rows) : rows_(rows) {}

    ShapePtr shape() const override { return rows_.shape(); }
    int size() const override { return rows_.size(); }
    Row& at(int index) override { return rows_[index]; }
    void insert(int index) override { rows_.insert(index); }
    void remove(int index) override { rows_.remove(index); }
    bool fetchMore() override {
        // True says that a fetch was made, not that rows came, so callers compare size()
        // themselves. A WorkTable has nothing further to read.
        if constexpr (std::same_as<Rows, Cursor>)
            if (rows_.hasMore())
                return rows_.fetchMore(), true;
        return false;
    }

private:
    Rows& rows_;
};

} // namespace

std::shared_ptr<GridRows> gridRows(Cursor& cursor) {
    return std::make_shared<RowsOf<Cursor>>(cursor);
}

std::shared_ptr<GridRows> gridRows(WorkTable& table) {
    return std::make_shared<RowsOf<WorkTable>>(table);
}

} // namespace qnvex
