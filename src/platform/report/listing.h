#pragma once

#include "platform/report/run.h"

#include <deque>

namespace qnvex::report {

/// What one line of a list says, before anything is measured.
struct Line {
    Band band;                // groupHeader, detail, groupFooter or summary
    QString label;            // of a header or a total; under a detail line, its `below` columns
    std::vector<Shown> cells; // one per column, or none
    int level = 0;            // of the group, 0 being the outermost
    bool startsPage = false;
    bool isTotal = false; // the label stands beside the cells
    /// The texts and dates that `once` left out, by column: the first line on a page shows them again.
    std::vector<std::pair<size_t, Shown>> leftOut;
    /// Of a detail line made for its height: its row, where what was left out is worked out should it begin a page.
    std::optional<Place> leftOutAt;
};

/// The columns of a list, and the documents that `per` makes of its rows: at least one.
struct Listings {
    std::vector<const Cell*> columns;
    std::vector<Place> documents;
};

Listings listingsOf(Run& run);
/// The columns alone, the documents being found as they are reached.
std::vector<const Cell*> listedColumns(Run& run);

/// The lines of a list, or of one document among several, made as they are asked for. Groups the rows, and adds up
/// subtotals and totals from the rounded numbers that are printed, as the lines are made in order.
///
/// Its steps are the places where a line may stand: a group's header or footer, a row, the total. A step may give no
/// line, as a row does when the layout shows no details. Lines are made once each, in order of their steps, and kept
/// until they are forgotten; a step before those kept can be made again from the mark that was taken at it.
///
/// The groups are found as the steps are asked for, a row ahead of the line being made, whether the rows are held or
/// streamed, so that a first page looks only at the rows up to it; a group is read to its end before its first line
/// only where that line needs it whole, for a new page or a figure over its rows.
class Lines {
public:
    Lines(Run& run, const std::vector<const Cell*>& columns, const Place& document);

    /// How many steps there are, found by going through every row.
    size_t steps();
    /// Whether there is that step, finding the groups up to it.
    bool has(size_t step);
    /// So many steps as there are, or where the groups are not all found yet, as many as those found so far suggest.
    size_t expectedSteps() const;
    /// From now on, lines are made for their heights alone: what keeps to one line is neither worked out nor written
    /// out, but for the figures that are added up.
    void measure(bool measures) { measures_ = measures; }
    /// No line will begin a page but the first, as on a page that nothing turns: what `once` leaves out of a line is
    /// then never shown, and not worked out.
    void neverTurn() { turns_ = false; }
    /// The line of that step, or null when it gives none. The pointer lasts until the next call.
    const Line* line(size_t step);
    /// The line as it begins a page, with what `once` left out.
    Line whole(const Line& line);

    /// What is needed to make the lines again from a step that is kept, or from the next to be made.
    struct Mark {
        size_t step = 0;
        std::vector<Decimal> sums; // per open level, per column that is added up
        size_t pendingUntil = 0;   // a new page asked for by a part that has not yet given a line
    };
    Mark markAt(size_t step) const;
    /// Forgets all that was made, and goes on from the mark.
    void restore(const Mark& mark);
    /// The steps before this one will not be asked for again until a restore.
    void forgetBefore(size_t step);

private:
    /// A group's beginning or end, the document's total, or a run of rows.
    struct Entry {
        enum class Kind { header, rows, footer, total } kind;
        int level;
        Place place;
        size_t first;        // step
        size_t newPageUntil; // for the first entry of a part that begins a page: the first step after the part
        bool isOpen = false; // of a stream's group, or its rows, whose end is not yet found
    };
    /// A group of a stream whose end is not yet found.
    struct OpenGroup {
        std::vector<Value> key;
        size_t header; // its entry
    };
    /// A line that a step made, and the mark before it.
    struct MadeLine {
        std::optional<Line> line;
        Mark before;
    };

    void plan(const Place& place, int level);
    /// Finds the groups of the next row of a stream, or after the last the groups' ends and the total.
    void planRow();
    /// Finds groups until the step is found, or all are.
    void planTo(size_t step);
    /// Whether the entry must be whole before it is made, and is not yet.
    bool waitsForEnd(const Entry& entry) const;
    void add(Entry entry);
    void makeNext();
    std::optional<Line> make(const Entry& entry, size_t step);
    std::optional<Line> detail(const Place& place);
    std::optional<Line> total(Band band, const Cells& label, Place place, int level);
    bool isRepeat(const Cell& column, const Place& place);
    QString notesAt(const Place& place);
    Decimal* sumsOf(int level) { return current_.sums.data() + size_t(level) * summed_; }
    void addUp(size_t column, const Decimal& figure);

    Run& run_;
    bool showsDetails_;
    bool measures_ = false;
    bool turns_ = true;
    std::vector<char> oneLine_; // by column: a figure or a number or date column, whose height never varies
    std::vector<const Cell*> columns_;
    std::vector<size_t> sumAt_; // by column: where its sums are, if it is added up
    size_t summed_ = 0;         // columns added up
    std::vector<const Cell*> notes_;
    std::vector<const GroupLayout*> groups_;
    std::vector<Entry> entries_;
    size_t steps_ = 0;
    Place document_;
    bool planned_ = true;           // every group is found
    int plannedRows_ = 0;           // those whose groups are found
    std::vector<OpenGroup> open_;   // outermost first
    bool headersCoverRows_ = false; // a group's header needs the group whole
    bool detailsCoverRows_ = false; // so does a row's line

    /// The value of a `once` at a row, and whether it repeats the row's above. The columns whose `once` is the same, as
    /// a slip's number is for most of a slip's columns, share it, so that it is worked out once a row.
    struct OnceAt {
        const Expression* once;
        int row = -1;
        Value value;
        bool repeats = false;
    };
    std::vector<OnceAt> onceAt_;                         // at the row last made
    std::vector<std::pair<const Cell*, size_t>> onceOf_; // by column, its `once` there

    Mark current_;     // before the next step to be made
    size_t entry_ = 0; // of that step
    size_t kept_ = 0;  // the step of made_.front()
    std::deque<MadeLine> made_;
};

} // namespace qnvex::report
