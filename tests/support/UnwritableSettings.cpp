/*
 * Puts a plain file in the place of the settings folder on construction and undoes it on
 * destruction; isActive() is true only when both the move and the file succeeded.
 */
#include "support/UnwritableSettings.hpp"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>

namespace {
QString movedName(const QString &folder) {
    return folder + QStringLiteral(".writable");
}
} // namespace

UnwritableSettings::UnwritableSettings()
    : m_folder(QFileInfo(QSettings().fileName()).absolutePath()) {
    // Pending values are written and a missing folder is created first, so that there is a folder
    // to move.
    QSettings().sync();
    QDir().mkpath(m_folder);
    if (!QDir().rename(m_folder, movedName(m_folder)))
        return;
    QFile blocker(m_folder);
    m_active = blocker.open(QIODevice::WriteOnly);
}

UnwritableSettings::~UnwritableSettings() {
    // Without a moved folder there is nothing to put back.
    if (!QFileInfo(movedName(m_folder)).isDir())
        return;
    // The file has the folder's name, so it must go before the folder can return.
    QFile::remove(m_folder);
    QDir().rename(movedName(m_folder), m_folder);
}
