#pragma once

class CallGui;
class ConferenceInfoGui;
class QQmlEngine;
class QQuickWindow;
class QString;

// What the helpers of this layer need of the running application's interface: its QML engine, its screen ratio
// and its windows. The application registers its implementation at start-up; without one the helpers answer as
// if there were no interface (no engine, ratio 1, no windows).
class UiContext {
public:
    virtual ~UiContext();

    // The registered context, or null. Readable from any thread.
    [[nodiscard]] static UiContext *get();
    static void set(UiContext *context);
    // Lets go of the registration only when it still names this context.
    static void release(UiContext *context);

    [[nodiscard]] virtual QQmlEngine *getEngine() const = 0;
    [[nodiscard]] virtual float getScreenRatio() const = 0;
    virtual void setScreenRatio(float ratio) { (void)ratio; }

    [[nodiscard]] virtual QQuickWindow *getMainWindow() const = 0;
    [[nodiscard]] virtual QQuickWindow *getLastActiveWindow() const = 0;
    virtual void setLastActiveWindow(QQuickWindow *window) = 0;
    // The calls window, created on first use; its "call" is set to a given call. Null when it cannot be had.
    virtual QQuickWindow *getOrCreateCallsWindow(CallGui *call) = 0;
    virtual void closeCallsWindow() = 0;
    // Shows a calls window as the application's settings ask: restored and raised, or kept in the background.
    virtual void showCallsWindow(QQuickWindow *window) = 0;
    virtual void setupConference(ConferenceInfoGui *conferenceInfo) = 0;
    // Hands a remote configuration address to the application, as a command line would.
    virtual void useFetchConfig(const QString &configUrl) = 0;
};
