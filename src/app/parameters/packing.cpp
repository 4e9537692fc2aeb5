#include "app/parameters/packing.h"

#include <QGroupBox>
#include <QLayout>
#include <QWidget>

namespace qnvex::app {
namespace {

/// What a sheet may take, so that the form with its tabs and margins fits what the main window leaves it on a screen of
/// 1280 × 720.
constexpr QSize room(1200, 520);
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
        frames_.push_back(frame.body);
        return true;
    }

    /// A sheet of one frame under a tab of its own: the tab already names it, and its border would only take room.
    void dropLoneFrame() const {
        auto* frame = frames_.size() == 1 ? qobject_cast<QGroupBox*>(frames_.front()) : nullptr;
        if (!frame)
            return;
        frame->setTitle(QString());
        frame->setFlat(true);
        frame->layout()->setContentsMargins(0, 0, 0, 0);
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
    std::vector<QWidget*> frames_;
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
        for (const Sheet& sheet : sheets) {
            if (sheets.size() > 1)
                sheet.dropLoneFrame();
            pages.push_back(sheet.page());
        }
        Placed whole = (pages.size() == 1 ? pages.front().content : tabs(pages))(form);
        whole.grows = true;
        return whole;
    });
}

} // namespace qnvex::app
