// Assistant replies: rich text with their links, opening a link, and reports of a reply.
#include <QDesktopServices>
#include <QRegularExpression>

#include "service/ZarnithMediaFacts.hpp"
#include "service/supervisor/SupervisorMessage.hpp"
#include "service/supervisor/SupervisorReports.hpp"
#include "service/supervisor/ZarnithAssistantRichText.hpp"
#include "service/supervisor/ZarnithSupervisor.hpp"

namespace {
constexpr qsizetype kMaxPortalLink = 4096;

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
    if (m_authorized)
        m_reports->report(m_conversationId, m_messages.rows(), messageId, reason, details);
}
