/*
 * Deals with the desktop and the system under it: shortcuts, keyboards, the system's version and
 * whether a window can open. Windows is reached through its own calls, programs and PowerShell,
 * other systems through files, environment variables and helper programs. The functions share no
 * state; writeShortcut() checks the name and leaves the writing to the save() of the platform.
 */
#include "platform/devices/desktop.h"

#include "platform/devices/program.h"
#include "platform/files/output_file.h"

#include <QProcess>
#include <QRegularExpression>
#include <QSysInfo>

#ifdef Q_OS_WIN
#include <qt_windows.h>
#endif

namespace qnvex {
namespace {

#ifdef Q_OS_WIN

bool save(const QString& path, const Shortcut& shortcut) {
    // The texts reach the script as environment variables, so quotes or dollar signs in them are
    // not read as PowerShell.
    return runPowerShell("$l = (New-Object -ComObject WScript.Shell).CreateShortcut($env:LINK_FILE); "
                         "$l.TargetPath = $env:LINK_TARGET; $l.WorkingDirectory = $env:LINK_FOLDER; "
                         "if ($env:LINK_ICON) { $l.IconLocation = $env:LINK_ICON }; $l.Description = $env:LINK_TEXT; "
                         "$l.WindowStyle = 3; $l.Hotkey = 'CTRL+SHIFT+F'; $l.Save()",
                         {{"LINK_FILE", QDir::toNativeSeparators(path + ".lnk")},
                          {"LINK_TARGET", shortcut.target},
                          {"LINK_FOLDER", shortcut.workingFolder},
                          {"LINK_ICON", shortcut.icon},
                          {"LINK_TEXT", shortcut.description}})
        .has_value();
}

#else

QString entry(const char* key, QString value) {
    // Backslashes are doubled first; done later, this would also double those that escape the line
    // breaks. An unescaped line break would end the value and start another line of the file.
    return key + ("=" + value.replace("\\", "\\\\").replace("\n", "\\n").replace("\r", "\\r") + "\n");
}

bool save(const QString& path, const Shortcut& shortcut) {
    static const QRegularExpression reserved(R"((["`$\\]))");
    // Two layers of escapes: the target /opt/a$b becomes "/opt/a\$b" here, and entry() then
    // doubles the backslash. A percent sign is doubled because a single one begins a field code in
    // Exec.
    const QString command = '"' + QString(shortcut.target).replace(reserved, R"(\\1)").replace("%", "%%") + '"';
    OutputFile file(path + ".desktop");
    file.write(QString("[Desktop Entry]\nType=Application\n" + entry("Name", shortcut.name.trimmed()) +
                       entry("Comment", shortcut.description) + entry("Exec", command) +
                       entry("Path", shortcut.workingFolder) + entry("Icon", shortcut.icon))
                   .toUtf8());
    file.commit();
    // A desktop starts only those that are marked as executable.
    return QFile::setPermissions(path + ".desktop", QFile::permissions(path + ".desktop") | QFile::ExeOwner);
}

#endif

} // namespace

QString systemVersion() {
    const bool isWindows = QSysInfo::productType() == "windows";
    const QString name =
        isWindows ? "WIN" + QSysInfo::productVersion().remove("Server ") : QSysInfo::prettyProductName();
    return name + (QSysInfo::currentCpuArchitecture().contains("64") ? " (64-bit)" : " (32-bit)");
}

QString missingDisplay() {
#if defined(Q_OS_WIN) || defined(Q_OS_MACOS)
    return {};
#else
    const bool hasDisplay = !qEnvironmentVariableIsEmpty("DISPLAY") || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
    // A Qt platform chosen by hand may need no display, so that choice is left to Qt.
    if (hasDisplay || !qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        return {};
    return "qnvex 需要螢幕才能顯示視窗,但這裡沒有 (DISPLAY 未設定)。\n"
           "qnvex needs a display for its windows, and DISPLAY is not set. Start it from a desktop,\n"
           "or without one on a virtual display: xvfb-run -a -s '-screen 0 1366x768x24' scripts/run --sample";
#endif
}

void activateChineseKeyboard() {
#ifdef Q_OS_WIN
    // Each load activates its layout, so the last in the list, Chinese, stays active.
    for (const wchar_t* layout : {L"00000409", L"00000404"})
        LoadKeyboardLayoutW(layout, KLF_ACTIVATE);
#else
    if (!runProgram("fcitx5-remote", {"-o"}))
        runProgram("ibus", {"engine", "chewing"});
#endif
}

void writeShortcut(const QDir& folder, const Shortcut& shortcut) {
    static const QRegularExpression leavesFolder(R"([/\\:])");
    const QString name = shortcut.name.trimmed();
    // save() comes last in the condition, so a name that would lead out of the folder is refused
    // before anything is written.
    if (name.isEmpty() || name.contains(leavesFolder) || !save(folder.filePath(name), shortcut))
        throw Error("無法建立桌面捷徑: " + name);
}

bool startScreenKeyboard() {
#ifdef Q_OS_WIN
    return QProcess::startDetached("osk.exe", {});
#else
    // The search stops at the first program that starts, so no second keyboard opens.
    return std::ranges::any_of(std::array{"onboard", "florence", "matchbox-keyboard", "squeekboard"},
                               [](const char* program) { return QProcess::startDetached(program, {}); });
#endif
}

} // namespace qnvex
