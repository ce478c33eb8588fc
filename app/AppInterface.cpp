// The application object's QML interface, its registrations and its reactions to the core.
#include "app/App.hpp"

#include <QLibraryInfo>
#include <QQmlApplicationEngine>
#include <QQmlEngine>

#include "app/cli/CliModel.hpp"
#include "app/event/FPSCounter.hpp"
#include "framework/Constants.hpp"
#include "framework/DashRectangle.hpp"
#include "framework/EnumsToString.hpp"
#include "framework/RequestDialog.hpp"
#include "framework/SafeConnection.hpp"
#include "framework/Thread.hpp"
#include "framework/Utils.hpp"
#include "framework/VariantList.hpp"
#include "framework/VariantObject.hpp"
#include "framework/VorlaneEnums.hpp"
#include "model/core/CoreModel.hpp"
#include <vorlane/Core.hpp>

#ifndef TOLVAR_GIT_BRANCH
#define TOLVAR_GIT_BRANCH "unknown"
#endif

namespace {
constexpr const char *kSdkVersion = "5.5.17-pre.2+29c17f19ae";
constexpr int kGlobalStateOff = 0;
constexpr int kGlobalStateOn = 2;
constexpr int kGlobalStateConfiguring = 4;
} // namespace

void App::setCoreStarted(bool started) {
    if (m_coreStarted == started)
        return;
    m_coreStarted = started;
    emit coreStartedChanged(started);
}

void App::setCoreGlobalState(int state) {
    if (m_coreGlobalState == state)
        return;
    m_coreGlobalState = state;
    emit coreGlobalStateChanged(state);
}

void App::setCurrentChat(QObject *chat) {
    if (m_currentChat == chat)
        return;
    m_currentChat = chat;
    emit currentChatChanged();
}

QString App::getShortApplicationVersion() {
    return QStringLiteral("1.5.8");
}
QString App::getQtVersion() {
    return QLatin1String(qVersion());
}
QString App::getGitBranchName() {
    return QStringLiteral(TOLVAR_GIT_BRANCH);
}
QString App::getSdkVersion() {
    return QLatin1String(kSdkVersion);
}
QString App::getLocaleAsString() const {
    return m_locale.name();
}

void App::handleAppActivity() {
    // Automatic presence follows window activity once the account list exists.
    checkMainThread(logFormat().arg(QLatin1String(Q_FUNC_INFO)));
}

void App::checkForUpdate(bool requestedByUser) {
    checkMainThread(logFormat().arg(QLatin1String(Q_FUNC_INFO)));
    if (!CoreModel::getInstance() || !m_coreModelConnection)
        return;
    Q_UNUSED(requestedByUser)
}

void App::applyCoreGlobalState(int state, bool initial) {
    if (initial) {
        setCoreGlobalState(state);
        setCoreStarted(state == kGlobalStateOn);
    } else {
        qInfo().noquote() << logFormat().arg(QStringLiteral("Core global state changed : %1").arg(state));
        setCoreStarted(state == kGlobalStateOn);
        setCoreGlobalState(state);
        if (state == kGlobalStateConfiguring && m_engine)
            m_engine->clearComponentCache();
    }
    if (state == kGlobalStateOff && m_coreModelConnection)
        m_coreModelConnection->runOnModelSide([] {
            if (auto core = CoreModel::getInstance()->getCore())
                core->stopHidDevicesDetection();
        });
}

void App::restartCore() {
    checkMainThread(logFormat().arg(QLatin1String(Q_FUNC_INFO)));
    if (!m_coreModelConnection)
        return;
    qInfo().noquote() << logFormat().arg(QStringLiteral("Restarting core"));
    if (!m_isRestarting) {
        m_isRestarting = true;
        emit isRestartingChanged(true);
    }
    auto link = m_coreModelConnection;
    link->runOnModelSide([link] {
        if (auto core = CoreModel::getInstance()->getCore())
            core->stop();
        link->runOnCoreSide([] {
            App *app = App::getInstance();
            // The application-wide lists are emptied here once they exist.
            app->closeCallsWindow();
            app->setCoreStarted(false);
            emit app->restartCoreRequested();
        });
    });
}

void App::connectCoreModel() {
    auto link = m_coreModelConnection;
    link->connectModelSignal(&CoreModel::globalStateChanged, [link](const std::shared_ptr<vorlane::Core> &,
                                                                    vorlane::GlobalState state, const std::string &) {
        link->runOnCoreSide([state] { App::getInstance()->applyCoreGlobalState(int(state), false); });
    });
    link->connectModelSignal(&CoreModel::configuringStatus, [this, link](const std::shared_ptr<vorlane::Core> &,
                                                                         vorlane::ConfiguringState status,
                                                                         const std::string &message) {
        checkLibraryThread(logFormat().arg(QLatin1String(Q_FUNC_INFO)));
        const QString text = Utils::fromCoreString(message);
        link->runOnCoreSide([this, status, text] {
            if (m_isRestarting && status == vorlane::ConfiguringState::Failed) {
                checkMainThread(logFormat().arg(QLatin1String(Q_FUNC_INFO)));
                Utils::showInformationPopup(tr("info_popup_error_title"),
                                            tr("info_popup_configuration_failed_message").arg(text), false);
            }
            if (m_isRestarting) {
                m_isRestarting = false;
                emit isRestartingChanged(false);
            }
        });
    });
    // The state the core already has when the links are made.
    link->runOnModelSide([link] {
        auto core = CoreModel::getInstance()->getCore();
        const int state = core ? int(core->getGlobalState()) : kGlobalStateOff;
        link->runOnCoreSide([state] { App::getInstance()->applyCoreGlobalState(state, true); });
    });
}

void App::initCppInterfaces() {
    qmlRegisterSingletonType<App>("Vorlane", 1, 0, "AppCpp", [](QQmlEngine *engine, QJSEngine *) -> QObject * {
        App *app = App::getInstance();
        engine->setObjectOwnership(app, QQmlEngine::CppOwnership);
        return app;
    });
    qmlRegisterSingletonType<Constants>(
        "ConstantsCpp", 1, 0, "ConstantsCpp",
        [](QQmlEngine *engine, QJSEngine *) -> QObject * { return new Constants(engine); });
    qmlRegisterSingletonType<Utils>("UtilsCpp", 1, 0, "UtilsCpp",
                                    [](QQmlEngine *engine, QJSEngine *) -> QObject * { return new Utils(engine); });
    qmlRegisterSingletonType<EnumsToString>(
        "EnumsToStringCpp", 1, 0, "EnumsToStringCpp",
        [](QQmlEngine *engine, QJSEngine *) -> QObject * { return new EnumsToString(engine); });

    qmlRegisterType<DashRectangle>("Vorlane", 1, 0, "DashRectangle");
    qmlRegisterAnonymousType<VariantObject>("Vorlane", 1);
    qmlRegisterType<VariantList>("Vorlane", 1, 0, "VariantList");
    qmlRegisterAnonymousType<CallGui>("Vorlane", 1);
    qmlRegisterType<FPSCounter>("Vorlane", 1, 0, "FPSCounter");
    qmlRegisterUncreatableType<RequestDialog>("Vorlane", 1, 0, "RequestDialog", QStringLiteral("Uncreatable"));
    VorlaneEnums::registerTypes();
}
