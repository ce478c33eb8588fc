// The fake assistant's notification status and setting, reports and actions awaiting approval.
#include <QTimer>

#include "support/business/BusinessFakeAssistant.hpp"

namespace {
// Ending that tells a decision request from a plain request for an action; actions() also uses its
// length to cut the id out of the path.
const QString kDecision = QStringLiteral("/decision");
} // namespace

// Takes the revision as given instead of raising it, so the next "settings" request must name
// exactly this number.
void BusinessFakeAssistant::setNotificationSetting(bool enabled, quint64 revision) {
    m_notificationsEnabled = enabled;
    m_notificationRevision = revision;
}

void BusinessFakeAssistant::setAction(const QJsonObject &action) {
    m_actions.insert(action.value(QLatin1String("id")).toString(), action);
}

// With a delay, the timer calls the method again with the default delay of 0, so the request stays
// counted as in flight until then. The timer is bound to this object and does not fire once it is
// destroyed. The floor at 0 keeps a late call from making the count negative.
void BusinessFakeAssistant::answered(const QString &path, int delayMs) {
    if (delayMs <= 0) {
        m_inFlight[path] = qMax(0, m_inFlight.value(path) - 1);
        return;
    }
    QTimer::singleShot(delayMs, this, [this, path] { answered(path); });
}

// Adds the counts per conversation into one total: {"a": 2, "b": 3} gives 5. "revision" and
// "readThrough" both carry the current revision as text, the form in which "settings" compares it.
HttpResponse BusinessFakeAssistant::notificationState() const {
    qint64 unread = 0;
    for (const QJsonValue &count : m_unread)
        unread += count.toInteger();
    return envelope(200, {{QStringLiteral("enabled"), m_notificationsEnabled},
                          {QStringLiteral("revision"), QString::number(m_notificationRevision)},
                          {QStringLiteral("unread"), unread},
                          {QStringLiteral("conversations"), m_unread},
                          {QStringLiteral("readThrough"), QString::number(m_notificationRevision)}});
}

HttpResponse BusinessFakeAssistant::notifications(const QJsonObject &body) {
    const QString action = body.value(QLatin1String("action")).toString();
    if (action == QLatin1String("status"))
        return notificationState();
    if (action == QLatin1String("settings")) {
        if (!body.value(QLatin1String("enabled")).isBool())
            return envelope(400, {}, QStringLiteral("invalid_setting"));
        // Compared as text, so a revision sent as a JSON number reads as an empty string and is
        // refused. At revision 4 a request naming "4" passes and is answered with "5"; the same
        // request sent again gets 409.
        if (body.value(QLatin1String("revision")).toString() != QString::number(m_notificationRevision))
            return envelope(409, {}, QStringLiteral("revision_conflict"));
        m_notificationsEnabled = body.value(QLatin1String("enabled")).toBool();
        ++m_notificationRevision;
        return notificationState();
    }
    if (action == QLatin1String("read")) {
        // Marks of a conversation clear its unread replies.
        const QString id = body.value(QLatin1String("conversationId")).toString();
        // The message ids need only be an array: their values are not looked at, and the
        // conversation is cleared as a whole.
        if (id.isEmpty() || !body.value(QLatin1String("messageIds")).isArray())
            return envelope(400, {}, QStringLiteral("invalid_read"));
        m_unread.remove(id);
        return notificationState();
    }
    if (action == QLatin1String("read_conversations")) {
        // "through" has to be a string, but its value does not limit what is cleared.
        if (!body.value(QLatin1String("through")).isString() || !body.value(QLatin1String("conversationIds")).isArray())
            return envelope(400, {}, QStringLiteral("invalid_read"));
        for (const QJsonValue &id : body.value(QLatin1String("conversationIds")).toArray())
            m_unread.remove(id.toString());
        return notificationState();
    }
    return envelope(400, {}, QStringLiteral("unknown_action"));
}

HttpResponse BusinessFakeAssistant::reports(const QJsonObject &body) {
    static const QStringList reasons{QStringLiteral("unsafe"), QStringLiteral("inappropriate"),
                                     QStringLiteral("incorrect"), QStringLiteral("privacy"), QStringLiteral("other")};
    const QString reportId = body.value(QLatin1String("reportId")).toString();
    // The limit on the details counts UTF-8 bytes, not characters: 1001 two-byte letters make 2002
    // bytes and are refused. Missing details count as empty and pass.
    if (reportId.size() != 36 || !reasons.contains(body.value(QLatin1String("reason")).toString()) ||
        body.value(QLatin1String("messageId")).toString().isEmpty() ||
        body.value(QLatin1String("details")).toString().toUtf8().size() > 2000)
        return envelope(400, {}, QStringLiteral("invalid_report"));
    // A repeat of an accepted report is accepted again under its id.
    m_reports.insert(reportId, body);
    return envelope(200, {{QStringLiteral("accepted"), true}, {QStringLiteral("reportId"), reportId}});
}

HttpResponse BusinessFakeAssistant::actions(const QString &path, const QByteArray &method, const QJsonObject &body) {
    const bool decision = path.endsWith(kDecision);
    // For "actions/ab/decision" the length is 19 - 8 - 9 = 2, which leaves "ab"; for a plain path,
    // -1 takes the rest of the string.
    const QString id = path.mid(qstrlen("actions/"), decision ? path.size() - 8 - kDecision.size() : -1);
    if (!m_actions.contains(id))
        return envelope(404, {}, QStringLiteral("not_found"));
    if (!decision)
        return method == "GET" ? envelope(200, m_actions.value(id))
                               : envelope(405, {}, QStringLiteral("method_not_allowed"));
    if (method != "POST")
        return envelope(405, {}, QStringLiteral("method_not_allowed"));
    QJsonObject action = m_actions.value(id);
    // Each failed condition gives the same 409, also a decision other than "approve". An applied
    // action is no longer pending, so approving it a second time ends here too.
    if (body.value(QLatin1String("decision")) != QJsonValue(QStringLiteral("approve")) ||
        action.value(QLatin1String("state")) != QJsonValue(QStringLiteral("PENDING_APPROVAL")) ||
        action.value(QLatin1String("summaryOnly")) == QJsonValue(true) ||
        body.value(QLatin1String("approvalDigest")) != action.value(QLatin1String("approvalDigest")))
        return envelope(409, {}, QStringLiteral("digest_mismatch"));
    action.insert(QStringLiteral("state"), QStringLiteral("APPLIED"));
    action.remove(QStringLiteral("approvalDigest"));
    // toObject() returns a copy, so the recap has to be put back into the action, and the action
    // back into m_actions, for a later GET to show the change.
    QJsonObject recap = action.value(QLatin1String("recap")).toObject();
    recap.insert(QStringLiteral("statusText"), QStringLiteral("Applied"));
    action.insert(QStringLiteral("recap"), recap);
    m_actions.insert(id, action);
    return envelope(200, {{QStringLiteral("id"), id}, {QStringLiteral("state"), QStringLiteral("APPLIED")}});
}
