/*
 * Turns a user's complaint about one assistant reply into a request body and tells the user
 * whether the server confirmed it. The reply's text is looked up in the given rows and shortened
 * before it is sent. The body goes out through the function given at construction, whose answer
 * ends in the outcome signal.
 */
#include "service/supervisor/replies/SupervisorReports.hpp"

#include <QJsonObject>
#include <QPointer>
#include <QUuid>

#include "service/supervisor/conversation/SupervisorMessage.hpp"

namespace {
constexpr qsizetype kMaxReportedCharacters = 8000;
constexpr qsizetype kMaxReportedBytes = 16000;
constexpr qsizetype kReportedCutStep = 500;

const QStringList &reportReasons() {
    static const QStringList reasons{QStringLiteral("unsafe"), QStringLiteral("inappropriate"),
                                     QStringLiteral("incorrect"), QStringLiteral("privacy"), QStringLiteral("other")};
    return reasons;
}
} // namespace

SupervisorReports::SupervisorReports(Send send, QObject *parent)
    : QObject(parent)
    , m_send(std::move(send)) {}

QString SupervisorReports::reportedText(const QString &text) {
    QString cut = text.left(kMaxReportedCharacters);
    // The character cut alone does not bound the bytes: 8000 characters of three bytes each are
    // 24000 bytes, so six steps of 500 leave 5000 characters and 15000 bytes.
    while (cut.toUtf8().size() > kMaxReportedBytes)
        cut.chop(qMin(kReportedCutStep, cut.size()));
    // Either cut can fall between the halves of a surrogate pair, and a lone high half is not
    // valid text.
    if (!cut.isEmpty() && cut.back().isHighSurrogate())
        cut.chop(1);
    return cut;
}

void SupervisorReports::report(const QString &conversationId, const QVariantList &rows, const QString &messageId,
                               const QString &reason, const QString &details) {
    if (!reportReasons().contains(reason))
        return;
    const auto row = std::find_if(rows.begin(), rows.end(), [&messageId](const QVariant &value) {
        const QVariantMap map = value.toMap();
        return map.value(QStringLiteral("id")).toString() == messageId &&
               map.value(QStringLiteral("role")).toString() == QLatin1String("assistant");
    });
    if (row == rows.end())
        return;
    const QString trimmed = details.trimmed();
    if (trimmed.toUtf8().size() > kMaxDetailsBytes) {
        emit outcome(QStringLiteral("Please shorten the report details to 2,000 bytes."));
        return;
    }
    const QString key = messageId + QLatin1Char('\n') + reason + QLatin1Char('\n') + details;
    // The id stays after a failed send, so trying again sends the same reportId until reset()
    // clears the table.
    if (!m_ids.contains(key))
        m_ids.insert(key, QUuid::createUuid().toString(QUuid::WithoutBraces));
    const QString reportId = m_ids.value(key);
    const QJsonObject body{
        {QStringLiteral("conversationId"), conversationId},
        {QStringLiteral("messageId"), messageId},
        {QStringLiteral("reason"), reason},
        {QStringLiteral("details"), trimmed},
        {QStringLiteral("text"), reportedText(row->toMap().value(QStringLiteral("text")).toString())},
        {QStringLiteral("reportId"), reportId}};
    // The answer can arrive after this object is gone, so the callback holds a guarded pointer and
    // a copy of the id.
    const QPointer<SupervisorReports> self(this);
    m_send(body, [self, reportId](int status, const QJsonObject &reply) {
        if (!self)
            return;
        // A success status is not enough: the reply must accept with a JSON true and echo this
        // very id.
        const bool confirmed = isSupervisorSuccess(status) &&
                               reply.value(QLatin1String("accepted")) == QJsonValue(true) &&
                               reply.value(QLatin1String("reportId")) == QJsonValue(reportId);
        emit self->outcome(confirmed ? QStringLiteral("Report received.")
                                     : QStringLiteral("The report was not confirmed. Try again."));
    });
}
