#pragma once

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <functional>
#include <map>
#include <random>
#include <sqlite3.h>
#include <vector>

namespace qnvex {

/// Lies between SQLite and the disk for every store opened while it lives, and logs what the files of one folder are
/// told: writes, truncations, syncs, and the names made and removed. Afterwards any power cut can be played from the
/// log: what was synced stays, of the rest a random part reaches the disk. A name reaches it when the folder is synced,
/// which SQLite does when it first syncs a journal that it opened and when it deletes one under `synchronous = EXTRA`.
/// Those stores must be closed before it goes.
class PowerCut {
public:
    PowerCut() : real_(sqlite3_vfs_find(nullptr)) {
        instance = this;
        vfs_ = *real_;
        vfs_.zName = "power-cut";
        vfs_.szOsFile = int(sizeof(Opened)) + real_->szOsFile;
        vfs_.xOpen = open;
        vfs_.xDelete = remove;
        methods_ = {1,    close,  read,          write,   truncate,   sync,           fileSize,
                    lock, unlock, checkReserved, control, sectorSize, characteristics};
        sqlite3_vfs_register(&vfs_, true);
    }
    PowerCut(const PowerCut&) = delete;
    ~PowerCut() {
        sqlite3_vfs_unregister(&vfs_);
        sqlite3_vfs_register(real_, true);
    }

    /// Takes the files of the folder as they are now for what is on the disk, and starts the log afresh. Only files
    /// opened from then on are watched.
    void settle(const QDir& folder) {
        folder_ = folder.absolutePath();
        log_.clear();
        reports_.clear();
        base_.clear();
        names_.clear();
        for (const QString& name : QDir(folder_).entryList(QDir::Files))
            base_[names_[name] = nextFile_++] = contentOf(name);
    }
    /// What went before was reported done.
    void reported() { reports_.push_back(log_.size()); }

    using Files = std::map<QString, QByteArray>; // by name in the folder
    /// Calls `check` for a cut before every sync and one after the last event, with the number of reports made before
    /// it and the files that the cut leaves, once for each seed.
    void everyCut(int seeds, const std::function<void(size_t reports, const Files&)>& check) const {
        Model disk{base_, names_};
        for (size_t event = 0; event <= log_.size(); ++event) {
            if (event == log_.size() || log_[event].kind == Kind::sync) {
                const auto reports = size_t(std::ranges::upper_bound(reports_, event) - reports_.begin());
                for (int seed = 0; seed < seeds; ++seed) {
                    std::mt19937 dice(unsigned(event * 131 + seed));
                    check(reports, disk.afterCut(dice));
                }
            }
            if (event < log_.size())
                disk.apply(log_[event]);
        }
    }

private:
    enum class Kind { write, truncate, sync, create, remove };
    struct Event {
        Kind kind;
        int file;
        QString name;
        qint64 offset = 0; // or the new size
        QByteArray bytes;
        bool folderSynced = false;
    };

    struct Model {
        std::map<int, QByteArray> synced;
        std::map<QString, int> names;
        std::map<int, std::vector<const Event*>> pending;
        std::vector<const Event*> pendingNames;

        void apply(const Event& event) {
            switch (event.kind) {
            case Kind::write:
            case Kind::truncate:
                pending[event.file].push_back(&event);
                break;
            case Kind::sync:
                for (const Event* change : std::exchange(pending[event.file], {}))
                    change->kind == Kind::write ? written(synced[event.file], *change)
                                                : synced[event.file].resize(change->offset);
                break;
            case Kind::create:
            case Kind::remove:
                pendingNames.push_back(&event);
                break;
            }
            if (event.folderSynced)
                for (const Event* change : std::exchange(pendingNames, {}))
                    named(names, *change);
        }

        /// Kept in order up to a point, or any part of them, or any part with one write torn between sectors.
        Files afterCut(std::mt19937& dice) const {
            const int manner = int(dice() % 3);
            const auto choose = [&](size_t count) {
                std::vector<bool> kept(count);
                const size_t prefix = count ? dice() % (count + 1) : 0;
                for (size_t index = 0; index < count; ++index)
                    kept[index] = manner == 0 ? index < prefix : dice() % 2 == 0;
                return kept;
            };
            std::map<QString, int> surviving = names;
            const std::vector<bool> keptNames = choose(pendingNames.size());
            for (size_t index = 0; index < pendingNames.size(); ++index)
                if (keptNames[index])
                    named(surviving, *pendingNames[index]);

            Files files;
            for (const auto& [name, file] : surviving) {
                QByteArray content = synced.contains(file) ? synced.at(file) : QByteArray();
                const std::vector<const Event*>& changes = pending.contains(file) ? pending.at(file) : none;
                const std::vector<bool> kept = choose(changes.size());
                const size_t torn = manner == 2 && !changes.empty() ? dice() % changes.size() : changes.size();
                for (size_t index = 0; index < changes.size(); ++index) {
                    if (!kept[index])
                        continue;
                    if (changes[index]->kind == Kind::truncate)
                        content.resize(changes[index]->offset);
                    else if (index == torn)
                        tornWrite(content, *changes[index], dice);
                    else
                        written(content, *changes[index]);
                }
                files[name] = content;
            }
            return files;
        }

        static void named(std::map<QString, int>& names, const Event& change) {
            if (change.kind == Kind::create)
                names[change.name] = change.file;
            else
                names.erase(change.name);
        }
        static void written(QByteArray& content, const Event& write) {
            if (content.size() < write.offset + write.bytes.size())
                content.resize(write.offset + write.bytes.size(), '\0');
            content.replace(write.offset, write.bytes.size(), write.bytes);
        }
        static void tornWrite(QByteArray& content, const Event& write, std::mt19937& dice) {
            constexpr qint64 sector = 512;
            for (qint64 start = 0; start < write.bytes.size(); start += sector)
                if (dice() % 2 == 0)
                    written(content,
                            {Kind::write, write.file, {}, write.offset + start, write.bytes.mid(start, sector)});
        }
        static inline const std::vector<const Event*> none;
    };

    struct Opened {
        sqlite3_file base;
        int file;         // -1 unless it lies in the folder
        bool syncsFolder; // at its first sync, as the system's own layer does for a journal that it opened
        sqlite3_file* real() { return reinterpret_cast<sqlite3_file*>(this + 1); }
        const sqlite3_io_methods& methods() { return *real()->pMethods; }
    };
    static Opened& of(sqlite3_file* file) { return *reinterpret_cast<Opened*>(file); }

    QByteArray contentOf(const QString& name) const {
        QFile file(QDir(folder_).filePath(name));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    void record(Event event) { log_.push_back(std::move(event)); }
    std::optional<QString> nameInFolder(const char* path) const {
        if (!path)
            return std::nullopt;
        const QFileInfo file(QString::fromUtf8(path));
        return file.absolutePath() == folder_ ? std::optional(file.fileName()) : std::nullopt;
    }

    static int open(sqlite3_vfs*, const char* path, sqlite3_file* file, int flags, int* granted) {
        Opened& opened = of(file);
        opened = {{nullptr}, -1, false};
        const int result = instance->real_->xOpen(instance->real_, path, opened.real(), flags, granted);
        if (!opened.real()->pMethods)
            return result;
        opened.base.pMethods = &instance->methods_;
        if (const auto name = instance->nameInFolder(path)) {
            auto& names = instance->names_;
            if (!names.contains(*name)) {
                names[*name] = instance->nextFile_++;
                instance->record({Kind::create, names[*name], *name});
            }
            opened.file = names[*name];
            opened.syncsFolder = (flags & SQLITE_OPEN_CREATE) && (flags & SQLITE_OPEN_MAIN_JOURNAL);
        }
        return result;
    }
    static int remove(sqlite3_vfs*, const char* path, int syncFolder) {
        const int result = instance->real_->xDelete(instance->real_, path, syncFolder);
        if (const auto name = instance->nameInFolder(path);
            name && result == SQLITE_OK && instance->names_.contains(*name)) {
            instance->record({Kind::remove, instance->names_[*name], *name, 0, {}, bool(syncFolder)});
            instance->names_.erase(*name);
        }
        return result;
    }
    static int close(sqlite3_file* file) {
        const int result = of(file).methods().xClose(of(file).real());
        of(file).base.pMethods = nullptr;
        return result;
    }
    static int read(sqlite3_file* file, void* bytes, int size, sqlite3_int64 offset) {
        return of(file).methods().xRead(of(file).real(), bytes, size, offset);
    }
    static int write(sqlite3_file* file, const void* bytes, int size, sqlite3_int64 offset) {
        const int result = of(file).methods().xWrite(of(file).real(), bytes, size, offset);
        if (of(file).file >= 0 && result == SQLITE_OK)
            instance->record(
                {Kind::write, of(file).file, {}, offset, QByteArray(static_cast<const char*>(bytes), size)});
        return result;
    }
    static int truncate(sqlite3_file* file, sqlite3_int64 size) {
        const int result = of(file).methods().xTruncate(of(file).real(), size);
        if (of(file).file >= 0 && result == SQLITE_OK)
            instance->record({Kind::truncate, of(file).file, {}, size});
        return result;
    }
    static int sync(sqlite3_file* file, int flags) {
        const int result = of(file).methods().xSync(of(file).real(), flags);
        if (of(file).file >= 0 && result == SQLITE_OK)
            instance->record({Kind::sync, of(file).file, {}, 0, {}, std::exchange(of(file).syncsFolder, false)});
        return result;
    }
    static int fileSize(sqlite3_file* file, sqlite3_int64* size) {
        return of(file).methods().xFileSize(of(file).real(), size);
    }
    static int lock(sqlite3_file* file, int level) { return of(file).methods().xLock(of(file).real(), level); }
    static int unlock(sqlite3_file* file, int level) { return of(file).methods().xUnlock(of(file).real(), level); }
    static int checkReserved(sqlite3_file* file, int* out) {
        return of(file).methods().xCheckReservedLock(of(file).real(), out);
    }
    static int control(sqlite3_file* file, int operation, void* argument) {
        return of(file).methods().xFileControl(of(file).real(), operation, argument);
    }
    static int sectorSize(sqlite3_file* file) { return of(file).methods().xSectorSize(of(file).real()); }
    static int characteristics(sqlite3_file* file) {
        return of(file).methods().xDeviceCharacteristics(of(file).real());
    }

    static inline PowerCut* instance = nullptr; // SQLite's file methods carry no context
    QString folder_;
    sqlite3_vfs* real_;
    sqlite3_vfs vfs_;
    sqlite3_io_methods methods_;
    std::vector<Event> log_;
    std::vector<size_t> reports_; // the length of the log at each report
    std::map<int, QByteArray> base_;
    std::map<QString, int> names_; // as the program sees them
    int nextFile_ = 0;
};

} // namespace qnvex
