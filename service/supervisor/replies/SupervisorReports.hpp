#pragma once

#include <QHash>
#include <QObject>
#include <QVariantList>
#include <functional>

#include "service/TolvarServiceFunctions.hpp"

// Reports of an assistant reply: the reasons the server takes, the details' limit, the reply's text as a report
// carries it, and one report id per reply, reason and details so that a repeat is the same report. UI thread only.
class SupervisorReports : public QObject {
    Q_OBJECT
public:
    static constexpr qsizetype kMaxDetailsBytes = 2000;
    // Sends a body to the server's "reports" endpoint.
    using Send = std::function<void(const QJsonObject &body, JsonCompletion done)>;

    SupervisorReports(Send send, QObject *parent);

    // Reports the assistant reply `messageId` among `rows` of `conversationId`; an unknown reason or a reply that
    // is not the assistant's sends nothing.
    void report(const QString &conversationId, const QVariantList &rows, const QString &messageId,
                const QString &reason, const QString &details);
    // A new context: repeats are new reports.
    void reset() { m_ids.clear(); }
    // The reply's text as a report carries it: at most 8000 characters and 16000 UTF-8 bytes.
    [[nodiscard]] static QString reportedText(const QString &text);

signals:
    // What the user is told: the report's confirmation or refusal, or details too long.
    void outcome(const QString &text);

private:
    Send m_send;
    QHash<QString, QString> m_ids;
};
