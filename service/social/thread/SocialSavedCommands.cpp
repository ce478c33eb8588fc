/*
 * Keeps one command per scope, kind, thread and item as compact JSON in QSettings. The key is
 * built anew on each call, so a command is found again only while the thread and scope it was
 * saved under are current.
 */
#include "service/social/thread/SocialSavedCommands.hpp"

#include <QCryptographicHash>
#include <QJsonDocument>
#include <QSettings>

#include "service/social/SocialChannel.hpp"
#include "service/social/thread/SocialThread.hpp"

QString SocialSavedCommands::key(const QString &kind, const QString &item) const {
    // The slash keeps pairs apart: thread 12 with item 3 hashes "12/3", thread 1 with item 23
    // hashes "1/23".
    const QByteArray hash =
        QCryptographicHash::hash((m_thread.id() + QLatin1Char('/') + item).toUtf8(), QCryptographicHash::Sha256)
            .toHex();
    return QStringLiteral("tolvar/social/") + m_channel.scope() + QLatin1Char('/') + kind + QLatin1Char('/') +
           QString::fromLatin1(hash);
}

QJsonObject SocialSavedCommands::value(const QString &kind, const QString &item) const {
    const QSettings settings;
    const QVariant value = settings.value(key(kind, item));
    if (!value.isValid())
        return QJsonObject();
    return QJsonDocument::fromJson(value.toByteArray()).object();
}

bool SocialSavedCommands::save(const QString &kind, const QJsonObject &command, const QString &item) {
    QSettings settings;
    const QString name = key(kind, item);
    const QVariant before = settings.value(name);
    settings.setValue(name, QJsonDocument(command).toJson(QJsonDocument::Compact));
    // Writes now, so that status() below can report a failed write.
    settings.sync();
    if (settings.status() == QSettings::NoError)
        return true;
    // Puts the earlier command back, or clears the key if there was none, so value() does not
    // return a command whose save failed.
    if (before.isValid())
        settings.setValue(name, before);
    else
        settings.remove(name);
    return false;
}

void SocialSavedCommands::remove(const QString &kind, const QString &item) {
    QSettings settings;
    settings.remove(key(kind, item));
    settings.sync();
}
