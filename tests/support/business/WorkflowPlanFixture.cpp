/*
 * Builds assistant messages that carry a workflow or agent plan in their metadata and puts them
 * into a conversation of the fake. agentDesign() is a variation of design(), message() wraps
 * either of them, and append() does the wrapping for a list and returns the ids under which the
 * messages can be found.
 */
#include "support/business/WorkflowPlanFixture.hpp"

#include <QJsonArray>

#include "support/business/BusinessFakeAssistant.hpp"

namespace WorkflowPlanFixture {

QJsonObject design(qint64 owner, qint64 actor) {
    QJsonObject result{
        {"version", 1},
        {"ownerId", double(owner)},
        {"canBuild", true},
        {"canPrepareAgent", false},
        {"plan", QJsonObject{{"kind", "workflow"},
                             {"definition", QJsonObject{{"name", "Welcome new leads"},
                                                        {"nodes", QJsonArray{QJsonObject{{"type", "trigger"}}}}}}}},
        {"blockers", QJsonArray()},
        {"missingTopics", QJsonArray()},
        {"setupTasks", QJsonArray{"Connect the inbox"}},
        {"steps",
         QJsonArray{QJsonObject{{"id", "s1"},
                                {"label", "When a lead arrives"},
                                {"actionLabel", "Trigger"},
                                {"settings", QJsonArray{QJsonObject{{"label", "Source"}, {"value", "Web form"}}}},
                                {"needsSetup", true}}}}};
    if (actor != 0)
        result.insert("actorId", double(actor));
    return result;
}

QJsonObject agentDesign(qint64 owner, qint64 actor) {
    // Whatever is not replaced below stays as in the workflow plan, such as the steps, the set-up
    // task and "canBuild". The "plan" object is replaced as a whole, which is how the definition
    // disappears.
    QJsonObject result = design(owner, actor);
    result.insert("canPrepareAgent", true);
    result.insert("plan", QJsonObject{{"kind", "agent"},
                                      {"inbound", QJsonObject{{"mode", "new"}, {"name", "Front desk"}}},
                                      {"answers", QJsonObject{{"greeting", "Hello"}}}});
    return result;
}

QJsonObject message(const QString &id, const QJsonObject &design) {
    return {{"id", id},
            {"role", "assistant"},
            {"parts", QJsonArray{QJsonObject{{"type", "text"}, {"text", "Here is a plan."}}}},
            {"metadata", QJsonObject{{"createdAt", "2026-12-13T16:50:00.000Z"}, {"workflowDesign", design}}}};
}

QStringList append(BusinessFakeAssistant &assistant, const QString &conversationId, const QList<QJsonObject> &designs) {
    QStringList ids;
    for (const QJsonObject &design : designs) {
        // Pads the number to 12 digits, so the first id ends in 000000000900 and the second in
        // 000000000901. Counting starts at 900 on each call, so ids are distinct within one call
        // but repeat in the next.
        ids << QStringLiteral("00000000-0000-4000-8000-%1").arg(900 + ids.size(), 12, 10, QLatin1Char('0'));
        assistant.appendMessage(conversationId, message(ids.last(), design));
    }
    return ids;
}

} // namespace WorkflowPlanFixture
