#pragma once

#include <QJsonObject>
#include <QObject>
#include <functional>

class QByteArray;
class QUrl;
class SocialChannel;
class SocialComposer;
class SocialMedia;
class SocialPageState;
class SocialThread;

// Sending the open thread's draft: one message per attachment, each photo or video checked by content and
// uploaded to the signed storage link the server hands out; every message saved as a command before
// "inbox-send" leaves, and tracked through the thread's sends until the server reports a final state.
class SocialSender : public QObject {
    Q_OBJECT
public:
    SocialSender(SocialChannel &channel, SocialPageState &page, SocialThread &thread, SocialComposer &composer,
                 SocialMedia &media, QObject *parent = nullptr);

    // Posts the draft, the text with the first message; the page has checked that it may.
    void send();
    // Reloads the sends and asks the server to settle the first unfinished one; a saved message the
    // server never reported is posted again unchanged, under its request id.
    void checkDelivery();
    // Loads the open thread's sends and applies each; `after` runs once the reply is handled (at once
    // when no thread is open), never when the thread changed meanwhile.
    void receipts(const std::function<void()> &after = {});

signals:
    void sendChanged();
    void failed(int status);

private:
    using MediaDone = std::function<void(const QString &mediaId)>;
    // `remaining` messages still to post, this one included; `text` goes with this one.
    void sendNext(int remaining, const QString &text);
    // Posts a saved "inbox-send" body and handles its answer.
    void postSend(const QJsonObject &command, int remaining);
    // Uploads the draft's first attachment: `done` with the asset id, the empty text without an
    // attachment, or "!error" with the error text already set.
    void upload(const MediaDone &done);
    void failUpload(const QString &text, const MediaDone &done);
    void putMedia(const QUrl &url, const QString &assetId, const QString &type, const QByteArray &bytes,
                  const MediaDone &done);
    // Resolves the saved send command, and with it the draft, from a send record of the server.
    void applySendRecord(const QJsonObject &record);

    SocialChannel &m_channel;
    SocialPageState &m_page;
    SocialThread &m_thread;
    SocialComposer &m_composer;
    SocialMedia &m_media;
};
