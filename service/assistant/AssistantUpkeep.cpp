/*
 * Turns two settings into a running timer, tool checks and a hold against sleep. The constructor
 * applies the current state, the two follow methods apply it again after a change and then emit
 * switched(), and the destructor drops the hold. The settings are read anew on each call, so they
 * must be changed before a follow method is called.
 */
#include "service/assistant/AssistantUpkeep.hpp"

#include "service/assistant/AssistantPass.hpp"
#include "service/assistant/AssistantRuns.hpp"
#include "service/assistant/AssistantSettings.hpp"
#include "service/assistant/AssistantTools.hpp"
#include <desktop/SleepInhibitor.hpp>

AssistantUpkeep::AssistantUpkeep(Parts parts, Timing timing, QObject *parent)
    : QObject(parent)
    , m_parts(parts)
    , m_recheckTimer(this)
    , m_sleepInhibitor(new desktop::SleepInhibitor(QStringLiteral("Answering your assistant chat"), this)) {
    m_recheckTimer.setObjectName(QStringLiteral("recheckTimer"));
    m_recheckTimer.setInterval(timing.recheckMs);
    connect(&m_recheckTimer, &QTimer::timeout, this, [this] {
        // A tick during a run is skipped, not postponed; the next chance comes a full interval
        // later.
        if (m_parts.settings.enabled() && m_parts.runs.runCount() == 0)
            m_parts.tools.check();
    });
    applyKeepAwake(true);
    if (m_parts.settings.enabled()) {
        m_recheckTimer.start();
        // Even a delay of 0 puts the first check off until the event loop runs, after
        // construction.
        QTimer::singleShot(timing.startupCheckMs, &m_parts.tools, &AssistantTools::check);
    }
}

AssistantUpkeep::~AssistantUpkeep() {
    applyKeepAwake(false);
}

void AssistantUpkeep::followEnabled() {
    if (m_parts.settings.enabled()) {
        m_recheckTimer.start();
        m_parts.tools.check();
    } else {
        m_recheckTimer.stop();
        m_parts.runs.stopAll();
        m_parts.runs.forgetStarts();
        m_parts.pass.forget(true);
    }
    applyKeepAwake(true);
    emit switched();
}

void AssistantUpkeep::followKeepAwake() {
    applyKeepAwake(true);
    emit switched();
}

void AssistantUpkeep::applyKeepAwake(bool allowed) {
    m_sleepInhibitor->setHeld(allowed && m_parts.settings.enabled() && m_parts.settings.keepAwake());
}
