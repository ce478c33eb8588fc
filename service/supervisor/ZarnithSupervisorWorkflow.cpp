// Opening the open conversation's latest workflow or agent plan in the builder window.
#include <QPointer>

#include "service/supervisor/WorkflowPlan.hpp"
#include "service/supervisor/ZarnithSupervisor.hpp"
#include "service/supervisor/ZarnithSupervisorBuilder.hpp"

// Walks the rows from first to last and overwrites the result, so the last row whose plan survives
// `normalisePlan` wins. Without such a row both the id and the plan are empty.
std::pair<QString, QJsonObject> ZarnithSupervisor::latestPlan() const {
    std::pair<QString, QJsonObject> latest;
    for (const QVariant &value : m_messages.rows()) {
        const QVariantMap row = value.toMap();
        const QJsonObject plan =
            normalisePlan(QJsonObject::fromVariantMap(row.value(QStringLiteral("workflow")).toMap()));
        if (!plan.isEmpty())
            latest = {row.value(QStringLiteral("id")).toString(), plan};
    }
    return latest;
}

void ZarnithSupervisor::workflow(const QString &messageId, const QString &target) {
    if (!m_authorized || m_conversationUnavailable || m_busy || pending())
        return;
    const auto [latestId, plan] = latestPlan();
    // With plans in rows A and then B, a request for A is refused here and only B goes on to the
    // builder.
    if (plan.isEmpty() || messageId != latestId) {
        setError(QStringLiteral("A newer plan replaces this one. Review the latest plan."), GeneralError);
        return;
    }
    const QJsonObject pageData = builderPageData(plan, m_context.apiBase(), m_context.identity(), target, portalHosts);
    if (pageData.isEmpty()) {
        setError(QStringLiteral("Finish reviewing the remaining settings in this account first."), GeneralError);
        return;
    }
    const QPointer<ZarnithSupervisor> self(this);
    const quint64 epoch = m_context.epoch();
    const QString conversationId = m_conversationId;
    // The builder gets a check to call later: it turns false once the account context or
    // conversation changes, authorization ends, or a newer row brings a plan.
    m_builder->open(pageData, [self, epoch, conversationId, messageId] {
        return self && self->m_context.epoch() == epoch && self->m_conversationId == conversationId &&
               self->m_authorized && self->latestRowWithPlan() == messageId;
    });
}

QString ZarnithSupervisor::latestRowWithPlan() const {
    // Bound once, because `crbegin` and `crend` have to come from the same list.
    const QVariantList &rows = m_messages.rows();
    for (auto it = rows.crbegin(); it != rows.crend(); ++it) {
        const QVariantMap row = it->toMap();
        // Tests the raw map without normalising it, so the search can stop at the first hit from
        // the end.
        if (!row.value(QStringLiteral("workflow")).toMap().isEmpty())
            return row.value(QStringLiteral("id")).toString();
    }
    return {};
}
