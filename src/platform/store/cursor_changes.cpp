// What a Cursor knows of its changes, and how it writes them.

#include "platform/store/cursor.h"

#include <unordered_set>

namespace qnvex {
namespace {

[[noreturn]] void conflict() {
    throw StoreError(StoreError::Reason::conflict, "這筆資料已被其他使用者修改或刪除，請重新讀取後再存檔");
}

// Compares three values for each column: as read, as we have it and as stored now. If 5 was read
// and we typed 7, a stored 5 passes and a stored 6 is a conflict. A column that only others
// changed is none.
bool changedByOthers(const Row& before, const Row& after, const Row& stored) {
    for (const ColumnDef& column : before.shape()->columns()) {
        if (!after.has(column.name) || !stored.has(column.name))
            continue;
        const Value& read = before.value(column.name);
        if (after.value(column.name) != read && column.convert(stored.value(column.name)) != read)
            return true;
    }
    return false;
}

} // namespace

const Row* Cursor::original(int index) const {
    return buffer_->committed.find(buffer_->tickets[index]);
}

bool Cursor::isChanged() const {
    return differsFrom(buffer_->committed);
}

// Rows are matched by ticket, so a new order alone is no change. Removing one row and appending
// another leaves the size equal, but the new ticket is not found.
bool Cursor::differsFrom(const Stored& stored) const {
    if (std::ssize(stored.order) != size())
        return true;
    for (int index = 0; index < size(); ++index) {
        const Row* before = stored.find(buffer_->tickets[index]);
        if (!before || before->values() != buffer_->rows[index].values())
            return true;
    }
    return false;
}

// Goes back to the committed rows even inside an open transaction. `written` stays as it is, so a
// following writeBack() finds the difference and writes the old values again.
void Cursor::revert() {
    Buffer& buffer = *buffer_;
    buffer.tickets = buffer.committed.order;
    buffer.rows.clear();
    for (const Ticket ticket : buffer.tickets)
        buffer.rows.push_back(*buffer.committed.find(ticket));
}

void Cursor::writeBack(Write mode) {
    Buffer& buffer = *buffer_;
    // A second write in one transaction must compare with what the first one wrote, or its new
    // rows would be inserted twice.
    const Stored& stored = buffer.written ? *buffer.written : buffer.committed;
    if (!differsFrom(stored) || !query().writesBack())
        return;
    Transaction transaction(*store_);
    Stored written = write(stored, mode);
    // Must come before `written` is assigned: it copies the buffer, and the copy has to show the
    // state before this write.
    settleLater();
    buffer.written = std::move(written);
    buffer.takeIds();
    transaction.commit();
}

Cursor::Stored Cursor::write(const Stored& stored, Write mode) {
    const auto& [rows, tickets] = std::tie(buffer_->rows, buffer_->tickets);
    const std::unordered_set<Ticket> held(tickets.begin(), tickets.end());
    // Removed rows go first, so that a new row can take over a unique key that one of them held.
    for (const Ticket ticket : stored.order)
        if (!held.contains(ticket))
            store_->remove(table(), stored.find(ticket)->id());

    for (int index = 0; index < size(); ++index)
        if (const Row* before = stored.find(tickets[index]); before && before->values() != rows[index].values())
            writeChanges(*before, rows[index], mode);

    Stored written;
    for (int index = 0; index < size(); ++index) {
        const Row* before = stored.find(tickets[index]);
        Row row = rows[index];
        // The id comes from the stored row, whatever was assigned to the buffered one. The buffer
        // gets its ids later, from takeIds(), so a failure here leaves it unchanged.
        row.setId(before ? before->id() : store_->insert(table(), row));
        written.add(tickets[index], row);
    }
    return written;
}

void Cursor::writeChanges(const Row& before, const Row& after, Write mode) {
    if (mode == Write::checked) {
        const auto stored = store_->first(from(table()).where(rowId(table()) == before.id()));
        // A row that is gone passes by this test and is left for update() to report.
        if (stored && changedByOthers(before, after, *stored))
            conflict();
    }
    if (!store_->update(table(), before, after))
        conflict();
}

void Cursor::settleLater() {
    // The weak pointer lets the cursor be destroyed before the transaction settles.
    store_->whenSettled([watched = std::weak_ptr(buffer_), before = *buffer_](bool committed) {
        const auto buffer = watched.lock();
        if (!buffer)
            return;
        if (committed) {
            // Empty when an earlier callback of the same transaction has already moved it, or when
            // the buffer was filled anew after the write.
            if (buffer->written)
                buffer->committed = *std::exchange(buffer->written, std::nullopt);
        } else if (buffer->reading != before.reading) {
            // What was read since came from work that is now undone.
            *buffer = before;
        } else {
            // The rows keep what was typed, and only the record of the write is taken back.
            buffer->written = before.written;
            buffer->takeIds();
        }
    });
}

// A ticket without a stored row gets the id 0, so an appended row that received 41 goes back to 0
// after a rollback and can be inserted again.
void Cursor::Buffer::takeIds() {
    for (size_t index = 0; index < rows.size(); ++index) {
        const Row* stored = (written ? *written : committed).find(tickets[index]);
        rows[index].setId(stored ? stored->id() : 0);
    }
}

} // namespace qnvex
