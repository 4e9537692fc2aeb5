#include "app/parameters/packing.h"

#include <QWidget>

namespace qnvex::app {
namespace {

constexpr QSize room(1280, 520);
constexpr int spacing = 8;

class Sheet {
public:
    /// False when the frame does not fit. An empty sheet takes any.
    bool take(const QString& title, Placed frame) {
        const QSize size = frame.body->sizeHint() + QSize(spacing, spacing);
        const bool fitsBelow = !columns_.empty() && last_.height() + size.height() <= room.height() &&
                               left_ + size.width() <= room.width();
        if (!fitsBelow) {
            if (!columns_.empty() && left_ + last_.width() + size.width() > room.width())
                return false;
            left_ += std::exchange(last_, {0, 0}).width();
            columns_.emplace_back();
        }
        last_ = {std::max(last_.width(), size.width()), last_.height() + size.height()};
        frame.widens = true;
        columns_.back().emplace_back([frame](Form&) { return frame; });
        titles_ << title;
        return true;
    }

    Tab page() const {
        Items stacks;
        for (const Items& column : columns_)
            stacks.push_back(stack(column));
        return {titles_.size() > 2 ? titles_.front() + " 等" : titles_.join("、"), beside(stacks)};
    }

private:
    std::vector<Items> columns_;
    QStringList titles_;
    int left_ = 0;     // of the last column
    QSize last_{0, 0}; // what that column has used
};

} // namespace

Item packedFrames(std::vector<Tab> frames) {
    return Item([frames = std::move(frames)](Form& form) {
        std::vector<Sheet> sheets(1);
        for (const auto& [title, content] : frames)
            if (const Placed frame = framed(title, content)(form); !sheets.back().take(title, frame))
                sheets.emplace_back().take(title, frame);
        std::vector<Tab> pages;
        for (const Sheet& sheet : sheets)
            pages.push_back(sheet.page());
        Placed whole = (pages.size() == 1 ? pages.front().content : tabs(pages))(form);
        whole.grows = true;
        return whole;
    });
}

} // namespace qnvex::app
