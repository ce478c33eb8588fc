/*
 * Keeps the runner's choices in QSettings, with two ways of reading them. The switch, tool, model
 * and keep-awake values are loaded once by the constructor and then served from members that the
 * setters keep in step with the store. The run limits, the prestart flag and the program paths are
 * read from the store at each call, so an edit there counts from the next call on.
 */
#include "service/assistant/AssistantSettings.hpp"

#include <algorithm>

#include <QSettings>
#include <QStringList>

#include "service/TolvarAssistantConstants.hpp"

using assistant::kAuto;
using assistant::kClaude;
using assistant::kCodex;
using assistant::kDefaultModel;

namespace {
// Defined ahead of kModels, which copies it during static initialization.
const QString kOpus = QStringLiteral("opus");
const QStringList kChoices{kAuto, kClaude, kCodex};
const QStringList kModels{kOpus, QStringLiteral("sonnet"), kDefaultModel};

const QString kEnabledKey = QStringLiteral("tolvar/assistant/enabled");
const QString kChoiceKey = QStringLiteral("tolvar/assistant/choice");
const QString kKeepAwakeKey = QStringLiteral("tolvar/assistant/keepAwake");
const QString kModelKey = QStringLiteral("tolvar/assistant/model");

QString pathKey(const QString &kind) {
    return QStringLiteral("tolvar/assistant/") + kind + QStringLiteral("Path");
}
} // namespace

AssistantSettings::AssistantSettings() {
    QSettings settings;
    m_enabled = settings.value(kEnabledKey, false).toBool();
    m_choice = settings.value(kChoiceKey, kAuto).toString();
    // An unknown stored value is replaced in memory but not in the store, which keeps the old text
    // until a setter writes.
    if (!kChoices.contains(m_choice))
        m_choice = kAuto;
    m_keepAwake = settings.value(kKeepAwakeKey, true).toBool();
    m_model = settings.value(kModelKey, kOpus).toString();
    if (!kModels.contains(m_model))
        m_model = kOpus;
}

bool AssistantSettings::setEnabled(bool on) {
    if (m_enabled == on)
        return false;
    m_enabled = on;
    QSettings().setValue(kEnabledKey, on);
    return true;
}

bool AssistantSettings::setChoice(const QString &value) {
    if (!kChoices.contains(value) || value == m_choice)
        return false;
    m_choice = value;
    QSettings().setValue(kChoiceKey, value);
    return true;
}

bool AssistantSettings::setKeepAwake(bool on) {
    if (m_keepAwake == on)
        return false;
    m_keepAwake = on;
    QSettings().setValue(kKeepAwakeKey, on);
    return true;
}

bool AssistantSettings::setModel(const QString &value) {
    // Choosing the current model again returns here, so a refused model stays refused until a
    // different one is picked.
    if (!kModels.contains(value) || value == m_model)
        return false;
    m_model = value;
    m_rejectedModel.clear();
    QSettings().setValue(kModelKey, value);
    return true;
}

QString AssistantSettings::modelArgument(const QString &kind) const {
    return kind == kClaude ? readyModel() : QString();
}

QString AssistantSettings::readyModel() const {
    // With "opus" chosen and "opus" refused the result is empty, while model() still reports
    // "opus" as the user's choice.
    if (m_model == kDefaultModel || m_model == m_rejectedModel)
        return {};
    return m_model;
}

int AssistantSettings::maxRuns() {
    // A missing value gives 3, a stored 10 gives 6, and 0 or text that is not a number gives 1, so
    // at least one run is possible.
    return std::clamp(QSettings().value(QStringLiteral("tolvar/assistant/maxRuns"), 3).toInt(), 1, 6);
}

bool AssistantSettings::prestart() {
    return QSettings().value(QStringLiteral("tolvar/assistant/prestart"), true).toBool();
}

qint64 AssistantSettings::runLimitMinutes() {
    return QSettings().value(QStringLiteral("tolvar/assistant/runLimitMinutes"), 0).toLongLong();
}

QString AssistantSettings::pathByHand(const QString &kind) {
    return QSettings().value(pathKey(kind)).toString();
}

void AssistantSettings::setPathByHand(const QString &kind, const QString &path) {
    QSettings().setValue(pathKey(kind), path);
}

void AssistantSettings::clearPathByHand(const QString &kind) {
    QSettings().remove(pathKey(kind));
}
