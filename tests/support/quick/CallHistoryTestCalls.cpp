#include "CallHistoryTestCalls.hpp"

#include <QDateTime>
#include <QQmlEngine>

#include "app/App.hpp"
#include "core/history/CallHistoryList.hpp"
#include "core/history/CallHistoryProxy.hpp"
#include "model/core/CoreModel.hpp"
#include "support/model/LibraryThreadCalls.hpp"
#include "support/CallHistoryCalls.hpp"

#include <vorlane/Account.hpp>
#include <vorlane/CallLog.hpp>
#include <vorlane/Core.hpp>

CallHistoryTestCalls *CallHistoryTestCalls::create(QQmlEngine *, QJSEngine *) {
    static CallHistoryTestCalls *instance = new CallHistoryTestCalls();
    QQmlEngine::setObjectOwnership(instance, QQmlEngine::CppOwnership);
    return instance;
}

CallHistoryTestCalls::~CallHistoryTestCalls() = default;

bool CallHistoryTestCalls::start() {
    std::shared_ptr<vorlane::Core> core;
    LibraryThreadCalls::run([&] { core = CoreModel::getInstance()->getCore(); });
    if (!core)
        return false;
    m_calls = std::make_unique<CallHistoryCalls>(core, LibraryThreadCalls::run, "history-qml.test");
    return m_calls->start();
}

bool CallHistoryTestCalls::answeredOutgoing(int seconds) {
    return m_calls && m_calls->answeredOutgoing(seconds);
}

bool CallHistoryTestCalls::missedIncoming() {
    return m_calls && m_calls->missedIncoming();
}

bool CallHistoryTestCalls::declinedIncoming() {
    return m_calls && m_calls->declinedIncoming();
}

bool CallHistoryTestCalls::localConference(const QString &subject) {
    return m_calls && m_calls->localConference(subject.toStdString(), false);
}

QVariantList CallHistoryTestCalls::logs() const {
    QVariantList out;
    LibraryThreadCalls::run([&] {
        auto core = CoreModel::getInstance()->getCore();
        auto account = core ? core->getDefaultAccount() : nullptr;
        if (!account)
            return;
        for (const auto &log : account->getCallLogs())
            out.append(QVariantMap{{QStringLiteral("start"), QDateTime::fromSecsSinceEpoch(log->getStartDate())},
                                   {QStringLiteral("duration"), log->getDuration()},
                                   {QStringLiteral("status"), int(log->getStatus())},
                                   {QStringLiteral("outgoing"), log->getDir() == vorlane::CallDir::Outgoing}});
    });
    return out;
}

bool CallHistoryTestCalls::usesApplicationList(QObject *proxy) const {
    auto *history = qobject_cast<CallHistoryProxy *>(proxy);
    App *app = App::getInstance();
    return history && app && app->getCallHistoryList() && history->getList() == app->getCallHistoryList();
}

void CallHistoryTestCalls::restartCore() {
    if (App *app = App::getInstance())
        app->restartCore();
}
