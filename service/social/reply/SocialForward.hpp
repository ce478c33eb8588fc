#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QObject>
#include <QSet>
#include <QUrl>
#include <QVariantList>
#include <functional>

class SocialChannel;
class SocialComposer;
class SocialInbox;
class SocialMedia;
class SocialPageState;
class SocialThread;

// Forwarding messages of the open thread into another conversation: a searchable list of conversations that
// can take the draft (repliable, connected, not hidden by the operator), and the draft itself, opened in the
// destination for the operator to review; nothing is sent.
class SocialForward : public QObject {
    Q_OBJECT
public:
    struct Parts {
        SocialChannel &channel;
        SocialPageState &page;
        const SocialInbox &inbox;
        SocialThread &thread;
        SocialComposer &composer;
        SocialMedia &media;
    };
    // Opens a thread of the list or of the targets as the page would.
    using Opener = std::function<void(const QString &id)>;

    SocialForward(const Parts &parts, Opener open, QObject *parent = nullptr);

    void load(const QString &search, bool more);
    // Opens `destination` with a draft of the messages `ids` (their texts and at most one attachment).
    void forwardTo(const QString &destination, const QVariantList &ids);
    // The row of the thread list with this id, else the target's; empty when neither has it.
    [[nodiscard]] QJsonObject listed(const QString &id) const;
    // No targets, and a page under way stale.
    void clear();

signals:
    void targetsChanged();
    void failed(int status);

private:
    // Publishes a page of targets without the conversations in `hidden`.
    void apply(bool more, const QJsonObject &data, const QSet<QString> &hidden);
    // The end of forwardTo, once the attachment (if any) is local; `keepError` keeps the error of a failed download.
    void complete(const QString &destination, const QString &text, const QUrl &file, bool keepError);

    SocialChannel &m_channel;
    SocialPageState &m_page;
    const SocialInbox &m_inbox;
    SocialThread &m_thread;
    SocialComposer &m_composer;
    SocialMedia &m_media;
    Opener m_open;
    QJsonArray m_targets;
    QString m_cursor;
    int m_generation = 0;
};
