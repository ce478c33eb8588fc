#pragma once

#include <QJsonObject>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QVariantMap>

#include "service/supervisor/session/SupervisorParts.hpp"

// What the user does with a reply: loading an action card and approving exactly the version the user saw,
// opening the latest plan in the builder window, and opening a link of a reply.
class SupervisorActions : public QObject {
    Q_OBJECT
public:
    SupervisorActions(SupervisorParts &parts, const QStringList &portalHosts, QObject *parent);

    // Loads an action card; `actionReady` shows it.
    void load(const QString &id);
    // Approves the action, when the card the server holds now still has the digest the user saw.
    void approve(const QString &id, const QString &digest);
    // Opens the builder window on the open conversation's latest plan ("workflow" or "agent").
    void openPlan(const QString &messageId, const QString &target);
    // Opens a portal page of the API host or a safe https address; sets `error` for anything else.
    void openLink(const QString &url);
    // The address `url` opens, or empty when it may not be opened.
    [[nodiscard]] static QUrl acceptedLink(const QString &url, const QUrl &apiBase);

signals:
    void actionReady(QVariantMap value);
    void changed();

private:
    void approvalChecked(const QString &id, const QString &digest, quint64 consentEpoch, int status,
                         const QJsonObject &reply);
    void decisionAnswered(const QString &id);

    SupervisorParts &m_parts;
    const QStringList &m_portalHosts;
};
