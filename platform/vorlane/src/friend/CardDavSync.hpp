#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QPointer>
#include <QUrl>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <QNetworkReply>

class QObject;
class QTimer;

namespace vorlane {

class AuthInfo;
class CorePrivate;
class Friend;
class FriendList;
struct VcardFields;
namespace digest {
struct Credentials;
} // namespace digest

// One synchronisation of a CardDAV friend list with the address book at its URI: the server's entries and
// ETags (PROPFIND), local removals (DELETE), local additions and changes (PUT, guarded by If-Match or
// If-None-Match), the entries that changed on the server (addressbook-multiget REPORT, GET when the server
// has no REPORT). Credentials come from the core's stored auth info of the challenge's realm, Basic or Digest,
// and are only ever sent over https. Requests stay on the book's scheme, host and port. It always ends:
// Started, then Successful or Failure, each reported from inside the core's iterate().
class CardDavSync : public std::enable_shared_from_this<CardDavSync> {
public:
    // Whole-sync time-out in milliseconds: "sync_timeout_ms" of section "carddav_sync" of the configuration.
    static constexpr int kDefaultTimeoutMs = 30000;

    CardDavSync(CorePrivate &core, const std::shared_ptr<FriendList> &list);
    ~CardDavSync();
    CardDavSync(const CardDavSync &) = delete;
    CardDavSync &operator=(const CardDavSync &) = delete;

    void start();
    // Stops the exchange; the list hears Failure unless `silently`.
    void cancel(bool silently);
    [[nodiscard]] bool isRunning() const { return m_running; }

    // Fills a contact from a card, keeping the contact object.
    static void fill(Friend &contact, const VcardFields &fields);
    // The card of a contact, in the version of the card it came from.
    static std::string cardOf(const Friend &contact);
    [[nodiscard]] static VcardFields fieldsOf(const Friend &contact);

private:
    struct Response {
        int status = 0;
        QByteArray body;
        QByteArray etag;
        QUrl url;
    };
    using Handler = std::function<void(const Response &)>;
    struct Request {
        QByteArray method;
        QUrl url;
        QByteArray body;
        QList<QPair<QByteArray, QByteArray>> headers;
        Handler handler;
        int redirects = 0;
        bool authorized = false;
    };

    void send(Request request);
    void onReply(QNetworkReply *reply, Request request);
    bool answerChallenge(QNetworkReply *reply, bool hadCredentials, std::string &failure);
    void adopt(const digest::Credentials &challenge, bool useDigest);
    [[nodiscard]] QByteArray authorization(const QByteArray &method, const QUrl &url);
    [[nodiscard]] bool sameOrigin(const QUrl &url) const;

    void listEntries();
    void onEntries(const Response &response);
    void sendDeletions();
    void sendUploads();
    void fetchChanged();
    void fetchOneByOne();
    void applyAndFinish();

    void finish(bool success, const std::string &message);
    [[nodiscard]] std::shared_ptr<FriendList> list() const { return m_list.lock(); }

    CorePrivate &m_core;
    std::weak_ptr<FriendList> m_list;
    QUrl m_base;
    std::unique_ptr<QObject> m_context;
    QTimer *m_deadline = nullptr;
    QPointer<QNetworkReply> m_reply;
    bool m_running = false;
    unsigned m_generation = 0;

    // Credentials learnt from the first challenge: the stored ones of its realm, tried in turn.
    std::vector<std::shared_ptr<AuthInfo>> m_candidates;
    std::size_t m_candidate = 0;
    std::shared_ptr<AuthInfo> m_auth;
    bool m_digest = false;
    std::string m_realm, m_nonce, m_opaque, m_algorithm, m_qop;
    unsigned m_nonceCount = 0;

    std::map<QByteArray, QByteArray> m_serverEtags;                     // href path -> ETag
    std::map<QByteArray, std::pair<QByteArray, std::string>> m_fetched; // href path -> ETag, card
    std::list<QByteArray> m_pending;
    int m_added = 0, m_updated = 0, m_removed = 0, m_uploaded = 0;
};

} // namespace vorlane
