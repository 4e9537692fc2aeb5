#pragma once

#include "platform/files/durable.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <map>
#include <vector>

namespace qnvex {

/// Watches the program's renames and new folders while it lives, and plays the power cut that undoes every one whose
/// folder was not synced after it: what was renamed takes its former name again, what it replaced comes back, and a
/// new folder goes with all that is in it. In a folder that it is told to watch, so does a new file.
class LostRenames : public files::FolderWatch {
public:
    LostRenames() { files::watchFolders(this); }
    LostRenames(const LostRenames&) = delete;
    ~LostRenames() override { files::watchFolders(nullptr); }

    /// Its files as they are now, and at each sync of it, survive the cut; those made since go.
    void watchNewFiles(const QString& folder) {
        const QString path = QFileInfo(folder).absoluteFilePath();
        watched_[path] = QDir(path).entryList(QDir::Files);
    }

    void making(const QString& folder) override { made_.push_back({folder}); }
    void moving(const QString& from, const QString& to) override {
        Rename rename{from, to};
        if (QFileInfo::exists(to)) {
            rename.replaced = kept_.filePath(QString::number(renames_.size()));
            copy(to, rename.replaced);
        }
        renames_.push_back(rename);
    }
    void syncing(const QString& folder) override {
        for (Rename& rename : renames_) {
            rename.fromSynced |= QFileInfo(rename.from).absolutePath() == folder;
            rename.toSynced |= QFileInfo(rename.to).absolutePath() == folder;
        }
        for (Made& made : made_)
            made.synced |= QFileInfo(made.folder).absolutePath() == folder;
        if (watched_.contains(folder))
            watchNewFiles(folder);
    }

    /// The renames and new folders that the cut undid.
    int cut() {
        int undone = 0;
        for (auto rename = renames_.rbegin(); rename != renames_.rend(); ++rename) {
            if (rename->fromSynced && rename->toSynced)
                continue;
            ++undone;
            QDir().rename(rename->to, rename->from);
            if (!rename->replaced.isEmpty())
                copy(rename->replaced, rename->to);
        }
        renames_.clear();
        for (auto made = made_.rbegin(); made != made_.rend(); ++made)
            if (!made->synced && QDir(made->folder).removeRecursively())
                ++undone;
        made_.clear();
        for (const auto& [folder, synced] : watched_)
            for (const QString& name : QDir(folder).entryList(QDir::Files))
                if (!synced.contains(name) && QFile::remove(folder + "/" + name))
                    ++undone;
        return undone;
    }

private:
    struct Rename {
        QString from, to;
        QString replaced = {}; // a copy of what was at `to`
        bool fromSynced = false, toSynced = false;
    };

    struct Made {
        QString folder;
        bool synced = false;
    };

    static void copy(const QString& from, const QString& to) {
        if (!QFileInfo(from).isDir()) {
            QFile::copy(from, to);
            return;
        }
        QDir().mkpath(to);
        for (const QString& name : QDir(from).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden))
            copy(from + "/" + name, to + "/" + name);
    }

    QTemporaryDir kept_;
    std::vector<Rename> renames_;
    std::vector<Made> made_;
    std::map<QString, QStringList> watched_;
};

} // namespace qnvex
