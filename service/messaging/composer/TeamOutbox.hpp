#pragma once

#include <QJsonObject>
#include <QObject>
#include <QString>
#include <QVariantList>
#include <functional>
#include <memory>

#include "service/ZarnithKeychain.hpp"
#include "service/messaging/composer/OutboxAccess.hpp"

class OpenConversation;
class SendProgress;

// Saved-first delivery of team messages: the message is written to the secure store before it is sent, its arrival
// confirmed by the send reply or by reading the room back, and only then is its saved copy removed. An unconfirmed
// copy stays, shows whenever its room is open as the pending team message and is sent again only on a retry.
class TeamOutbox : public QObject {
    Q_OBJECT
public:
    using ReceiptCompletion = std::function<void(bool confirmed)>;

    TeamOutbox(OpenConversation &open, SendProgress &progress, OutboxAccess access, SendUpload upload,
               int receiptStepMs, QObject *parent = nullptr);

    // Sends to the open room; `retry` resends the room's saved message and ignores the other arguments.
    void send(const QString &text, const QVariantList &attachments, const QVariantList &forwardedFiles, bool retry);
    // Reads the room back until the message shows, at most four times; `done` runs once, unless the send generation
    // moves on from `generation` first.
    void verifyReceipt(const QJsonObject &message, quint32 generation, ReceiptCompletion done, int attempt);
    // Shows the saved message of the team room just opened as the pending one.
    void restorePending();
    // Sends the open room's pending message again.
    void retryPending();

    // The list with the text of every URL of `entries` (QUrl or text) appended, in order.
    [[nodiscard]] static QJsonArray withLinkTexts(QJsonArray list, const QVariantList &entries);

signals:
    // The send's progress, the pending message or the failure shown changed.
    void sendChanged();
    // The server confirmed the message and its saved copy is gone.
    void sent(QString room, QString text);

private:
    struct Send;
    void readSaved(const std::shared_ptr<Send> &send, const ZarnithKeychain::ReadResult &result);
    void save(const std::shared_ptr<Send> &send, bool uploaded, const QJsonArray &links);
    void deliver(const std::shared_ptr<Send> &send, const QJsonObject &saved);
    void end(const std::shared_ptr<Send> &send, const QJsonObject &saved, bool confirmed);
    void stop(const QString &failure);

    OpenConversation &m_open;
    SendProgress &m_progress;
    OutboxAccess m_access;
    SendUpload m_upload;
    int m_receiptStepMs;
};
