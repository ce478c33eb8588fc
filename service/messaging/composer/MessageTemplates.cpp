/*
 * Keeps a paged, searchable list of templates and runs single-template calls beside it. A list
 * request goes through loadPage, acceptReply and applyPage; a single call starts with startCall,
 * ends in finishCall and then emits its own signal, and a successful save or delete reloads the
 * list from page one. Lists and single calls have separate serials, so neither voids the other,
 * while a reset advances both. Failures of either kind share one error text.
 */
#include "service/messaging/composer/MessageTemplates.hpp"

#include <QJsonArray>
#include <QJsonDocument>
#include <QUuid>

namespace {
constexpr int kTemplatePageSize = 50;
// Both limits count UTF-8 bytes, not characters: a title of 200 "é" takes 400 bytes and is
// refused.
constexpr qsizetype kTemplateTitleBytes = 255;
constexpr qsizetype kTemplateContentBytes = 10000;
const QString kTemplatesPath = QStringLiteral("mobile/messaging/templates");
const QString kTemplateKey = QStringLiteral("template");
const QString kTemplateRequestIdKey = QStringLiteral("requestId");
const QString kTemplateRevisionKey = QStringLiteral("revision");

// A missing, non-numeric or fractional value gives the fallback.
int paginationNumber(const QJsonValue &value, int fallback) {
    return value.isDouble() ? value.toInt(fallback) : fallback;
}

// Each save or delete gets a new id, so two attempts at the same change carry different ones.
QString newTemplateRequestId() {
    return QUuid::createUuid().toString(QUuid::WithoutBraces);
}

// An identifier as one address segment, percent-encoded in UTF-8.
QString templateSegment(const QString &id) {
    // The encoding covers "/" too, so the id "a/b" becomes "/a%2Fb" and stays a single segment.
    return QLatin1Char('/') + QString::fromLatin1(QUrl::toPercentEncoding(id));
}
} // namespace

MessageTemplates::MessageTemplates(Access access, QObject *parent)
    : QObject(parent)
    , m_access(std::move(access)) {}

QUrl MessageTemplates::resourceUrl(const QString &suffix) const {
    return m_access.url(kTemplatesPath + suffix);
}

// The tests run from top to bottom and the first match wins, so a 401 outranks any code. A body
// that is not JSON reads as an empty object and leaves the status to decide.
QString MessageTemplates::errorText(int status, const QByteArray &body) {
    const QJsonObject answer = QJsonDocument::fromJson(body).object();
    const QJsonObject error = answer.value(QLatin1String("error")).toObject();
    QString code = error.value(QLatin1String("code")).toString();
    if (code.isEmpty())
        code = answer.value(QLatin1String("code")).toString();

    if (status == 401)
        return QStringLiteral("Your session expired. Sign in again to use templates.");
    // A 403 with some other code falls through, so that a more exact text or the server's own
    // message can be shown.
    if (code == QLatin1String("templates_access_denied") || (status == 403 && code.isEmpty()))
        return QStringLiteral("Templates aren't available for this account.");
    if (code == QLatin1String("operations_suspended"))
        return QStringLiteral("Template changes are temporarily unavailable.");
    if (code == QLatin1String("template_changed") || status == 409)
        return QStringLiteral("This template changed on another device. Refresh it and try again.");
    if (code == QLatin1String("template_not_found") || status == 404)
        return QStringLiteral("That template no longer exists. Refresh the list.");
    if (code == QLatin1String("invalid_template_value") || status == 422)
        return QStringLiteral("Check the template title and message, then try again.");
    if (status == 429)
        return QStringLiteral("Too many template requests. Wait a moment and try again.");
    // Without a status nobody knows whether a change was applied, so the text asks for a refresh
    // before another try.
    if (status == 0)
        return QStringLiteral("The result couldn't be confirmed. Refresh templates before trying again.");
    const QString message = error.value(QLatin1String("message")).toString();
    return message.isEmpty() ? QStringLiteral("Templates are unavailable. Please try again.") : message;
}

// Success takes both a 2xx status and a "success" that is the JSON value true; the string "true"
// or the number 1 is a failure. `data` is left untouched on failure.
bool MessageTemplates::acceptReply(int status, const QByteArray &body, QJsonObject &data) {
    const QJsonObject answer = QJsonDocument::fromJson(body).object();
    if (status < 200 || status > 299 || answer.value(QLatin1String("success")) != QJsonValue(true)) {
        m_error = errorText(status, body);
        emit changed();
        return false;
    }
    data = answer.value(QLatin1String("data")).toObject();
    return true;
}

// Call this only after the serial check, since it clears `busy` whoever set it. A successful reply
// without a "template" still returns true, with an empty map.
bool MessageTemplates::finishCall(int status, const QByteArray &body, QVariantMap &value) {
    // Cleared before acceptReply, which announces a failure itself; listeners would otherwise see
    // the call as still running.
    m_busy = false;
    QJsonObject data;
    if (!acceptReply(status, body, data))
        return false;
    value = data.value(kTemplateKey).toObject().toVariantMap();
    m_error.clear();
    emit changed();
    return true;
}

void MessageTemplates::startCall() {
    m_busy = true;
    m_error.clear();
    emit changed();
}

void MessageTemplates::refuse(const QString &text) {
    m_error = text;
    emit changed();
}

void MessageTemplates::loadPage(int page, bool append) {
    if (!m_access.signedIn())
        return refuse(QStringLiteral("Sign in to use templates."));
    // Advancing the serial makes this the list request whose reply counts, even if an older one
    // answers later.
    const quint32 serial = ++m_pageSerial;
    m_loading = true;
    m_error.clear();
    emit changed();

    // Encoded here rather than by QUrlQuery, which would leave a "+" that servers read as a space.
    QString query = QStringLiteral("page=%1&limit=%2").arg(page).arg(kTemplatePageSize);
    if (!m_search.isEmpty())
        query += QStringLiteral("&search=") + QString::fromLatin1(QUrl::toPercentEncoding(m_search));
    QUrl url = resourceUrl(QString());
    // Strict mode keeps the escapes made above: a search for "a+b" is sent as
    // "page=1&limit=50&search=a%2Bb".
    url.setQuery(query, QUrl::StrictMode);

    m_access.request(url, QJsonObject(), false, QByteArray(),
                     [this, serial, page, append](int status, const QByteArray &body) {
                         // The loading flag stays as it is here, because it now belongs to the
                         // newer request or was cleared by a reset.
                         if (serial != m_pageSerial)
                             return;
                         m_loading = false;
                         QJsonObject data;
                         // A failed page leaves the page number, rows and `hasMore` alone, so
                         // more() can ask for the same page again.
                         if (acceptReply(status, body, data))
                             applyPage(page, append, data);
                     });
}

void MessageTemplates::applyPage(int page, bool append, const QJsonObject &data) {
    QVariantList rows = append ? m_rows : QVariantList();
    for (const QJsonValue &row : data.value(QLatin1String("templates")).toArray())
        rows.append(row.toObject().toVariantMap());
    m_rows = rows;

    const QJsonObject permissions = data.value(QLatin1String("permissions")).toObject();
    // A permission that is missing or not the JSON value true counts as denied, and each page sets
    // all three afresh.
    const auto allowed = [&permissions](const char *key) {
        return permissions.value(QLatin1String(key)) == QJsonValue(true);
    };
    m_canCreate = allowed("can_create");
    m_canUpdate = allowed("can_update");
    m_canDelete = allowed("can_delete");

    const QJsonObject pagination = data.value(QLatin1String("pagination")).toObject();
    m_page = paginationNumber(pagination.value(QLatin1String("page")), page);
    const qint64 limit = paginationNumber(pagination.value(QLatin1String("limit")), kTemplatePageSize);
    const qint64 total = paginationNumber(pagination.value(QLatin1String("total")), 0);
    // With 50 per page and a total of 120, page 2 gives 100 < 120 and there is more, while page 3
    // gives 150 and there is not. A missing total counts as 0 and ends the list. The 64-bit
    // product cannot overflow.
    m_hasMore = qint64(m_page) * limit < total;
    m_error.clear();
    emit changed();
}

// The old rows go at once, not when the reply comes; loadPage announces the change whether it
// sends the request or refuses it.
void MessageTemplates::refresh(const QString &search) {
    m_search = search.trimmed();
    m_page = 0;
    m_rows.clear();
    m_hasMore = false;
    m_error.clear();
    loadPage(1, false);
}

void MessageTemplates::more() {
    if (!m_loading && m_hasMore)
        loadPage(m_page + 1, true);
}

void MessageTemplates::load(const QString &id) {
    const QString trimmed = id.trimmed();
    if (trimmed.isEmpty() || m_busy)
        return;
    // Starting is barred while busy, but a reset clears `busy` with a reply still under way; the
    // serial then keeps that reply from ending a newer call.
    const quint32 serial = ++m_busySerial;
    startCall();
    m_access.request(resourceUrl(templateSegment(trimmed)), QJsonObject(), false, QByteArray(),
                     [this, serial](int status, const QByteArray &body) {
                         QVariantMap value;
                         if (serial == m_busySerial && finishCall(status, body, value))
                             emit loaded(value);
                     });
}

// The title is sent trimmed. The content is trimmed only to test whether it is blank and is sent
// with its outer spaces and line breaks.
void MessageTemplates::save(const QString &id, const QString &revision, const QString &title, const QString &content) {
    if (m_busy)
        return;
    const QString name = title.trimmed();
    if (name.isEmpty() || content.trimmed().isEmpty())
        return refuse(QStringLiteral("Enter a title and message."));
    if (name.toUtf8().size() > kTemplateTitleBytes || content.toUtf8().size() > kTemplateContentBytes)
        return refuse(QStringLiteral("The title or message is too long."));
    const QString key = id.trimmed();
    const bool created = key.isEmpty();
    // A change has to name the revision it is based on; a new template has none to name.
    if (!created && revision.trimmed().isEmpty())
        return refuse(QStringLiteral("Refresh this template before saving it."));

    QJsonObject body{
        {kTemplateRequestIdKey, newTemplateRequestId()},
        {QStringLiteral("values"), QJsonObject{{QStringLiteral("title"), name}, {QStringLiteral("content"), content}}}};
    if (!created)
        body.insert(kTemplateRevisionKey, revision);
    const quint32 serial = ++m_busySerial;
    startCall();
    // A new template goes to the collection with no method override, a change to the template's
    // own address as PATCH.
    m_access.request(resourceUrl(created ? QString() : templateSegment(key)), body, true,
                     created ? QByteArray() : QByteArrayLiteral("PATCH"),
                     [this, serial](int status, const QByteArray &bytes) {
                         QVariantMap value;
                         if (serial != m_busySerial || !finishCall(status, bytes, value))
                             return;
                         emit saved(value);
                         // Reloads with the current search, which drops pages appended earlier and
                         // takes in the saved row as the server has it.
                         refresh(m_search);
                     });
}

void MessageTemplates::remove(const QString &id, const QString &revision) {
    const QString key = id.trimmed();
    const QString version = revision.trimmed();
    if (key.isEmpty() || version.isEmpty() || m_busy)
        return;
    const QJsonObject body{{kTemplateRequestIdKey, newTemplateRequestId()}, {kTemplateRevisionKey, version}};
    const quint32 serial = ++m_busySerial;
    startCall();
    m_access.request(resourceUrl(templateSegment(key)), body, true, QByteArrayLiteral("DELETE"),
                     [this, serial, key](int status, const QByteArray &bytes) {
                         QVariantMap answered;
                         if (serial != m_busySerial || !finishCall(status, bytes, answered))
                             return;
                         // The signal carries the id that was asked for; the template in the
                         // reply, if any, is not used.
                         emit deleted(key);
                         refresh(m_search);
                     });
}

// Dropped replies no longer clear the loading and busy flags, so both are cleared here along with
// the serials being advanced.
void MessageTemplates::reset() {
    ++m_pageSerial;
    ++m_busySerial;
    m_search.clear();
    m_page = 0;
    m_rows.clear();
    m_error.clear();
    m_loading = false;
    m_busy = false;
    m_hasMore = false;
    m_canCreate = false;
    m_canUpdate = false;
    m_canDelete = false;
    emit changed();
}
