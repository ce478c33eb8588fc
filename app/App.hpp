#pragma once

#include <QDate>
#include <QLocale>
#include <QPointer>
#include <QSharedPointer>
#include <QTimer>

#include "framework/AbstractObject.hpp"
#include "singleapplication/SingleApplication.hpp"

class QCommandLineParser;
class QQmlApplicationEngine;
class QQuickWindow;
class Thread;
class DefaultTranslatorCore;
class SettingsCore;

// The application object: single instance, command line, library thread, core start, windows.
class App : public SingleApplication, public AbstractObject {
    Q_OBJECT
    TOLVAR_ABSTRACT_OBJECT(App)
public:
    App(int &argc, char *argv[]);
    ~App() override;

    [[nodiscard]] static App *getInstance();
    [[nodiscard]] Thread *getLibraryThread() const;
    [[nodiscard]] QQmlApplicationEngine *getEngine() const;
    [[nodiscard]] QQuickWindow *getMainWindow() const;
    [[nodiscard]] QSharedPointer<SettingsCore> getSettings() const;
    [[nodiscard]] QCommandLineParser *getParser() const;
    [[nodiscard]] static bool isIsolatedTest();

    void initCore();
    void prepareConnections(const QSharedPointer<App> &self);
    // False when a secondary instance could not deliver a text to the primary.
    bool forwardCommands(bool forward);
    void shutdownApplication();
    void setAutoStartEnabled(bool enabled);

    [[nodiscard]] QQuickWindow *getLastActiveWindow() const;
    void setLastActiveWindow(QQuickWindow *window);
    QQuickWindow *getOrCreateCallsWindow(const QVariant &call);
    void closeCallsWindow();
    // The applied (saved) value of the keep-calls-window-in-background setting; false without settings.
    [[nodiscard]] bool keepCallsWindowInBackground() const;

    void setLocale(const QString &locale);
    [[nodiscard]] QString getLocale() const;

    // Scale of the interface, set by the style; the dashed frame's line width follows it.
    void setScreenRatio(float ratio) { m_screenRatio = ratio; }
    [[nodiscard]] float getScreenRatio() const { return m_screenRatio; }

signals:
    void mainWindowChanged();
    void currentDateChanged();
    void restartCoreRequested();
    void localeChanged();

private:
    void prepareApplication();
    void buildCommandLineParser();
    void installTranslators();
    void loadFonts();
    void setupUi(const QSharedPointer<SettingsCore> &settings);
    void onWindowCreated(QObject *object, const QUrl &url);
    void onReceivedMessage(quint32 instanceId, const QByteArray &message);
    void showMainWindow();
    void onRestartCoreRequested();
    bool loadTranslator(DefaultTranslatorCore *translator, const QLocale &locale);

    QQmlApplicationEngine *m_engine = nullptr;
    QCommandLineParser *m_parser = nullptr;
    Thread *m_libraryThread = nullptr;
    QPointer<QQuickWindow> m_mainWindow;
    QPointer<QQuickWindow> m_callsWindow;
    QPointer<QQuickWindow> m_lastActiveWindow;
    QSharedPointer<SettingsCore> m_settings;
    QLocale m_locale = QLocale::system();
    DefaultTranslatorCore *m_systemTranslator = nullptr;
    DefaultTranslatorCore *m_defaultTranslator = nullptr;
    QTimer m_dateTimer;
    QDate m_currentDate;
    bool m_firstWindow = true;
    float m_screenRatio = 1.0f;
};
