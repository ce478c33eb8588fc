// The CRM's message templates: the searched list loaded page by page, and loading, saving and deleting
// one template at a time.
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUuid>

#include "service/TolvarService.hpp"

namespace {
constexpr int kTemplatesTimeoutMs = 20000;
constexpr int kTemplatePageSize = 50;
// Both limits are counted in UTF-8 bytes, not characters: a title of 128 two-byte letters takes
// 256 bytes and is refused, though it has far fewer than 255 characters.
constexpr qsizetype kTemplateTitleBytes = 255;
constexpr qsizetype kTemplateContentBytes = 10000;
const QString kTemplatesPath = QStringLiteral("mobile/messaging/templates");
const QString kTemplateKey = QStringLiteral("template");
const QString kTemplateRequestIdKey = QStringLiteral("requestId");
const QString kTemplateRevisionKey = QStringLiteral("revision");

// Accepts JSON numbers only. A missing field, a string such as "2" or a fraction such as 1.5 gives
// the fallback.
int paginationNumber(const QJsonValue &value, int fallback) {
    return value.isDouble() ? value.toInt(fallback) : fallback;
}

QString newTemplateRequestId() {
    return QUuid::createUuid().toString(QUuid::WithoutBraces);
}
} // namespace

QUrl TolvarService::templatesUrl(const QString &suffix) const {
    return crmUrl(kTemplatesPath + suffix);
}

// Picks the text to show for a refused call; the first match wins, so the order matters. The code
// is read from the error object, then from the top level. A body that isn't JSON gives no code,
// and the status alone decides.
QString TolvarService::templateErrorText(int status, const QByteArray &body) {
    const QJsonObject answer = QJsonDocument::fromJson(body).object();
    const QJsonObject error = answer.value(QLatin1String("error")).toObject();
    QString code = error.value(QLatin1String("code")).toString();
    if (code.isEmpty())
        code = answer.value(QLatin1String("code")).toString();

    if (status == 401)
        return QStringLiteral("Your session expired. Sign in again to use templates.");
    // A bare 403 means no access, but a 403 with a code is left to the checks below: with
    // "operations_suspended" it reports that changes are unavailable for now.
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
    // Worded as an unknown result and not as a failure, because a save or delete may have taken
    // effect without its answer getting back.
    if (status == 0)
        return QStringLiteral("The result couldn't be confirmed. Refresh templates before trying again.");
    const QString message = error.value(QLatin1String("message")).toString();
    return message.isEmpty() ? QStringLiteral("Templates are unavailable. Please try again.") : message;
}

// A reply counts only with a 2xx status and a "success" that is the JSON value true; the string
// "true" or the number 1 is refused. On refusal it sets the error and emits the change itself, so
// callers just return, and data stays as it was.
bool TolvarService::acceptTemplateReply(int status, const QByteArray &body, QJsonObject &data) {
    const QJsonObject answer = QJsonDocument::fromJson(body).object();
    if (status < 200 || status > 299 || answer.value(QLatin1String("success")) != QJsonValue(true)) {
        m_templateError = templateErrorText(status, body);
        emit templatesChanged();
        return false;
    }
    data = answer.value(QLatin1String("data")).toObject();
    return true;
}

// Common end of loading, saving and deleting one template. The busy flag is lowered before the
// reply is judged, so a refused call doesn't block the next one. value is filled only when this
// returns true.
bool TolvarService::finishTemplateCall(int status, const QByteArray &body, QVariantMap &value) {
    m_templateBusy = false;
    QJsonObject data;
    if (!acceptTemplateReply(status, body, data))
        return false;
    value = data.value(kTemplateKey).toObject().toVariantMap();
    m_templateError.clear();
    emit templatesChanged();
    return true;
}

// Raises the flag that makes loadTemplate, saveTemplate and deleteTemplate return early, so they
// run one at a time. List pages have their own flag and may load meanwhile.
void TolvarService::startTemplateCall() {
    m_templateBusy = true;
    m_templateError.clear();
    emit templatesChanged();
}

// Fetches one page and either replaces the list or adds to it. On a refused reply the rows and
// m_templatePage stay unchanged, so moreTemplates asks for the same page again.
void TolvarService::loadTemplatePage(int page, bool append) {
    if (!m_signedIn) {
        m_templateError = QStringLiteral("Sign in to use templates.");
        emit templatesChanged();
        return;
    }
    // Only the newest page request may change the list. If a search for "a" gets serial 1 and one
    // for "ab" serial 2, a late answer to serial 1 is dropped and the loading flag stays up for
    // serial 2.
    const quint32 serial = ++m_templatePageSerial;
    m_templatesLoading = true;
    m_templateError.clear();
    emit templatesChanged();

    // Encoded here rather than by QUrlQuery, which would leave a "+" that servers read as a space.
    QString query = QStringLiteral("page=%1&limit=%2").arg(page).arg(kTemplatePageSize);
    if (!m_templateSearch.isEmpty())
        query += QStringLiteral("&search=") + encodedSegment(m_templateSearch);
    QUrl url = templatesUrl(QString());
    url.setQuery(query, QUrl::StrictMode);

    crmRequest(
        url, QJsonObject(), false,
        [this, serial, page, append](int status, const QByteArray &body) {
            if (serial != m_templatePageSerial)
                return;
            m_templatesLoading = false;
            QJsonObject data;
            if (!acceptTemplateReply(status, body, data))
                return;
            QVariantList rows = append ? m_messageTemplates : QVariantList();
            for (const QJsonValue &row : data.value(QLatin1String("templates")).toArray())
                rows.append(row.toObject().toVariantMap());
            m_messageTemplates = rows;

            const QJsonObject permissions = data.value(QLatin1String("permissions")).toObject();
            // A permission that is missing or isn't the JSON value true counts as refused. All
            // three are set anew from every accepted page.
            const auto allowed = [&permissions](const char *key) {
                return permissions.value(QLatin1String(key)) == QJsonValue(true);
            };
            m_templatesCanCreate = allowed("can_create");
            m_templatesCanUpdate = allowed("can_update");
            m_templatesCanDelete = allowed("can_delete");

            const QJsonObject pagination = data.value(QLatin1String("pagination")).toObject();
            m_templatePage = paginationNumber(pagination.value(QLatin1String("page")), page);
            const qint64 limit = paginationNumber(pagination.value(QLatin1String("limit")), kTemplatePageSize);
            const qint64 total = paginationNumber(pagination.value(QLatin1String("total")), 0);
            // More rows exist while the pages so far cover fewer than the total. With limit 50 and
            // total 120, page 2 gives 100 < 120 and page 3 gives 150, which ends the list. The
            // limit reported in the reply is used, and a missing total counts as 0, so nothing
            // more is offered. The 64-bit product can't overflow.
            m_templateHasMore = qint64(m_templatePage) * limit < total;
            m_templateError.clear();
            emit templatesChanged();
        },
        true, kTemplatesTimeoutMs, QByteArray());
}

// Starts the list again from page 1 and empties it at once, so rows of the previous search don't
// stay beside the new one. It doesn't wait for a page still loading: the new serial makes that
// reply stale.
void TolvarService::refreshTemplates(const QString &search) {
    m_templateSearch = search.trimmed();
    m_templatePage = 0;
    m_messageTemplates.clear();
    m_templateHasMore = false;
    m_templateError.clear();
    loadTemplatePage(1, false);
}

// The loading check keeps a repeated call from requesting the same page while its first request is
// still on the way.
void TolvarService::moreTemplates() {
    if (!m_templatesLoading && m_templateHasMore)
        loadTemplatePage(m_templatePage + 1, true);
}

// Fetches one template and hands it out through templateLoaded. The call is silently ignored when
// the id is blank or another single-template call is running.
void TolvarService::loadTemplate(const QString &id) {
    const QString trimmed = id.trimmed();
    if (trimmed.isEmpty() || m_templateBusy)
        return;
    const quint32 serial = ++m_templateBusySerial;
    startTemplateCall();
    crmRequest(
        templatesUrl(QLatin1Char('/') + encodedSegment(trimmed)), QJsonObject(), false,
        [this, serial](int status, const QByteArray &body) {
            QVariantMap value;
            // The serial is compared first, so a stale reply never reaches finishTemplateCall and
            // changes neither the busy flag nor the error.
            if (serial == m_templateBusySerial && finishTemplateCall(status, body, value))
                emit templateLoaded(value);
        },
        true, kTemplatesTimeoutMs, QByteArray());
}

// Creates a template when the id is blank and updates the named one otherwise. Input is checked
// before the busy flag is raised, so a refusal only sets the error text. The title is sent
// trimmed, but the content goes out exactly as typed, with its outer spaces and line breaks.
void TolvarService::saveTemplate(const QString &id, const QString &revision, const QString &title,
                                 const QString &content) {
    if (m_templateBusy)
        return;
    const QString name = title.trimmed();
    const auto refuse = [this](const QString &text) {
        m_templateError = text;
        emit templatesChanged();
    };
    if (name.isEmpty() || content.trimmed().isEmpty())
        return refuse(QStringLiteral("Enter a title and message."));
    if (name.toUtf8().size() > kTemplateTitleBytes || content.toUtf8().size() > kTemplateContentBytes)
        return refuse(QStringLiteral("The title or message is too long."));
    const QString key = id.trimmed();
    const bool created = key.isEmpty();
    // An update has to name the revision it is based on. A 409 reply is then shown as a change
    // made on another device.
    if (!created && revision.trimmed().isEmpty())
        return refuse(QStringLiteral("Refresh this template before saving it."));

    QJsonObject body{
        {kTemplateRequestIdKey, newTemplateRequestId()},
        {QStringLiteral("values"), QJsonObject{{QStringLiteral("title"), name}, {QStringLiteral("content"), content}}}};
    if (!created)
        body.insert(kTemplateRevisionKey, revision);
    startTemplateCall();
    // A new template goes to the collection address with no method named; an update goes to the
    // template's own address as PATCH.
    crmRequest(
        templatesUrl(created ? QString() : QLatin1Char('/') + encodedSegment(key)), body, true,
        [this](int status, const QByteArray &bytes) {
            QVariantMap value;
            if (!finishTemplateCall(status, bytes, value))
                return;
            // templateSaved is emitted before the refresh, so its receivers run while the old rows
            // are still listed. The refresh then reloads page 1 with the current search and drops
            // the further pages.
            emit templateSaved(value);
            refreshTemplates(m_templateSearch);
        },
        true, kTemplatesTimeoutMs, created ? QByteArray() : QByteArrayLiteral("PATCH"));
}

// Needs both an id and a revision. Unlike saveTemplate, it returns without an error text when one
// is blank or another call is running.
void TolvarService::deleteTemplate(const QString &id, const QString &revision) {
    const QString key = id.trimmed();
    const QString version = revision.trimmed();
    if (key.isEmpty() || version.isEmpty() || m_templateBusy)
        return;
    const QJsonObject body{{kTemplateRequestIdKey, newTemplateRequestId()}, {kTemplateRevisionKey, version}};
    startTemplateCall();
    crmRequest(
        templatesUrl(QLatin1Char('/') + encodedSegment(key)), body, true,
        [this, key](int status, const QByteArray &bytes) {
            QVariantMap answered;
            if (!finishTemplateCall(status, bytes, answered))
                return;
            // Reports the id that was asked for, since the signal doesn't depend on what the reply
            // holds.
            emit templateDeleted(key);
            refreshTemplates(m_templateSearch);
        },
        true, kTemplatesTimeoutMs, QByteArrayLiteral("DELETE"));
}
