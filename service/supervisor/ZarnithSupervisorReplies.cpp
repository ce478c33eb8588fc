// Assistant replies: rich text with their links, opening a link, and reports of a reply.
#include <QDesktopServices>
#include <QJsonArray>
#include <QPointer>
#include <QRegularExpression>
#include <QUuid>

#include "service/ZarnithMediaFacts.hpp"
#include "service/supervisor/SupervisorMessage.hpp"
#include "service/supervisor/ZarnithAssistantRichText.hpp"
#include "service/supervisor/ZarnithSupervisor.hpp"

namespace {
constexpr qsizetype kMaxPortalLink = 4096;
constexpr qsizetype kMaxReportDetailsBytes = 2000;
constexpr qsizetype kMaxReportedCharacters = 8000;
constexpr qsizetype kMaxReportedBytes = 16000;
constexpr qsizetype kReportedCutStep = 500;

// A path segment "/api" sends a link into the API, which no link of a reply may open.
bool namesApi(const QUrl &url) {
    static const QRegularExpression api(QStringLiteral("/api(?:/|$)"), QRegularExpression::CaseInsensitiveOption);
    return api.match(url.path(QUrl::FullyDecoded)).hasMatch();
}

// The link resolved against the API host when it is a page of the CRM's web application there.
QUrl portalLink(const QString &text, const QUrl &apiBase) {
    static const QRegularExpression control(QStringLiteral("[\\x00-\\x1f\\x7f]"));
    if (text.size() > kMaxPortalLink || control.match(text).hasMatch() || !apiBase.isValid())
        return {};
    QUrl base = apiBase;
    base.setPath(QStringLiteral("/"));
    base.setQuery(QString());
    base.setFragment(QString());
    const QUrl url = base.resolved(QUrl(text));
    const bool accepted = url.isValid() && url.scheme() == QLatin1String("https") &&
                          url.host(QUrl::FullyDecoded) == apiBase.host(QUrl::FullyDecoded) &&
                          (url.port() == -1 || url.port() == 443) && url.userInfo().isEmpty() &&
                          url.path(QUrl::FullyDecoded).startsWith(QLatin1String("/app/")) && !namesApi(url);
    return accepted ? url : QUrl();
}

const QStringList &reportReasons() {
    static const QStringList reasons{QStringLiteral("unsafe"), QStringLiteral("inappropriate"),
                                     QStringLiteral("incorrect"), QStringLiteral("privacy"), QStringLiteral("other")};
    return reasons;
}

// The reply's text as a report carries it: at most 8000 characters and 16000 UTF-8 bytes.
QString reportedText(const QString &text) {
    QString cut = text.left(kMaxReportedCharacters);
    while (cut.toUtf8().size() > kMaxReportedBytes)
        cut.chop(qMin(kReportedCutStep, cut.size()));
    if (!cut.isEmpty() && cut.back().isHighSurrogate())
        cut.chop(1);
    return cut;
}
} // namespace

QVariantMap ZarnithSupervisor::formatReply(const QString &text) const {
    return ZarnithAssistantRichText::renderReply(text, publicMediaHost);
}

void ZarnithSupervisor::openLink(const QString &url) {
    QUrl accepted = portalLink(url, m_context.apiBase());
    if (accepted.isEmpty()) {
        accepted = safeLinkUrl(url);
        if (!accepted.isEmpty() && namesApi(accepted))
            accepted.clear();
    }
    if (accepted.isEmpty()) {
        setError(QStringLiteral("This link is not a valid HTTPS website address."), GeneralError);
        return;
    }
    QDesktopServices::openUrl(accepted);
}

void ZarnithSupervisor::report(const QString &messageId, const QString &reason, const QString &details) {
    if (!m_authorized || !reportReasons().contains(reason))
        return;
    const QVariantList &rows = m_messages.rows();
    const auto row = std::find_if(rows.begin(), rows.end(), [&messageId](const QVariant &value) {
        const QVariantMap map = value.toMap();
        return map.value(QStringLiteral("id")).toString() == messageId &&
               map.value(QStringLiteral("role")).toString() == QLatin1String("assistant");
    });
    if (row == rows.end())
        return;
    const QString trimmed = details.trimmed();
    if (trimmed.toUtf8().size() > kMaxReportDetailsBytes) {
        setError(QStringLiteral("Please shorten the report details to 2,000 bytes."), GeneralError);
        return;
    }
    const QString key = messageId + QLatin1Char('\n') + reason + QLatin1Char('\n') + details;
    if (!m_reportIds.contains(key))
        m_reportIds.insert(key, QUuid::createUuid().toString(QUuid::WithoutBraces));
    const QString reportId = m_reportIds.value(key);
    const QJsonObject body{
        {QStringLiteral("conversationId"), m_conversationId},
        {QStringLiteral("messageId"), messageId},
        {QStringLiteral("reason"), reason},
        {QStringLiteral("details"), trimmed},
        {QStringLiteral("text"), reportedText(row->toMap().value(QStringLiteral("text")).toString())},
        {QStringLiteral("reportId"), reportId}};
    QPointer<ZarnithSupervisor> self(this);
    request(QStringLiteral("reports"), body, true, [self, reportId](int status, const QJsonObject &reply) {
        if (!self)
            return;
        const bool confirmed = isSupervisorSuccess(status) &&
                               reply.value(QLatin1String("accepted")) == QJsonValue(true) &&
                               reply.value(QLatin1String("reportId")) == QJsonValue(reportId);
        self->setError(confirmed ? QStringLiteral("Report received.")
                                 : QStringLiteral("The report was not confirmed. Try again."),
                       GeneralError);
    });
}
