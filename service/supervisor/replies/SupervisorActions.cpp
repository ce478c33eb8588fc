/*
 * Loads and approves action cards, opens workflow plans and opens links. Approval takes two
 * requests: the action is read again, and only if it still matches what was reviewed is the
 * decision sent; afterwards the card is loaded once more. The access stays busy from approve until
 * the check fails or the decision is answered. Replies are received through guarded pointers,
 * since this object may be gone by then.
 */
#include "service/supervisor/replies/SupervisorActions.hpp"

#include <QDesktopServices>
#include <QPointer>
#include <QRegularExpression>

#include "service/ZarnithMediaFacts.hpp"
#include "service/supervisor/ZarnithSupervisorBuilder.hpp"
#include "service/supervisor/conversation/SupervisorConversation.hpp"
#include "service/supervisor/conversation/SupervisorMessage.hpp"
#include "service/supervisor/replies/SupervisorActionCard.hpp"
#include "service/supervisor/replies/WorkflowPlan.hpp"
#include "service/supervisor/session/SupervisorAccess.hpp"
#include "service/supervisor/session/SupervisorContext.hpp"

namespace {
constexpr qsizetype kMaxPortalLink = 4096;

QString actionPath(const QString &id) {
    return QStringLiteral("actions/") + id;
}

// A path segment "/api" sends a link into the API, which no link of a reply may open.
bool namesApi(const QUrl &url) {
    // Matches whole segments: "/app/api/x" and "/API" are caught, "/apiary" is not.
    static const QRegularExpression api(QStringLiteral("/api(?:/|$)"), QRegularExpression::CaseInsensitiveOption);
    return api.match(url.path(QUrl::FullyDecoded)).hasMatch();
}

// The link resolved against the API host when it is a page of the CRM's web application there.
QUrl portalLink(const QString &text, const QUrl &apiBase) {
    static const QRegularExpression control(QStringLiteral("[\\x00-\\x1f\\x7f]"));
    if (text.size() > kMaxPortalLink || control.match(text).hasMatch() || !apiBase.isValid())
        return {};
    // Only the root of the host is kept, so with an API path of "/v1/" the relative link "app/x"
    // resolves to "/app/x" and not to "/v1/app/x".
    QUrl base = apiBase;
    base.setPath(QStringLiteral("/"));
    base.setQuery(QString());
    base.setFragment(QString());
    const QUrl url = base.resolved(QUrl(text));
    // An absolute link replaces the base when resolved, so scheme and host are checked afterwards.
    // Port -1 means that none was given. A relative link takes the base's scheme and therefore
    // needs an HTTPS base.
    const bool accepted = url.isValid() && url.scheme() == QLatin1String("https") &&
                          url.host(QUrl::FullyDecoded) == apiBase.host(QUrl::FullyDecoded) &&
                          (url.port() == -1 || url.port() == 443) && url.userInfo().isEmpty() &&
                          url.path(QUrl::FullyDecoded).startsWith(QLatin1String("/app/")) && !namesApi(url);
    return accepted ? url : QUrl();
}
} // namespace

SupervisorActions::SupervisorActions(SupervisorParts &parts, const QStringList &portalHosts, QObject *parent)
    : QObject(parent)
    , m_parts(parts)
    , m_portalHosts(portalHosts) {}

// --- Action cards -----------------------------------------------------------------------------------------

void SupervisorActions::load(const QString &id) {
    if (!m_parts.access->isAuthorized() || m_parts.conversation->isUnavailable() || !validUuid(id))
        return;
    QPointer<SupervisorActions> self(this);
    m_parts.context->send(actionPath(id), {}, false, [self, id](int status, const QJsonObject &reply) {
        if (!self)
            return;
        // An empty card stands for a reply about another action or a recap out of bounds, so a
        // good status alone is not enough.
        const QVariantMap card = SupervisorActionCard::build(reply, id);
        if (isSupervisorSuccess(status) && !card.isEmpty())
            emit self->actionReady(card);
        else
            self->m_parts.access->setError(
                QStringLiteral("These settings could not be loaded. No changes were applied."),
                SupervisorAccess::GeneralError);
    });
}

void SupervisorActions::approve(const QString &id, const QString &digest) {
    if (!validUuid(id) || !m_parts.access->canRequest(false))
        return;
    m_parts.access->setBusy(true);
    // Noted now and compared when the reply arrives, since having consent then does not show that
    // it is still the same consent.
    const quint64 consentEpoch = m_parts.access->consentEpoch();
    emit changed();
    QPointer<SupervisorActions> self(this);
    m_parts.context->send(actionPath(id), {}, false,
                          [self, id, digest, consentEpoch](int status, const QJsonObject &reply) {
                              if (self)
                                  self->approvalChecked(id, digest, consentEpoch, status, reply);
                          });
}

void SupervisorActions::approvalChecked(const QString &id, const QString &digest, quint64 consentEpoch, int status,
                                        const QJsonObject &reply) {
    const SupervisorAccess &access = *m_parts.access;
    const QVariantMap card = SupervisorActionCard::build(reply, id);
    // The digest that was reviewed must equal the one the server reports now: if it went from A to
    // B meanwhile, nothing is sent. After a failed check the new card, when there is one, is shown
    // for another review.
    if (!isSupervisorSuccess(status) || !card.value(QStringLiteral("canApply")).toBool() ||
        card.value(QStringLiteral("digest")).toString() != digest || !access.hasConsent() ||
        access.consentEpoch() != consentEpoch) {
        m_parts.access->setBusy(false);
        m_parts.access->setError(QStringLiteral("These settings changed. Review them again before applying."),
                                 SupervisorAccess::GeneralError);
        if (!card.isEmpty())
            emit actionReady(card);
        return;
    }
    const QJsonObject body{{QStringLiteral("decision"), QStringLiteral("approve")},
                           {QStringLiteral("approvalDigest"), digest}};
    QPointer<SupervisorActions> self(this);
    // The status of the decision is ignored here, because decisionAnswered reads the action again
    // and the card then shows the state the server reports.
    m_parts.context->send(actionPath(id) + QStringLiteral("/decision"), body, true,
                          [self, id](int, const QJsonObject &) {
                              if (self)
                                  self->decisionAnswered(id);
                          });
}

void SupervisorActions::decisionAnswered(const QString &id) {
    m_parts.access->setBusy(false);
    emit changed();
    if (m_parts.access->isAuthorized() && !m_parts.conversation->isUnavailable() && validUuid(id))
        load(id);
    // Runs even when the card cannot be loaded again.
    m_parts.conversation->refresh(false);
}

// --- Plans and links --------------------------------------------------------------------------------------

void SupervisorActions::openPlan(const QString &messageId, const QString &target) {
    const SupervisorAccess &access = *m_parts.access;
    if (!access.isAuthorized() || m_parts.conversation->isUnavailable() || access.isBusy() ||
        m_parts.conversation->pending())
        return;
    const auto [latestId, plan] = m_parts.conversation->latestPlan();
    // A request from an older message is refused even though a plan exists, so a superseded plan
    // is not opened.
    if (plan.isEmpty() || messageId != latestId) {
        m_parts.access->setError(QStringLiteral("A newer plan replaces this one. Review the latest plan."),
                                 SupervisorAccess::GeneralError);
        return;
    }
    const SupervisorContext &context = *m_parts.context;
    const QJsonObject pageData = builderPageData(plan, context.apiBase(), context.identity(), target, m_portalHosts);
    if (pageData.isEmpty()) {
        m_parts.access->setError(QStringLiteral("Finish reviewing the remaining settings in this account first."),
                                 SupervisorAccess::GeneralError);
        return;
    }
    const QPointer<SupervisorActions> self(this);
    const quint64 epoch = context.epoch();
    const QString conversationId = m_parts.conversation->id();
    // The callback tells the builder whether the plan still holds. A changed context epoch,
    // another open conversation, lost authorization or a newer plan each turn it false. Epoch and
    // conversation id are copied beforehand, because the comparison needs their values from this
    // moment.
    m_parts.builder->open(pageData, [self, epoch, conversationId, messageId] {
        return self && self->m_parts.context->epoch() == epoch && self->m_parts.conversation->id() == conversationId &&
               self->m_parts.access->isAuthorized() && self->m_parts.conversation->latestRowWithPlan() == messageId;
    });
}

// A page of the web application on the API host is tried first, which also admits relative links.
// Anything else must pass safeLinkUrl and then the API test once more; without that second test, a
// link that portalLink refused for its API segment could still be accepted here.
QUrl SupervisorActions::acceptedLink(const QString &url, const QUrl &apiBase) {
    QUrl accepted = portalLink(url, apiBase);
    if (accepted.isEmpty()) {
        accepted = safeLinkUrl(url);
        if (!accepted.isEmpty() && namesApi(accepted))
            accepted.clear();
    }
    return accepted;
}

void SupervisorActions::openLink(const QString &url) {
    const QUrl accepted = acceptedLink(url, m_parts.context->apiBase());
    // An empty URL means refusal, so nothing is handed to the desktop without passing
    // acceptedLink.
    if (accepted.isEmpty()) {
        m_parts.access->setError(QStringLiteral("This link is not a valid HTTPS website address."),
                                 SupervisorAccess::GeneralError);
        return;
    }
    QDesktopServices::openUrl(accepted);
}
