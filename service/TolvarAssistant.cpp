/*
 * Ties the parts of the assistant together behind one object. The constructor builds them and
 * joins their signals; afterwards the public methods mostly pass a call to one part, while news
 * from the parts comes back as the single changed() signal. Settings changes follow one pattern:
 * the setter runs first, and the part concerned is told only if it returns true.
 */
#include "service/TolvarAssistant.hpp"

#include "service/TolvarAssistantPlatform.hpp"
#include "service/TolvarServiceConfig.hpp"
#include "service/assistant/AssistantUpkeep.hpp"

TolvarAssistant::TolvarAssistant(QObject *parent)
    : TolvarAssistant(TolvarServiceConfig(), parent) {}

// Members are initialised in the order the class declares them, not in the order of this list.
// Later parts are given the earlier ones, so the settings, the pass and the tools have to be
// declared ahead of them.
TolvarAssistant::TolvarAssistant(const TolvarServiceConfig &config, QObject *parent)
    : QObject(parent)
    , m_pass(new AssistantPass(config.domain, m_settings, this))
    , m_tools(new AssistantTools(
          config.toolServerHost,
          {config.timing.assistantVersionProbe, config.timing.assistantSignInProbe, config.timing.assistantListProbe},
          this))
    , m_selection(m_settings, *m_tools, *m_pass)
    , m_commands(config.toolServerUrl(), m_settings, m_selection)
    , m_runs(new AssistantRuns({m_settings, *m_pass, m_selection, *m_tools, m_commands, listenerHeartbeat},
                               config.timing.assistantHeartbeat, this))
    , m_setup(new AssistantSetup(
          {m_settings, *m_tools, *m_pass, *m_runs, m_selection, m_commands},
          {config.claudeInstallScript, config.claudeSetupPage, config.codexInstallScript, config.codexSetupPage},
          config.timing.assistantQuickRecheck, this))
    , m_upkeep(new AssistantUpkeep({m_settings, *m_tools, *m_runs, *m_pass},
                                   {config.timing.assistantRecheck, config.timing.assistantStartupCheck}, this)) {
    connect(m_pass, &AssistantPass::dropping, m_runs, &AssistantRuns::stopAll);
    connect(m_pass, &AssistantPass::noticed, m_setup, &AssistantSetup::setNotice);
    // A changed pass leads to a new selection, while an online change is only announced.
    connect(m_pass, &AssistantPass::changed, this, &TolvarAssistant::reselect);
    connect(m_pass, &AssistantPass::onlineChanged, this, &TolvarAssistant::changed);
    // A check's end: the tool in use first, then the pass it may now ask for, then the quick re-checks.
    connect(m_tools, &AssistantTools::checkStarted, this, &TolvarAssistant::changed);
    // With direct connections Qt calls these slots in the order they were connected, so moving a
    // line changes the sequence.
    connect(m_tools, &AssistantTools::checked, this, [this] { m_selection.select(runCount()); });
    connect(m_tools, &AssistantTools::checked, m_pass, &AssistantPass::toolsChecked);
    connect(m_tools, &AssistantTools::checked, m_setup,
            [this](bool, bool waitingForSignIn) { m_setup->followCheck(waitingForSignIn); });
    // Connected after the other followers of the signal, so listeners read the state those have
    // settled.
    connect(m_tools, &AssistantTools::checked, this, &TolvarAssistant::changed);
    connect(m_runs, &AssistantRuns::runsChanged, this, &TolvarAssistant::changed);
    connect(m_setup, &AssistantSetup::noticeChanged, this, &TolvarAssistant::changed);
    connect(m_upkeep, &AssistantUpkeep::switched, this, &TolvarAssistant::changed);
}

TolvarAssistant::~TolvarAssistant() {
    m_runs->stopAll();
    // Left to the QObject parent, it would be deleted only after value members such as m_settings,
    // which it was given, are gone.
    delete m_upkeep;
}

// The selection is redone before changed() goes out, so that a listener reading status() gets the
// new result.
void TolvarAssistant::reselect() {
    m_selection.select(runCount());
    emit changed();
}

void TolvarAssistant::setPassFunctions(PassRequestFunction request, PassEndFunction end) {
    m_pass->setFunctions(std::move(request), std::move(end));
}

void TolvarAssistant::setOnline(bool online) {
    // No changed() is emitted here: it follows from the pass's onlineChanged.
    m_pass->setOnline(online);
}

QJsonObject TolvarAssistant::wantedStatus() {
    return m_runs->wantedStatus();
}

void TolvarAssistant::stopAll() {
    m_runs->stopAll();
}

void TolvarAssistant::forgetPass(bool endOnServer) {
    // The starts are forgotten before the pass is, whose dropping signal is wired to stop the
    // runs.
    m_runs->forgetStarts();
    m_pass->forget(endOnServer);
}

void TolvarAssistant::setEnabled(bool on) {
    if (m_settings.setEnabled(on))
        m_upkeep->followEnabled();
}

void TolvarAssistant::setChoice(const QString &value) {
    if (m_settings.setChoice(value))
        m_runs->followChoice(value);
}

void TolvarAssistant::setKeepAwake(bool on) {
    if (m_settings.setKeepAwake(on))
        m_upkeep->followKeepAwake();
}

void TolvarAssistant::setModel(const QString &value) {
    if (m_settings.setModel(value))
        m_runs->followModel();
}

QString TolvarAssistant::status() const {
    return m_selection.status(m_runs->answeringKind(), runCount());
}

void TolvarAssistant::check() {
    // Gives no result to the caller; the end of a check arrives through the checked signal and the
    // slots joined to it.
    m_tools->check();
}

bool TolvarAssistant::choosePath(const QString &kind, const QUrl &file) {
    return m_setup->choosePath(kind, file);
}

void TolvarAssistant::clearPath(const QString &kind) {
    m_setup->clearPath(kind);
}

bool TolvarAssistant::openSignIn(const QString &kind) {
    return m_setup->openSignIn(kind);
}

bool TolvarAssistant::openConnect(const QString &kind) {
    return m_setup->openConnect(kind);
}

bool TolvarAssistant::openProgram(const QString &kind) {
    return m_setup->openProgram(kind);
}

void TolvarAssistant::copy(const QString &text) {
    // Called on the class, not on m_setup: copying takes only the text.
    AssistantSetup::copy(text);
}

void TolvarAssistant::stopRun() {
    m_runs->stopRun();
}

QString TolvarAssistant::newest(const QString &folder, const QString &name, int depth) {
    return assistant::newestFile(folder, name, depth);
}
