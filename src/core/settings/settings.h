#pragma once

#include "core/settings/setting.h"

#include <map>
#include <mutex>
#include <optional>
#include <vector>

namespace qnvex {

inline constexpr std::string_view settingStringIds = "1234567890abcdefghij";
inline constexpr int settingStringLength = 500;

/// The settings strings and the other saved variables, as `sysinit.ovl` holds them.
class Settings {
public:
    /// The factory values, kept in memory only.
    Settings();
    /// Reads the file, or writes it with the factory values when there is none. A damaged one throws, and is left
    /// alone.
    explicit Settings(const QString& path);

    template <class T>
    T operator[](const Setting<T>& setting) const {
        return value(setting).template to<T>();
    }
    Value value(const SettingDef& setting) const;
    /// The stored characters, blanks included.
    QString raw(const SettingDef& setting) const;

    /// These change this run's settings; save() passes the changes on to the file.
    void set(const SettingDef& setting, const Value& value);
    void setRaw(const SettingDef& setting, const QString& characters);
    /// Writes only what was changed here, over what the file holds now, so that workstations do not undo each other.
    void save();

    // By position, for scripts and the console.
    QString getmark(int position, int length) const { return getNmark("1", position, length); }
    QString get2mark(int position, int length) const { return getNmark("2", position, length); }
    QString getNmark(const QString& string, int position, int length) const;
    /// A whole string, and characters of one.
    QString string(char id) const;
    void setString(char id, const QString& characters);
    void setMark(const SettingPlace& place, const QString& characters);

private:
    using Variables = std::map<QString, QString>;
    struct Change {
        QString variable;
        SettingPlace place; // no width: the whole variable
        QString text;
    };

    /// The values read since the last change, each worked out of its characters once. A copy starts with none; readers
    /// on several threads may share it.
    class Known {
    public:
        Known() = default;
        Known(const Known&) {}
        Known& operator=(const Known&);

        std::optional<Value> find(const SettingDef& setting) const;
        void keep(const SettingDef& setting, const Value& value);
        void clear();

    private:
        /// What a setting is read from and how, which two definitions of one setting share.
        struct Key {
            SettingDef::Kind kind;
            char mark;
            char string, restString;
            int position, width, restPosition, restWidth;
            std::string_view variable, unset;

            explicit Key(const SettingDef& setting);
            auto operator<=>(const Key&) const = default;
        };

        mutable std::mutex mutex_;
        std::map<Key, Value> values_;
    };

    static void apply(const Change& change, Variables& variables);
    Value worked(const SettingDef& setting) const;
    void change(Change change);
    Variables readFile() const;
    void writeFile(const Variables& variables) const;

    QString path_;
    Variables variables_;
    std::vector<Change> changes_;
    mutable Known known_;
};

} // namespace qnvex
