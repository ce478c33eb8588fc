/*
 * Synchronises one friend list with a CardDAV address book, one HTTP request at a time. start()
 * resets the run's state; each reply's handler then begins the next step: listing, deletions,
 * uploads, fetching what differs, and applying it to the list. The steps share m_serverEtags, the
 * server's card paths with their ETags: deletions and uploads keep it current, and the fetch and
 * the removal of vanished contacts are derived from it. onReply() settles authentication and
 * redirects before a step sees an answer. Changes go out as conditional requests where an ETag is
 * known, and the server's copy wins a conflict.
 */
#include "friend/CardDavSync.hpp"

#include <QCryptographicHash>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QObject>
#include <QRandomGenerator>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QTimer>
#include <QUuid>
#include <QXmlStreamReader>

#include <algorithm>
#include <vector>

#include "core/CorePrivate.hpp"
#include "core/Text.hpp"
#include "friend/FriendEngine.hpp"
#include "friend/FriendPrivate.hpp"
#include "friend/VcardCodec.hpp"
#include "network/Digest.hpp"
#include "vorlane/Address.hpp"
#include "vorlane/AuthInfo.hpp"
#include "vorlane/Core.hpp"
#include "vorlane/Friend.hpp"
#include "vorlane/FriendList.hpp"
#include "vorlane/FriendPhoneNumber.hpp"
#include "vorlane/LoggingService.hpp"
#include "vorlane/Vcard.hpp"

namespace vorlane {

namespace {

constexpr int kMaxRedirects = 5;
// In bytes: 32 << 20 is 33554432, or 32 MiB, the most that onReply() reads of one body.
constexpr qint64 kMaxBody = 32 << 20;
constexpr const char *kTimeoutSection = "carddav_sync";
constexpr const char *kTimeoutKey = "sync_timeout_ms";
// Compared with the namespace the XML reader has resolved, so the prefix a server chooses does not
// matter.
const QString kDav = QStringLiteral("DAV:");
const QString kCardDav = QStringLiteral("urn:ietf:params:xml:ns:carddav");

void log(LogLevel level, const std::string &text) {
    LoggingService::get()->log("vorlane", level, text);
}

// One <response> of a multistatus body, with the properties of its successful propstat.
struct DavEntry {
    QString href;
    bool ok = false;
    // The book itself or a folder in it, which onEntries() skips.
    bool collection = false;
    QByteArray etag;
    QString contentType;
    std::string card;
};

// Takes the second word of the status line. A line of one word, or a second word that is no
// number, gives 0, which parseMultistatus() does not count as success.
int statusOf(const QString &line) {
    // "HTTP/1.1 200 OK"
    const auto parts = line.trimmed().split(QLatin1Char(' '));
    return parts.size() > 1 ? parts[1].toInt() : 0;
}

// Properties gather in `props` and move to `current` only when their propstat closes, because the
// status may follow the properties and a propstat with 404 lists those the server lacks. A
// response can hold several propstats, so an empty value does not overwrite an earlier one.
// Malformed XML returns false, with the entries completed before it left in the vector.
bool parseMultistatus(const QByteArray &body, std::vector<DavEntry> &entries) {
    QXmlStreamReader xml(body);
    DavEntry current, props;
    bool inPropstat = false;
    int propStatus = 0;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            const auto ns = xml.namespaceUri();
            const auto name = xml.name();
            if (ns == kDav && name == QLatin1String("response")) {
                current = DavEntry();
            } else if (ns == kDav && name == QLatin1String("propstat")) {
                props = DavEntry();
                inPropstat = true;
                propStatus = 0;
            } else if (ns == kDav && name == QLatin1String("href") && !inPropstat) {
                // Only an href outside a propstat names the resource. One nested in a property
                // would otherwise replace it.
                current.href = xml.readElementText().trimmed();
            } else if (ns == kDav && name == QLatin1String("status") && inPropstat) {
                propStatus = statusOf(xml.readElementText());
            } else if (ns == kDav && name == QLatin1String("getetag")) {
                props.etag = xml.readElementText().trimmed().toUtf8();
            } else if (ns == kDav && name == QLatin1String("collection")) {
                props.collection = true;
            } else if (ns == kDav && name == QLatin1String("getcontenttype")) {
                props.contentType = xml.readElementText().trimmed();
            } else if (ns == kCardDav && name == QLatin1String("address-data")) {
                props.card = xml.readElementText().toStdString();
            }
        } else if (xml.isEndElement()) {
            const auto ns = xml.namespaceUri();
            const auto name = xml.name();
            if (ns == kDav && name == QLatin1String("propstat")) {
                inPropstat = false;
                // Integer division keeps the class of the status: 200 and 204 give 2, 404 gives 4,
                // and a propstat without a status gives 0.
                if (propStatus / 100 == 2) {
                    current.ok = true;
                    current.collection = current.collection || props.collection;
                    if (!props.etag.isEmpty())
                        current.etag = props.etag;
                    if (!props.contentType.isEmpty())
                        current.contentType = props.contentType;
                    if (!props.card.empty())
                        current.card = props.card;
                }
            } else if (ns == kDav && name == QLatin1String("response")) {
                if (!current.href.isEmpty())
                    entries.push_back(current);
            }
        }
    }
    return !xml.hasError();
}

// The encoded path alone is the key, so a full address and a bare path to the same card match.
// Host and scheme are lost here, which is why hrefs from server bodies also go through
// sameOrigin().
QByteArray hrefKey(const QUrl &url) {
    return url.path(QUrl::FullyEncoded).toUtf8();
}

// Any name other than SHA-256, in whatever letter case, means MD5. The result is lower-case hex
// text, because Digest hashes the inner results again in that form.
std::string hashHex(const std::string &algorithm, const std::string &text) {
    const auto kind = iequals(algorithm, "SHA-256") ? QCryptographicHash::Sha256 : QCryptographicHash::Md5;
    return QCryptographicHash::hash(QByteArray::fromStdString(text), kind).toHex().toStdString();
}

// rfind() limited to position 0 can match only at the start, which makes this a prefix test.
bool isLocalPicture(const std::string &uri) {
    return uri.rfind("image://", 0) == 0 || uri.rfind("file:", 0) == 0;
}

} // namespace

// Starts from the last card exchanged with the server, so that what the friend does not hold, such
// as the uid, is kept, and lays the local values over it. Addresses and phone numbers are replaced
// as whole lists, so one that was deleted here disappears from the card too.
VcardFields CardDavSync::fieldsOf(const Friend &contact) {
    const auto &fd = *contact.d;
    VcardFields fields;
    if (!fd.davCard.empty())
        vcard_codec::read(fd.davCard, fields);
    const std::string previousPhoto = fields.photo;
    if (fd.vcard) {
        fields.fullName = fd.vcard->getFullName();
        fields.givenName = fd.vcard->getGivenName();
        fields.familyName = fd.vcard->getFamilyName();
        fields.organization = fd.vcard->getOrganization();
        fields.jobTitle = fd.vcard->getJobTitle();
        const std::string photo = fd.vcard->getPhoto();
        // A picture of this computer means nothing to the server's other clients.
        fields.photo = isLocalPicture(photo) ? previousPhoto : photo;
    }
    // Reached when the friend's vCard, or without one the last server card, gives no full name.
    if (fields.fullName.empty())
        fields.fullName = fd.name;
    fields.sipAddresses.clear();
    for (const auto &address : fd.addresses)
        fields.sipAddresses.push_back(address->asStringUriOnly());
    fields.phoneNumbers.clear();
    for (const auto &number : fd.phoneNumbers)
        fields.phoneNumbers.emplace_back(number->getPhoneNumber(), number->getLabel());
    return fields;
}

CardDavSync::CardDavSync(CorePrivate &core, const std::shared_ptr<FriendList> &list)
    : m_core(core)
    , m_list(list)
    , m_context(std::make_unique<QObject>()) {}

// Silent, so an exchange still running ends without a status for the listeners.
CardDavSync::~CardDavSync() {
    cancel(true);
}

// Replaces the friend's content with the card's inside one edit() and done() pair. fromServer is
// up from before edit() until after done(), so code that runs in between can tell this change from
// a local one.
void CardDavSync::fill(Friend &contact, const VcardFields &fields) {
    auto &fd = *contact.d;
    fd.fromServer = true;
    contact.edit();
    std::string fullName = fields.fullName;
    // Without a full name the card's name parts are joined, with a space only when both exist: "A"
    // and "B" give "A B", while "A" alone stays "A".
    if (fullName.empty())
        fullName =
            fields.givenName + (fields.givenName.empty() || fields.familyName.empty() ? "" : " ") + fields.familyName;
    contact.setName(fullName);
    if (!fd.vcard)
        contact.createVcard(fullName);
    fd.vcard->setFullName(fullName);
    fd.vcard->setGivenName(fields.givenName);
    fd.vcard->setFamilyName(fields.familyName);
    fd.vcard->setOrganization(fields.organization);
    fd.vcard->setJobTitle(fields.jobTitle);
    fd.vcard->setPhoto(fields.photo);
    for (const auto &address : contact.getAddresses())
        contact.removeAddress(address);
    for (const auto &uri : fields.sipAddresses)
        if (auto address = Address::parse(uri))
            contact.addAddress(address);
    // Read back after the additions, so the main address is the first one the friend really holds;
    // entries that did not parse are not among them.
    const auto addresses = contact.getAddresses();
    if (!addresses.empty())
        contact.setAddress(addresses.front());
    for (const auto &number : contact.getPhoneNumbers())
        contact.removePhoneNumber(number);
    for (const auto &[number, label] : fields.phoneNumbers)
        contact.addPhoneNumberWithLabel(std::make_shared<FriendPhoneNumber>(number, label));
    contact.done();
    fd.fromServer = false;
}

std::string CardDavSync::cardOf(const Friend &contact) {
    return vcard_codec::write(fieldsOf(contact), contact.d->davCard);
}

// ---- the exchange ----

void CardDavSync::start() {
    // A call while an exchange is running, or once the list is gone, does nothing.
    auto l = list();
    if (!l || m_running)
        return;
    m_running = true;
    // Lets an end message still waiting in post() notice that a newer run has begun; finish()
    // captures the number and compares it.
    ++m_generation;
    // Credentials are looked up anew: they may have been replaced since.
    m_auth.reset();
    m_candidates.clear();
    m_serverEtags.clear();
    m_fetched.clear();
    m_pending.clear();
    m_added = m_updated = m_removed = m_uploaded = 0;
    const std::weak_ptr<FriendList> weak = l;
    m_core.post([weak] {
        if (auto started = weak.lock())
            started->d->listeners.notify([&](FriendListListener &listener) {
                listener.onSyncStatusChanged(started, FriendListSyncStatus::Started, "");
            });
    });

    const int timeout = m_core.config->getInt(kTimeoutSection, kTimeoutKey, kDefaultTimeoutMs);
    if (m_deadline)
        m_deadline->deleteLater();
    m_deadline = new QTimer(m_context.get());
    m_deadline->setSingleShot(true);
    // One deadline covers the whole exchange, since no step restarts the timer. The seconds in the
    // text are rounded up: 1500 ms gives (1500 + 999) / 1000 = 2.
    QObject::connect(m_deadline, &QTimer::timeout, m_context.get(), [this, timeout] {
        finish(false, "The address book server did not answer within " + std::to_string((timeout + 999) / 1000) + " s");
    });
    // At least 1 ms, so a configured value of zero or below still gives a valid interval.
    m_deadline->start(std::max(timeout, 1));

    const std::string uri = l->getUri();
    // StrictMode rejects a malformed address instead of repairing it. The check comes after
    // m_running is set, because finish() ignores a run that is not marked as running.
    m_base = QUrl(QString::fromStdString(uri), QUrl::StrictMode);
    const QString scheme = m_base.scheme().toLower();
    if (!m_base.isValid() || m_base.host().isEmpty() ||
        (scheme != QLatin1String("https") && scheme != QLatin1String("http"))) {
        finish(false, "Not an http or https address book address: " + uri);
        return;
    }
    listEntries();
}

// The silent form is the common way out: finish() uses it as well, so m_running is cleared here
// for each end of a run. The other form reports a failure through finish().
void CardDavSync::cancel(bool silently) {
    if (!m_running)
        return;
    if (silently) {
        m_running = false;
        if (m_deadline)
            m_deadline->stop();
        if (m_reply) {
            // Disconnected before abort(), which emits finished and would otherwise call onReply()
            // for a run that is over. With the handler gone, the reply has to be released here.
            QObject::disconnect(m_reply, nullptr, m_context.get(), nullptr);
            m_reply->abort();
            m_reply->deleteLater();
            m_reply = nullptr;
        }
        return;
    }
    finish(false, "Synchronisation cancelled");
}

// Decides which hrefs and redirects are accepted and where credentials may go. A missing port
// counts as the scheme's default, so an https address with port 443 equals the same one without a
// port.
bool CardDavSync::sameOrigin(const QUrl &url) const {
    const auto port = [](const QUrl &u) { return u.port(u.scheme().toLower() == QLatin1String("https") ? 443 : 80); };
    return url.scheme().compare(m_base.scheme(), Qt::CaseInsensitive) == 0 &&
           url.host().compare(m_base.host(), Qt::CaseInsensitive) == 0 && port(url) == port(m_base);
}

// The request is taken by value and copied into the reply's handler, so onReply() has all it needs
// to send it again after a 401 or a redirect.
void CardDavSync::send(Request request) {
    QNetworkRequest out(request.url);
    // Redirects are left to onReply(), which checks the target's origin and lets the Authorization
    // header be computed anew for the new path.
    out.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    // The steps compare ETags with the server's present state, so an answer from a cache would
    // mislead them.
    out.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    if (!m_core.rootCa.empty() && request.url.scheme().toLower() == QLatin1String("https")) {
        const auto extra = QSslCertificate::fromPath(QString::fromStdString(m_core.rootCa));
        if (!extra.isEmpty()) {
            QSslConfiguration ssl = QSslConfiguration::defaultConfiguration();
            ssl.addCaCertificates(extra);
            out.setSslConfiguration(ssl);
        }
    }
    for (const auto &[name, value] : request.headers)
        out.setRawHeader(name, value);
    // Cleared for each attempt, as a request sent again still carries the earlier value. onReply()
    // uses it to tell a first 401 from refused credentials.
    request.authorized = false;
    // Credentials only ever travel over https to the book's own server.
    if (m_auth && request.url.scheme().toLower() == QLatin1String("https") && sameOrigin(request.url)) {
        out.setRawHeader("Authorization", authorization(request.method, request.url));
        request.authorized = true;
    }
    QNetworkReply *reply = m_core.networkManager()->sendCustomRequest(out, request.method, request.body);
    m_reply = reply;
    // A weak pointer, so a request under way does not keep the whole synchronisation alive.
    const std::weak_ptr<CardDavSync> weak = weak_from_this();
    QObject::connect(reply, &QNetworkReply::finished, m_context.get(), [weak, reply, request] {
        if (auto self = weak.lock())
            self->onReply(reply, request);
        else
            reply->deleteLater();
    });
}

// Only final answers reach the step's handler. A missing answer ends the run here, and a 401 or a
// redirect either ends it or sends the same request again.
void CardDavSync::onReply(QNetworkReply *reply, Request request) {
    reply->deleteLater();
    // Cleared before a handler can send the next request, which stores its own reply in m_reply.
    if (m_reply == reply)
        m_reply = nullptr;
    if (!m_running)
        return;
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    // Without an HTTP status no answer came, as after a failed connection. Codes such as 404 and
    // 412 are passed on, since the steps give them a meaning of their own.
    if (status == 0) {
        finish(false, "Cannot reach the address book server: " + reply->errorString().toStdString());
        return;
    }
    if (status == 401) {
        std::string failure;
        if (!answerChallenge(reply, request.authorized, failure)) {
            finish(false, failure);
            return;
        }
        send(request);
        return;
    }
    if (status == 301 || status == 302 || status == 303 || status == 307 || status == 308) {
        // Location may be relative, so it is resolved against the address that was asked.
        const QUrl target = request.url.resolved(QUrl::fromEncoded(reply->rawHeader("Location").trimmed()));
        if (!target.isValid() || !sameOrigin(target)) {
            finish(false, "The address book server redirected to another server (" +
                              target.toString(QUrl::RemoveUserInfo).toStdString() + "), which is not followed");
            return;
        }
        // The count travels with the request through its repeats: five redirects are followed, and
        // the sixth (6 > 5) ends the exchange.
        if (++request.redirects > kMaxRedirects) {
            finish(false, "The address book server redirected too often");
            return;
        }
        // When the book itself has moved, the later steps build their addresses from its new place
        // and are spared the same redirect.
        if (hrefKey(request.url) == hrefKey(m_base))
            m_base = target;
        request.url = target;
        // Method and body stay as they are for each of these codes, 303 included, because a
        // PROPFIND turned into a GET would not bring a listing.
        send(request);
        return;
    }
    Response response;
    response.status = status;
    response.body = reply->read(kMaxBody);
    response.etag = reply->rawHeader("ETag");
    // The address that answered, after any redirects; handlers resolve the body's relative hrefs
    // against it.
    response.url = request.url;
    request.handler(response);
}

// Prepares the answer to a 401. True means that m_auth and the challenge state are ready and the
// request can be sent again; false leaves the reason in `failure`. The first 401 collects the
// matching credentials, while one that refuses credentials already sent allows only a renewed
// nonce or the next candidate.
bool CardDavSync::answerChallenge(QNetworkReply *reply, bool hadCredentials, std::string &failure) {
    digest::Credentials basic, digestChallenge;
    for (const auto &[name, value] : reply->rawHeaderPairs()) {
        if (name.toLower() != "www-authenticate")
            continue;
        // A server may offer several schemes, one on each line of the value. A later challenge of
        // the same scheme replaces the earlier one.
        for (const QByteArray &line : value.split('\n')) {
            const auto challenge = digest::parse(line.trimmed().toStdString());
            if (iequals(challenge.scheme, "Digest"))
                digestChallenge = challenge;
            else if (iequals(challenge.scheme, "Basic"))
                basic = challenge;
        }
    }
    // Digest goes first when both are offered, because it does not send the password itself.
    const bool useDigest = !digestChallenge.scheme.empty();
    const auto &challenge = useDigest ? digestChallenge : basic;
    const std::string realm = challenge.param("realm");
    if (challenge.scheme.empty()) {
        failure = "The address book server asks for an authentication this client does not know";
        return false;
    }
    // send() leaves credentials out over http, so a repeat would only meet the same 401. The run
    // ends with this reason instead.
    if (m_base.scheme().toLower() != QLatin1String("https")) {
        failure = "The address book asks for credentials, which are never sent over plain http: use an https "
                  "address";
        return false;
    }
    if (hadCredentials) {
        // A stale nonce is answered once more with the same credentials.
        if (useDigest && m_digest && iequals(challenge.param("stale"), "true") && m_nonce != challenge.param("nonce")) {
            // Reached only with a nonce that differs from the last one, so a server calling the
            // same nonce stale again gets no further repeat on that ground.
            m_nonce = challenge.param("nonce");
            m_opaque = challenge.param("opaque");
            // The count belongs to the nonce, so the first request with the new one goes out as
            // nc=00000001.
            m_nonceCount = 0;
            return true;
        }
        // Several users may share a realm: the next one is tried.
        if (m_candidate + 1 < m_candidates.size() && m_realm == realm) {
            // With two candidates the first refusal moves m_candidate from 0 to 1; at the next, 1
            // + 1 < 2 is false and the run fails.
            m_auth = m_candidates[++m_candidate];
            adopt(challenge, useDigest);
            return true;
        }
        failure = "The address book server refused the user name or password of realm \"" + m_realm + "\"";
        return false;
    }
    m_candidates.clear();
    for (const auto &info : m_core.q.getAuthInfoList()) {
        if (info->getRealm() != realm || !info->getDomain().empty() || info->getUsername().empty())
            continue;
        // A stored HA1 is enough for Digest, which hashes the password into just that value. Basic
        // sends the password and cannot do without it.
        if (!info->getPassword().empty() || (useDigest && !info->getHa1().empty()))
            m_candidates.push_back(info);
    }
    if (m_candidates.empty()) {
        failure = "No credentials are stored for the realm \"" + realm + "\" of the address book server";
        return false;
    }
    m_candidate = 0;
    m_auth = m_candidates.front();
    adopt(challenge, useDigest);
    return true;
}

// Stores the challenge as the state authorization() works from. A challenge without an algorithm
// means MD5, the default of the scheme. From a qop list only "auth" is taken, so "auth,auth-int"
// gives "auth"; an empty m_qop selects the older formula without nc and cnonce.
void CardDavSync::adopt(const digest::Credentials &challenge, bool useDigest) {
    m_digest = useDigest;
    m_realm = challenge.param("realm");
    m_nonce = challenge.param("nonce");
    m_opaque = challenge.param("opaque");
    m_algorithm = challenge.param("algorithm");
    if (m_algorithm.empty())
        m_algorithm = "MD5";
    m_qop.clear();
    for (const auto &option : QString::fromStdString(challenge.param("qop")).split(QLatin1Char(',')))
        if (option.trimmed() == QLatin1String("auth"))
            m_qop = "auth";
    m_nonceCount = 0;
}

// Called for each request sent, because the Digest hash covers the method and the address, and
// with qop also a count that goes up; a header made for one request does not fit the next.
QByteArray CardDavSync::authorization(const QByteArray &method, const QUrl &url) {
    const std::string user = m_auth->getUsername();
    if (!m_digest)
        return "Basic " + QByteArray::fromStdString(user + ":" + m_auth->getPassword()).toBase64();
    // The hash has to cover the target as it goes over the wire, so the path and the query are
    // taken in encoded form.
    std::string uri = url.path(QUrl::FullyEncoded).toStdString();
    if (url.hasQuery())
        uri += "?" + url.query(QUrl::FullyEncoded).toStdString();
    // The password is preferred to a stored HA1 because it can be hashed with whichever algorithm
    // the challenge named.
    const std::string ha1 = m_auth->getPassword().empty()
                                ? m_auth->getHa1()
                                : hashHex(m_algorithm, user + ":" + m_realm + ":" + m_auth->getPassword());
    const std::string ha2 = hashHex(m_algorithm, method.toStdString() + ":" + uri);
    std::string header = "Digest " + digest::quoted("username", user) + ", " + digest::quoted("realm", m_realm) + ", " +
                         digest::quoted("nonce", m_nonce) + ", " + digest::quoted("uri", uri) +
                         ", algorithm=" + m_algorithm;
    std::string response;
    if (!m_qop.empty()) {
        // Raised before use and written as eight hex digits: the first request sends "00000001",
        // the 26th "0000001a".
        const std::string nc = QStringLiteral("%1").arg(++m_nonceCount, 8, 16, QLatin1Char('0')).toStdString();
        const std::string cnonce = QByteArray::number(QRandomGenerator::global()->generate64(), 16).toStdString();
        response = hashHex(m_algorithm, ha1 + ":" + m_nonce + ":" + nc + ":" + cnonce + ":" + m_qop + ":" + ha2);
        header += ", qop=" + m_qop + ", nc=" + nc + ", " + digest::quoted("cnonce", cnonce);
    } else {
        response = hashHex(m_algorithm, ha1 + ":" + m_nonce + ":" + ha2);
    }
    header += ", " + digest::quoted("response", response);
    // The server expects its opaque value back unchanged, and nothing when it gave none.
    if (!m_opaque.empty())
        header += ", " + digest::quoted("opaque", m_opaque);
    return QByteArray::fromStdString(header);
}

// ---- steps ----

void CardDavSync::listEntries() {
    Request request;
    request.method = "PROPFIND";
    request.url = m_base;
    // Depth 1 covers the book and its direct members, so one request brings the cards' paths and
    // ETags. The card texts are left to fetchChanged(), which asks only for those that differ.
    request.headers = {{"Depth", "1"}, {"Content-Type", "application/xml; charset=utf-8"}};
    request.body = "<?xml version=\"1.0\" encoding=\"utf-8\"?>"
                   "<d:propfind xmlns:d=\"DAV:\"><d:prop><d:getetag/><d:resourcetype/><d:getcontenttype/>"
                   "</d:prop></d:propfind>";
    request.handler = [this](const Response &response) { onEntries(response); };
    send(request);
}

void CardDavSync::onEntries(const Response &response) {
    if (response.status == 404) {
        finish(false, "No address book at " + m_base.toString(QUrl::RemoveUserInfo).toStdString());
        return;
    }
    // 207 Multi-Status is what a PROPFIND answers with; another code, even 200, carries no listing
    // to read.
    if (response.status != 207) {
        finish(false, "The address book server answered HTTP " + std::to_string(response.status));
        return;
    }
    std::vector<DavEntry> entries;
    if (!parseMultistatus(response.body, entries)) {
        finish(false, "The address book server sent an unreadable listing");
        return;
    }
    const QByteArray base = hrefKey(response.url);
    for (const auto &entry : entries) {
        if (!entry.ok || entry.collection)
            continue;
        // The type is optional, so only an entry with a different one is skipped. "text/vcard;
        // charset=utf-8" passes because the test looks for a part of the text.
        if (!entry.contentType.isEmpty() && !entry.contentType.contains(QLatin1String("vcard"), Qt::CaseInsensitive))
            continue;
        const QUrl url = response.url.resolved(QUrl(entry.href));
        if (!sameOrigin(url)) {
            log(LogLevel::Warning, "CardDAV entry on another server ignored: " + url.host().toStdString());
            continue;
        }
        const QByteArray key = hrefKey(url);
        // Keeps the book's own path out of the cards when the listing does not mark it as a
        // collection.
        if (key == base)
            continue;
        // Stored even with an empty ETag: the path shows that the card exists, which protects the
        // local contact from removal, and fetchChanged() fetches a card whose ETag is missing.
        m_serverEtags[key] = entry.etag;
    }
    sendDeletions();
}

// Sends one deletion and lets its handler call this again until davDeleted is empty; then the
// uploads begin. The list is looked up anew at each step because it may be released between two
// replies.
void CardDavSync::sendDeletions() {
    auto l = list();
    if (!l) {
        finish(false, "The address book was removed");
        return;
    }
    auto &deleted = l->d->davDeleted;
    // A contact the server no longer lists needs no request, so its entry is simply dropped.
    while (!deleted.empty() && !m_serverEtags.count(QByteArray::fromStdString(deleted.front().first))) {
        deleted.pop_front();
        FriendEngine::listChanged(*l);
    }
    if (deleted.empty()) {
        sendUploads();
        return;
    }
    // Named copies: lambdas below capture them.
    const std::string href = deleted.front().first;
    const std::string etag = deleted.front().second;
    Request request;
    request.method = "DELETE";
    request.url = m_base.resolved(QUrl::fromEncoded(QByteArray::fromStdString(href)));
    // If-Match makes the server answer 412 when the card has changed since this ETag. With no ETag
    // known, the deletion is unconditional.
    if (!etag.empty())
        request.headers = {{"If-Match", QByteArray::fromStdString(etag)}};
    request.handler = [this, href](const Response &response) {
        auto l = list();
        if (!l) {
            finish(false, "The address book was removed");
            return;
        }
        const QByteArray key = QByteArray::fromStdString(href);
        // The path has to leave m_serverEtags, or fetchChanged() would take the deleted card for a
        // new one and bring it back.
        if (response.status / 100 == 2 || response.status == 404)
            m_serverEtags.erase(key);
        else if (response.status != 412) { // 412: changed on the server meanwhile, so it is fetched again
            finish(false, "The address book server refused to delete a contact (HTTP " +
                              std::to_string(response.status) + ")");
            return;
        }
        auto &deleted = l->d->davDeleted;
        // Removed by path and not from the front, since the list may have changed while the
        // request was under way.
        deleted.remove_if([&](const auto &entry) { return entry.first == href; });
        FriendEngine::listChanged(*l);
        sendDeletions();
    };
    send(request);
}

// Picks the first contact that needs sending, and the handler calls this again until none is left.
// A contact without an href is created on the server; a changed one replaces its card only if the
// server still has the version it was based on.
void CardDavSync::sendUploads() {
    auto l = list();
    if (!l) {
        finish(false, "The address book was removed");
        return;
    }
    std::shared_ptr<Friend> next;
    for (const auto &contact : l->d->friends) {
        auto &fd = *contact->d;
        // davUploadTried limits a creation to one attempt in this round. After a 412 the href is
        // still empty, and without the mark the same contact would be picked again and again.
        if (fd.davHref.empty() && !fd.davUploadTried) {
            next = contact;
            break;
        }
        if (!fd.davHref.empty() && fd.davDirty) {
            const auto server = m_serverEtags.find(QByteArray::fromStdString(fd.davHref));
            // Gone or changed on the server: the server's copy wins.
            if (server == m_serverEtags.end() || server->second.toStdString() != fd.davEtag || fd.davEtag.empty()) {
                // Gives up the local change. A differing or empty ETag then makes fetchChanged()
                // get the server's card, and a path missing there makes applyAndFinish() remove
                // the contact.
                fd.davDirty = false;
                continue;
            }
            next = contact;
            break;
        }
    }
    if (!next) {
        // The marks hold for one round only, so the next exchange tries the contacts without an
        // href again.
        for (const auto &contact : l->d->friends)
            contact->d->davUploadTried = false;
        fetchChanged();
        return;
    }
    auto &fd = *next->d;
    VcardFields fields = fieldsOf(*next);
    const bool creating = fd.davHref.empty();
    // A new card's file is named after its uid, so one must exist before the address is built.
    if (fields.uid.empty())
        fields.uid = QUuid::createUuid().toString(QUuid::WithoutBraces).toStdString();
    const std::string card = vcard_codec::write(fields, fd.davCard);
    Request request;
    request.method = "PUT";
    if (creating) {
        fd.davUploadTried = true;
        QString folder = m_base.path(QUrl::FullyEncoded);
        if (!folder.endsWith(QLatin1Char('/')))
            folder += QLatin1Char('/');
        request.url = m_base;
        // Percent-encoding keeps the uid a single path segment: "a/b" becomes "a%2Fb.vcf".
        // TolerantMode takes the path as already encoded and does not escape the '%' again.
        request.url.setPath(folder + QString::fromUtf8(QUrl::toPercentEncoding(QString::fromStdString(fields.uid))) +
                                QStringLiteral(".vcf"),
                            QUrl::TolerantMode);
        // Restricts the PUT to creating: when something already lies at this path the server
        // answers 412 instead of overwriting it.
        request.headers = {{"If-None-Match", "*"}};
    } else {
        request.url = m_base.resolved(QUrl::fromEncoded(QByteArray::fromStdString(fd.davHref)));
        request.headers = {{"If-Match", QByteArray::fromStdString(fd.davEtag)}};
    }
    request.headers.append(qMakePair(QByteArray("Content-Type"), QByteArray("text/vcard; charset=utf-8")));
    request.body = QByteArray::fromStdString(card);
    const std::weak_ptr<Friend> weakContact = next;
    // The contact is held weakly, as it may be removed before the answer comes. The card text goes
    // along so that davCard becomes exactly what was sent.
    request.handler = [this, weakContact, card](const Response &response) {
        auto contact = weakContact.lock();
        auto l = list();
        if (l && response.status / 100 == 2 && (!contact || contact->d->list.lock() != l)) {
            // Removed here while it was on its way: deleted there too by the next exchange.
            l->d->davDeleted.emplace_back(hrefKey(response.url).toStdString(), response.etag.toStdString());
            FriendEngine::listChanged(*l);
        } else if (contact && response.status / 100 == 2) {
            auto &fd = *contact->d;
            const QByteArray key = hrefKey(response.url);
            fd.davHref = key.toStdString();
            fd.davEtag = response.etag.toStdString();
            fd.davCard = card;
            fd.davDirty = false;
            // Without an ETag in the answer the card is fetched back with the others.
            m_serverEtags[key] = response.etag;
            ++m_uploaded;
            FriendEngine::storeFromServer(*contact);
        } else if (contact && response.status == 412) {
            // The server holds something else at this path. For a known contact the ETag is
            // emptied, which makes fetchChanged() get the server's copy; a new one keeps its empty
            // href until the next exchange.
            contact->d->davDirty = false;
            if (!contact->d->davHref.empty())
                m_serverEtags[QByteArray::fromStdString(contact->d->davHref)] = QByteArray();
        } else if (contact) {
            std::string name = contact->getName();
            finish(false, "The address book server refused the contact \"" + name + "\" (HTTP " +
                              std::to_string(response.status) + ")");
            return;
        }
        sendUploads();
    };
    send(request);
}

// Chooses the cards to fetch: those unknown here, those whose ETag differs from the stored one,
// and those without an ETag. An equal ETag means an unchanged card, so an upload answered with an
// ETag is not fetched back.
void CardDavSync::fetchChanged() {
    auto l = list();
    if (!l) {
        finish(false, "The address book was removed");
        return;
    }
    std::map<std::string, std::string> known; // href -> ETag
    for (const auto &contact : l->d->friends)
        if (!contact->d->davHref.empty())
            known[contact->d->davHref] = contact->d->davEtag;
    m_pending.clear();
    for (const auto &[href, etag] : m_serverEtags) {
        const auto local = known.find(href.toStdString());
        if (local == known.end() || etag.isEmpty() || local->second != etag.toStdString())
            m_pending.push_back(href);
    }
    if (m_pending.empty()) {
        applyAndFinish();
        return;
    }
    // One multiget asks for all pending cards together. Whatever it does not deliver stays in
    // m_pending and is fetched singly, so a server that does not support the report still works.
    Request request;
    request.method = "REPORT";
    request.url = m_base;
    request.headers = {{"Depth", "1"}, {"Content-Type", "application/xml; charset=utf-8"}};
    QByteArray body = "<?xml version=\"1.0\" encoding=\"utf-8\"?>"
                      "<c:addressbook-multiget xmlns:d=\"DAV:\" xmlns:c=\"urn:ietf:params:xml:ns:carddav\">"
                      "<d:prop><d:getetag/><c:address-data/></d:prop>";
    // A path may contain '&', which would make the XML malformed unless it is escaped.
    for (const auto &href : m_pending)
        body += "<d:href>" + QString::fromUtf8(href).toHtmlEscaped().toUtf8() + "</d:href>";
    body += "</c:addressbook-multiget>";
    request.body = body;
    request.handler = [this](const Response &response) {
        std::vector<DavEntry> entries;
        if (response.status != 207 || !parseMultistatus(response.body, entries)) {
            fetchOneByOne();
            return;
        }
        for (const auto &entry : entries) {
            const QUrl url = response.url.resolved(QUrl(entry.href));
            if (!entry.ok || entry.card.empty() || !sameOrigin(url))
                continue;
            const QByteArray key = hrefKey(url);
            // The ETag sent along with the card belongs to that very text, so it is preferred to
            // the one from the earlier listing.
            m_fetched[key] = {entry.etag.isEmpty() ? m_serverEtags[key] : entry.etag, entry.card};
            m_pending.remove(key);
        }
        fetchOneByOne();
    };
    send(request);
}

// Takes one path off m_pending per call and goes on to applying when none is left, which is at
// once after a complete multiget.
void CardDavSync::fetchOneByOne() {
    if (m_pending.empty()) {
        applyAndFinish();
        return;
    }
    const QByteArray href = m_pending.front();
    m_pending.pop_front();
    Request request;
    request.method = "GET";
    request.url = m_base.resolved(QUrl::fromEncoded(href));
    request.headers = {{"Accept", "text/vcard"}};
    request.handler = [this, href](const Response &response) {
        if (response.status == 200) {
            m_fetched[href] = {response.etag.isEmpty() ? m_serverEtags[href] : response.etag,
                               response.body.toStdString()};
        } else if (response.status == 404) {
            // Deleted on the server since the listing. With the path gone, applyAndFinish()
            // removes the local contact as well.
            m_serverEtags.erase(href);
        } else {
            // Ends the run before any fetched card is applied to the list.
            finish(false,
                   "The address book server did not send a contact (HTTP " + std::to_string(response.status) + ")");
            return;
        }
        fetchOneByOne();
    };
    send(request);
}

void CardDavSync::applyAndFinish() {
    // Contacts change inside iterate(), like every other callback of the list.
    const std::weak_ptr<CardDavSync> weak = weak_from_this();
    m_core.post([weak] {
        auto self = weak.lock();
        // The run may have been cancelled between the post and this call, in which case nothing is
        // applied.
        if (!self || !self->m_running)
            return;
        auto l = self->list();
        if (!l) {
            self->finish(false, "The address book was removed");
            return;
        }
        auto &ld = *l->d;
        for (const auto &[href, fetched] : self->m_fetched) {
            const auto &[etag, card] = fetched;
            // Removed here meanwhile: the next exchange deletes it there.
            const std::string hrefText = href.toStdString();
            if (std::any_of(ld.davDeleted.begin(), ld.davDeleted.end(),
                            [&hrefText](const auto &deleted) { return deleted.first == hrefText; }))
                continue;
            VcardFields fields;
            // A card that cannot be read leaves the local contact untouched. Its old ETag stays
            // too, so the next exchange fetches the card again.
            if (!vcard_codec::read(card, fields)) {
                log(LogLevel::Warning, "Unreadable vCard skipped: " + href.toStdString());
                continue;
            }
            std::shared_ptr<Friend> contact;
            // The path identifies a contact, so a card with a changed name or uid still updates
            // the same friend.
            for (const auto &member : ld.friends)
                if (member->d->davHref == href.toStdString())
                    contact = member;
            const bool created = !contact;
            if (created) {
                contact = std::make_shared<Friend>();
                contact->d->core = ld.core;
            }
            fill(*contact, fields);
            auto &fd = *contact->d;
            fd.davHref = href.toStdString();
            fd.davEtag = etag.toStdString();
            fd.davCard = card;
            // Cleared after fill(), so the contact ends up unmarked whatever the edits there did
            // to the flag; otherwise it could be sent straight back.
            fd.davDirty = false;
            if (created) {
                ld.friends.push_back(contact);
                fd.list = l;
                FriendEngine::friendAdded(*l, contact);
                ++self->m_added;
                ld.listeners.notify([&](FriendListListener &listener) { listener.onContactCreated(l, contact); });
            } else {
                FriendEngine::storeFromServer(*contact);
                ++self->m_updated;
                ld.listeners.notify(
                    [&](FriendListListener &listener) { listener.onContactUpdated(l, contact, contact); });
            }
        }
        // Collected first, because removing from the list while walking it would invalidate the
        // iterator. A contact without an href has not reached the server, so its absence there
        // says nothing.
        std::list<std::shared_ptr<Friend>> vanished;
        for (const auto &member : ld.friends)
            if (!member->d->davHref.empty() &&
                !self->m_serverEtags.count(QByteArray::fromStdString(member->d->davHref)))
                vanished.push_back(member);
        for (const auto &contact : vanished) {
            // Removed on the server: nothing to send back.
            contact->d->davHref.clear();
            ld.friends.remove(contact);
            contact->d->list.reset();
            FriendEngine::friendRemoved(*l, *contact);
            ++self->m_removed;
            ld.listeners.notify([&](FriendListListener &listener) { listener.onContactDeleted(l, contact); });
        }
        self->finish(true, "Synchronized " + std::to_string(ld.friends.size()) + " contacts (" +
                               std::to_string(self->m_added) + " added, " + std::to_string(self->m_updated) +
                               " updated, " + std::to_string(self->m_removed) + " removed, " +
                               std::to_string(self->m_uploaded) + " sent)");
    });
}

// Ends a run once: a second call finds m_running cleared and does nothing. The timer and the
// request are stopped before the outcome is logged and posted.
void CardDavSync::finish(bool success, const std::string &message) {
    if (!m_running)
        return;
    cancel(true);
    log(success ? LogLevel::Message : LogLevel::Warning, "CardDAV synchronisation of " +
                                                             m_base.toString(QUrl::RemoveUserInfo).toStdString() +
                                                             (success ? " succeeded: " : " failed: ") + message);
    // The posted end holds the list weakly, so it does not prolong its life, and carries its run's
    // number: if run 3 has ended and start() has made the number 4, the end of run 3 stays silent.
    const std::weak_ptr<FriendList> weak = m_list;
    const std::weak_ptr<CardDavSync> weakSelf = weak_from_this();
    const unsigned generation = m_generation;
    m_core.post([weak, weakSelf, generation, success, message] {
        auto l = weak.lock();
        if (!l)
            return;
        // Another exchange started before this end was told: its own end answers every request so far.
        if (auto self = weakSelf.lock(); self && self->m_generation != generation)
            return;
        // Asked for again meanwhile: the next exchange, which starts after the request, gives the outcome.
        if (l->d->davAgain) {
            FriendEngine::syncEnded(*l);
            return;
        }
        l->d->listeners.notify([&](FriendListListener &listener) {
            listener.onSyncStatusChanged(l, success ? FriendListSyncStatus::Successful : FriendListSyncStatus::Failure,
                                         message);
        });
    });
}

} // namespace vorlane
