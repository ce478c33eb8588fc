/*
 * Turns log-in start on or off by writing or deleting one desktop entry, whose path is derived
 * from the name and the user's configuration folder. Calls for one application must therefore pass
 * the same name; nothing is kept in memory between them.
 */
#include "desktop/AutoStart.hpp"
#include "desktop/WholeFile.hpp"

#include <QDir>
#include <QFile>
#include <QStandardPaths>

namespace desktop {

namespace {
// Quoting of the Exec key: double quotes around the path, with \ " ` $ escaped.
QString quoteExec(const QString &path) {
    QString escaped;
    for (QChar c : path) {
        if (c == u'\\' || c == u'"' || c == u'`' || c == u'$')
            escaped += u'\\';
        escaped += c;
    }
    return u'"' + escaped + u'"';
}
} // namespace

QString AutoStart::entryPath(const QString &name) {
    return QStandardPaths::writableLocation(QStandardPaths::ConfigLocation) + QStringLiteral("/autostart/") + name +
           QStringLiteral(".desktop");
}

bool AutoStart::enable(const QString &name, const QString &executablePath) {
    const QString path = entryPath(name);
    // The autostart folder may not exist yet; mkpath also succeeds when it does.
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        return false;
    // Both values are filled in by one arg() call, so a "%2" inside the name is not replaced by
    // the path.
    const QString entry = QStringLiteral("[Desktop Entry]\nType=Application\nName=%1\nExec=%2\n"
                                         "X-GNOME-Autostart-enabled=true\n")
                              .arg(name, quoteExec(executablePath));
    return WholeFile::save(path, entry.toUtf8()).isEmpty();
}

bool AutoStart::disable(const QString &name) {
    const QString path = entryPath(name);
    // An entry that is not there counts as disabled.
    return !QFile::exists(path) || QFile::remove(path);
}

bool AutoStart::isEnabled(const QString &name) {
    return QFile::exists(entryPath(name));
}

} // namespace desktop
