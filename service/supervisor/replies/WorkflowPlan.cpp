/*
 * Checks the workflow and agent plans of assistant replies and prepares the page data with which
 * the builder window opens one. normalisePlan is the gate: it rejects a design that breaks a rule
 * and otherwise rebuilds it from the known top-level members. builderPageData runs that gate
 * itself, then matches the plan to the given identity, API host and target, and embeds the result
 * in the page script. The script has the CRM review the plan again before it stores a draft, so
 * both sides must agree. The navigation checks share one https and host rule with the API base
 * check.
 */
#include "service/supervisor/replies/WorkflowPlan.hpp"

#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>

#include <cmath>

namespace {
// Also the limit for a question's text and for an answer, not just for list items.
constexpr int kListText = 4000;
constexpr int kMaxListItems = 80;
constexpr int kMaxSteps = 100;
constexpr int kMaxNodes = 100;
constexpr int kMaxOptions = 12;
constexpr int kMaxAnswers = 50;
constexpr qsizetype kMaxDesignBytes = 131072;
// A double holds whole numbers up to this bound exactly, so comparing ids as doubles and
// converting them to qint64 loses nothing.
constexpr double kMaxPlanId = 2147483647.0;

// The page script: reviews the plan with the CRM on the page's own origin, leaves it for the builder page in
// session storage and moves the page there. "DATA" is replaced by the page data.
constexpr auto kPageScript = R"JS((async () => {
  const data = DATA;
  if (window.location.origin !== data.origin || window.location.pathname === data.url ||
      window.__zarnithWorkflowOpening)
    return;
  window.__zarnithWorkflowOpening = true;
  const tell = (type, message) =>
    window.webkit.messageHandlers.zarnithBuilder.postMessage({ type: type, message: message });
  const fail = (text) => { throw new Error(text); };
  const buyerOf = (design) =>
    design && design.plan && design.plan.buyerId !== undefined ? design.plan.buyerId : null;
  try {
    const response = await fetch("/app/api/v2/mobile/workflows/designer/review", {
      method: "POST", credentials: "same-origin", cache: "no-store", redirect: "error",
      headers: { "Content-Type": "application/json", "Accept": "application/json" },
      body: JSON.stringify(data.design.plan)
    });
    if (!response.ok)
      fail("Sign in to the matching CRM account, then tap Continue.");
    const reply = await response.json();
    const reviewed = reply && reply.success === true ? reply.data : null;
    if (!reviewed || reviewed.version !== 1 || reviewed.ownerId !== data.design.ownerId ||
        reviewed.actorId !== data.design.actorId || buyerOf(reviewed) !== buyerOf(data.design))
      fail("This CRM session belongs to a different account. Sign in to the account used in this chat.");
    const plan = reviewed.plan || {};
    if (data.target === "workflow") {
      if (reviewed.canBuild !== true || !plan.definition || plan.question ||
          (reviewed.blockers || []).length > 0 || (reviewed.missingTopics || []).length > 0)
        fail("This plan needs another review. Return to chat and check its settings.");
      const pending = Object.assign({}, plan.definition, {
        status: "draft", _supervisor_owner: reviewed.ownerId, _supervisor_actor: reviewed.actorId,
        _supervisor_setup: reviewed.setupTasks || []
      });
      window.sessionStorage.setItem("wfai_pending", JSON.stringify(pending));
    } else {
      if (reviewed.canPrepareAgent !== true || !plan.inbound || plan.inbound.mode !== "new" ||
          (plan.buyerId !== undefined && plan.buyerId !== null))
        fail("Return to chat and finish the agent setup.");
      window.sessionStorage.setItem("tolvar_inbound_pending", JSON.stringify({
        ownerId: reviewed.ownerId, inbound: plan.inbound, answers: plan.answers
      }));
    }
    tell("opening", "");
    window.location.assign(data.url);
  } catch (error) {
    tell("error", (error && error.message) || "Could not open this draft.");
    window.__zarnithWorkflowOpening = false;
  }
})();)JS";

// A missing member reads as undefined, while one sent as null reads as null; the optional parts of
// a plan accept both.
bool isAbsentOrNull(const QJsonValue &value) {
    return value.isUndefined() || value.isNull();
}

// Undefined and null are not arrays, so a list checked with this alone must be present, even if it
// is empty.
bool isArrayOfAtMost(const QJsonValue &value, qsizetype limit) {
    return value.isArray() && value.toArray().size() <= limit;
}

// `name` clean text of at most 300 and `nodes` an array of at most 100.
bool isDefinition(const QJsonValue &value) {
    if (isAbsentOrNull(value))
        return true;
    const QJsonObject definition = value.toObject();
    return value.isObject() && isCleanText(definition.value(QLatin1String("name")), 300) &&
           isArrayOfAtMost(definition.value(QLatin1String("nodes")), kMaxNodes);
}

// Null is fine for the question itself but not for its options, which are either left out or a
// list of at most 12 texts.
bool isQuestion(const QJsonValue &value) {
    if (isAbsentOrNull(value))
        return true;
    const QJsonObject question = value.toObject();
    const QJsonValue options = question.value(QLatin1String("options"));
    return value.isObject() && isCleanText(question.value(QLatin1String("text")), kListText) &&
           (options.isUndefined() || isTextList(options, kMaxOptions));
}

// The mode only has to be clean text here; builderPath later demands the value "new" for an agent.
bool isInbound(const QJsonValue &value) {
    if (isAbsentOrNull(value))
        return true;
    const QJsonObject inbound = value.toObject();
    const QJsonValue name = inbound.value(QLatin1String("name"));
    return value.isObject() && isCleanText(inbound.value(QLatin1String("mode")), 50) &&
           (isAbsentOrNull(name) || isCleanText(name, 300));
}

// An answer's name may have 100 units and its value 4000. A value that is not a string, such as a
// number or null, rejects the plan.
bool isAnswers(const QJsonValue &value) {
    if (isAbsentOrNull(value))
        return true;
    if (!value.isObject() || value.toObject().size() > kMaxAnswers)
        return false;
    const QJsonObject answers = value.toObject();
    for (auto it = answers.begin(); it != answers.end(); ++it)
        if (!isCleanText(it.key(), 100) || !isCleanText(it.value(), kListText))
            return false;
    return true;
}

// A buyerId must equal the ownerId: with ownerId 7, a buyerId of 7 or none passes, while 8 or null
// rejects the plan.
bool isPlan(const QJsonObject &plan, const QJsonValue &ownerId) {
    const QJsonValue buyerId = plan.value(QLatin1String("buyerId"));
    return isCleanText(plan.value(QLatin1String("kind")), 100) &&
           (buyerId.isUndefined() || (isPlanId(buyerId) && buyerId.toDouble() == ownerId.toDouble())) &&
           isDefinition(plan.value(QLatin1String("definition"))) && isQuestion(plan.value(QLatin1String("question"))) &&
           isInbound(plan.value(QLatin1String("inbound"))) && isAnswers(plan.value(QLatin1String("answers")));
}

bool isOptionalText(const QJsonValue &value, int limit) {
    return isAbsentOrNull(value) || isCleanText(value, limit);
}

// The step as the plan keeps it, or an empty object when a rule fails.
QJsonObject normaliseStep(const QJsonObject &step) {
    const QJsonValue actionLabel = step.value(QLatin1String("actionLabel"));
    const QJsonValue detail = step.value(QLatin1String("detail"));
    const QJsonValue settings = step.value(QLatin1String("settings"));
    // Settings are required, even as an empty array, while actionLabel and detail may be missing
    // or null.
    if (!isCleanText(step.value(QLatin1String("id")), 200) || !isCleanText(step.value(QLatin1String("label")), 500) ||
        !isOptionalText(actionLabel, 500) || !isOptionalText(detail, 8000) || !isArrayOfAtMost(settings, 80))
        return {};
    // One bad setting rejects the step, and normalisePlan then rejects the plan, so a step is not
    // shown with a setting silently left out.
    QJsonArray keptSettings;
    for (const QJsonValue &settingValue : settings.toArray()) {
        const QJsonObject setting = settingValue.toObject();
        const QJsonValue label = setting.value(QLatin1String("label"));
        const QJsonValue value = setting.value(QLatin1String("value"));
        if (!settingValue.isObject() || !isCleanText(label, 500) || !isCleanText(value, 8000))
            return {};
        keptSettings.append(QJsonObject{{QStringLiteral("label"), label}, {QStringLiteral("value"), value}});
    }
    // A missing or null detail becomes an empty string, and a needsSetup that is not a boolean
    // becomes false, so readers find both members with one type.
    QJsonObject kept{{QStringLiteral("id"), step.value(QLatin1String("id"))},
                     {QStringLiteral("label"), step.value(QLatin1String("label"))},
                     {QStringLiteral("detail"), detail.toString()},
                     {QStringLiteral("settings"), keptSettings},
                     {QStringLiteral("needsSetup"), step.value(QLatin1String("needsSetup")).toBool(false)}};
    // A null label is kept as null; only a missing one stays missing.
    if (!actionLabel.isUndefined())
        kept.insert(QStringLiteral("actionLabel"), actionLabel);
    return kept;
}

// Goes through qint64 because QString::number on a double keeps six significant digits by default:
// 2147483647 would become 2.14748e+09.
QString decimal(const QJsonValue &id) {
    return QString::number(qint64(id.toDouble()));
}

// The builder path of a target, empty when the plan does not fit it.
QString builderPath(const QJsonObject &design, const QString &target) {
    const QJsonObject plan = design.value(QLatin1String("plan")).toObject();
    const QJsonValue buyerId = plan.value(QLatin1String("buyerId"));
    if (target == QLatin1String("workflow")) {
        // An open question, a blocker or a missing topic is enough to refuse the workflow, as is a
        // canBuild other than true. The page script tests the same conditions on the reviewed
        // plan.
        if (design.value(QLatin1String("canBuild")) != QJsonValue(true) ||
            !plan.value(QLatin1String("definition")).isObject() ||
            !design.value(QLatin1String("blockers")).toArray().isEmpty() ||
            !design.value(QLatin1String("missingTopics")).toArray().isEmpty() ||
            plan.value(QLatin1String("question")).isObject())
            return {};
        // A buyerId of 42 gives /app/buyer-workspaces/42/workflow/new.
        return buyerId.isUndefined() ? QStringLiteral("/app/workflow/new")
                                     : QStringLiteral("/app/buyer-workspaces/%1/workflow/new").arg(decimal(buyerId));
    }
    if (target == QLatin1String("agent")) {
        // An agent plan must not name a buyer. A null or missing inbound reads as an empty object,
        // whose mode is not "new", so it gives no path.
        if (!buyerId.isUndefined() || design.value(QLatin1String("canPrepareAgent")) != QJsonValue(true) ||
            plan.value(QLatin1String("inbound")).toObject().value(QLatin1String("mode")) != QJsonValue("new"))
            return {};
        return QStringLiteral("/app/voiceai/wizard");
    }
    return {};
}

// Port -1 is how QUrl reports an address without a port. An empty host is refused because the
// address may have an empty host too, and the two would compare equal. User info is refused
// because text before an @ can look like the host.
bool isHttpsOn(const QUrl &url, const QString &host) {
    return url.isValid() && url.scheme() == QLatin1String("https") && (url.port() == -1 || url.port() == 443) &&
           url.userInfo().isEmpty() && !host.isEmpty() && url.host().compare(host, Qt::CaseInsensitive) == 0;
}
} // namespace

// The length counts UTF-16 units, so an emoji outside the basic plane counts as two. An empty
// string passes: a required text must be present but may be empty.
bool isCleanText(const QJsonValue &value, int limit) {
    if (!value.isString())
        return false;
    const QString text = value.toString();
    if (text.size() > limit)
        return false;
    for (const QChar c : text) {
        const ushort code = c.unicode();
        if (code < 0x20 && code != u'\t' && code != u'\n' && code != u'\r')
            return false;
    }
    return true;
}

bool isTextList(const QJsonValue &value, int limit) {
    if (!isArrayOfAtMost(value, limit))
        return false;
    const QJsonArray list = value.toArray();
    // An empty list passes, since all_of holds when there are no items.
    return std::all_of(list.begin(), list.end(), [](const QJsonValue &item) { return isCleanText(item, kListText); });
}

// A number sent as a string fails, as do 0, 1.5 and 2147483648.
bool isPlanId(const QJsonValue &value) {
    if (!value.isDouble())
        return false;
    const double number = value.toDouble();
    return number > 0 && number <= kMaxPlanId && std::trunc(number) == number;
}

// Accepts or rejects the design as a whole. Unknown top-level and step members are dropped, but
// the inner plan object is copied as it came once its known parts have passed, so its other
// members stay.
QJsonObject normalisePlan(const QJsonObject &design) {
    const QJsonValue ownerId = design.value(QLatin1String("ownerId"));
    const QJsonValue actorId = design.value(QLatin1String("actorId"));
    const QJsonValue canBuild = design.value(QLatin1String("canBuild"));
    const QJsonValue plan = design.value(QLatin1String("plan"));
    const QJsonValue setupTasks = design.value(QLatin1String("setupTasks"));
    const QJsonValue steps = design.value(QLatin1String("steps"));
    // The size is that of the whole incoming design as compact JSON, so members that are dropped
    // later count too. setupTasks may be missing but not null.
    if (design.value(QLatin1String("version")) != QJsonValue(1) || !isPlanId(ownerId) ||
        !(actorId.isUndefined() || isPlanId(actorId)) || !canBuild.isBool() || !plan.isObject() ||
        QJsonDocument(design).toJson(QJsonDocument::Compact).size() > kMaxDesignBytes ||
        !isTextList(design.value(QLatin1String("blockers")), kMaxListItems) ||
        !isTextList(design.value(QLatin1String("missingTopics")), kMaxListItems) ||
        !(setupTasks.isUndefined() || isTextList(setupTasks, kMaxListItems)) || !isArrayOfAtMost(steps, kMaxSteps) ||
        !isPlan(plan.toObject(), ownerId))
        return {};

    QJsonArray keptSteps;
    for (const QJsonValue &step : steps.toArray()) {
        // An entry that is not an object reads as an empty one and fails on its id.
        const QJsonObject kept = normaliseStep(step.toObject());
        // An accepted step carries at least its id, so an empty object can only mean rejection.
        if (kept.isEmpty())
            return {};
        keptSteps.append(kept);
    }
    // Missing setupTasks become an empty array, and a canPrepareAgent that is not a boolean
    // becomes false.
    QJsonObject normalised{
        {QStringLiteral("version"), 1},
        {QStringLiteral("ownerId"), ownerId},
        {QStringLiteral("canBuild"), canBuild},
        {QStringLiteral("canPrepareAgent"), design.value(QLatin1String("canPrepareAgent")).toBool(false)},
        {QStringLiteral("plan"), plan},
        {QStringLiteral("steps"), keptSteps},
        {QStringLiteral("blockers"), design.value(QLatin1String("blockers"))},
        {QStringLiteral("missingTopics"), design.value(QLatin1String("missingTopics"))},
        {QStringLiteral("setupTasks"), setupTasks.isArray() ? setupTasks : QJsonArray()}};
    // Left out rather than set to null, since a null actorId would fail when the result is checked
    // again.
    if (!actorId.isUndefined())
        normalised.insert(QStringLiteral("actorId"), actorId);
    return normalised;
}

QJsonObject builderPageData(const QJsonObject &design, const QUrl &apiBase, const QString &identity,
                            const QString &target, const QStringList &apiHosts) {
    const QJsonObject plan = normalisePlan(design);
    if (plan.isEmpty())
        return {};
    const QJsonValue actorId = plan.value(QLatin1String("actorId"));
    // The identity is the actor's id in decimal, or "0" for a plan without an actor. Without a
    // buyer the owner must be that same identity: owner 9 with actor 7 passes for "7" only when
    // buyerId is 9. As owner ids are above 0, a plan without an actor passes only if it names a
    // buyer.
    if ((actorId.isUndefined() ? QStringLiteral("0") : decimal(actorId)) != identity)
        return {};
    const QJsonValue buyerId = plan.value(QLatin1String("plan")).toObject().value(QLatin1String("buyerId"));
    if (buyerId.isUndefined() && decimal(plan.value(QLatin1String("ownerId"))) != identity)
        return {};
    if (target != QLatin1String("workflow") && target != QLatin1String("agent"))
        return {};
    const bool knownHost = std::any_of(apiHosts.begin(), apiHosts.end(),
                                       [&apiBase](const QString &host) { return isHttpsOn(apiBase, host); });
    if (!knownHost)
        return {};
    const QString path = builderPath(plan, target);
    if (path.isEmpty())
        return {};

    // The port is left out because a browser's location.origin omits 443 for https, and the script
    // compares the two exactly.
    const QString origin = QStringLiteral("https://") + apiBase.host();
    // Here the url is only the path, which the script compares with location.pathname so that it
    // does nothing once the builder page is reached. The url returned below is the full address.
    const QJsonObject embedded{{QStringLiteral("origin"), origin},
                               {QStringLiteral("url"), path},
                               {QStringLiteral("design"), plan},
                               {QStringLiteral("target"), target}};
    // Escaped so that no text of the plan can end the script or break its line.
    const QString json = QString::fromUtf8(QJsonDocument(embedded).toJson(QJsonDocument::Compact))
                             .replace(QLatin1Char('<'), QStringLiteral("\\u003c"))
                             .replace(QChar(0x2028), QStringLiteral("\\u2028"))
                             .replace(QChar(0x2029), QStringLiteral("\\u2029"));
    // The replacement does not search the text it has just put in, so the word DATA inside a plan
    // is not expanded again.
    return {{QStringLiteral("origin"), origin},
            {QStringLiteral("url"), origin + path},
            {QStringLiteral("script"), QString::fromLatin1(kPageScript).replace(QStringLiteral("DATA"), json)},
            {QStringLiteral("title"),
             target == QLatin1String("agent") ? QStringLiteral("Agent setup") : QStringLiteral("Workflow draft")}};
}

// Only the host of the origin is used; its scheme and port are not compared.
bool isBuilderOrigin(const QUrl &url, const QUrl &origin) {
    return isHttpsOn(url, origin.host());
}

bool builderNavigationAllowed(const QUrl &url, const QUrl &origin, const QString &accountHost) {
    // An empty account host matches nothing, which leaves only the origin's host.
    if (!isHttpsOn(url, origin.host()) && !isHttpsOn(url, accountHost))
        return false;
    static const QRegularExpression apiSegment(QStringLiteral("/api(?:/|$)"),
                                               QRegularExpression::CaseInsensitiveOption);
    // Decoded before matching, so /app%2Fapi%2Fx is tested as /app/api/x. The pattern needs a
    // whole segment: /api and /API/v2 match, /apiary does not.
    const QString path = QUrl::fromPercentEncoding(url.path(QUrl::FullyEncoded).toUtf8());
    return !apiSegment.match(path).hasMatch();
}
