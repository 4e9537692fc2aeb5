#pragma once

// A level of tiles shows its rows a page at a time. While its rows need more than one page, the last tile's place is
// the paging tile's, so a page holds one row fewer than the level has tiles.

namespace qnvex::salesdocs::touch {

class Pager {
public:
    /// `tiles` is at least 2.
    Pager(int tiles, int rows) : tiles_(tiles), rows_(rows) {}

    /// None for a level without rows; n rows of n tiles make two pages.
    int total() const { return (rows_ + tiles_ - 2) / (tiles_ - 1); }
    bool isPaged() const { return total() > 1; }
    /// The rows of a page, and the tiles that show them.
    int perPage() const { return isPaged() ? tiles_ - 1 : tiles_; }
    /// The index of the first row of page `page`, counted from 1, in the level's order.
    int firstOf(int page) const { return perPage() * (page - 1); }
    /// How many rows page `page` shows: the last page what is left, a page beyond it none.
    int countOf(int page) const;

private:
    int tiles_;
    int rows_;
};

inline int Pager::countOf(int page) const {
    const int left = rows_ - firstOf(page);
    return left <= 0 ? 0 : left < perPage() ? left : perPage();
}

} // namespace qnvex::salesdocs::touch
