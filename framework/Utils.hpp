#pragma once

#include <QObject>
#include <QString>
#include <QVariant>
#include <memory>
#include <string>

#include "framework/AbstractObject.hpp"

#include "core/call/CallGui.hpp"
#include "core/conference/ConferenceInfoGui.hpp"

class QQuickWindow;

// Helpers for QML (singleton "UtilsCpp") and for the application logic.
// The implementation is split by area: Utils.cpp (strings and objects), and one file per later area.
class Utils : public QObject, public AbstractObject {
    Q_OBJECT
    TOLVAR_ABSTRACT_OBJECT(Utils)
public:
    explicit Utils(QObject *parent = nullptr)
        : QObject(parent) {}

    // --- Strings and objects -------------------------------------------------------------
    [[nodiscard]] static std::string toCoreString(const QString &text);
    [[nodiscard]] static QString fromCoreString(const std::string &text);

    // A std::shared_ptr of a new QObject whose deleter calls deleteLater.
    template <class T, class... Args> static std::shared_ptr<T> makeQObject_ptr(Args &&...args) {
        return std::shared_ptr<T>(new T(std::forward<Args>(args)...), [](T *object) { object->deleteLater(); });
    }

    // --- System --------------------------------------------------------------------------
    [[nodiscard]] Q_INVOKABLE static QString getOsProduct();

    // --- Windows and popups --------------------------------------------------------------
    Q_INVOKABLE static QQuickWindow *getMainWindow();
    Q_INVOKABLE static QQuickWindow *getLastActiveWindow();
    Q_INVOKABLE static void setLastActiveWindow(QQuickWindow *data);
    Q_INVOKABLE static QQuickWindow *getOrCreateCallsWindow(CallGui *callGui = nullptr);
    Q_INVOKABLE static void closeCallsWindow();
    Q_INVOKABLE static void openCallsWindow(CallGui *call);
    Q_INVOKABLE static void showCallsWindow(QQuickWindow *window);
    Q_INVOKABLE static void setupConference(ConferenceInfoGui *confGui);
    Q_INVOKABLE static void smartShowWindow(QQuickWindow *window);
    // Callable from any thread: reaches the window's QML function on the window's thread.
    Q_INVOKABLE static void showInformationPopup(const QString &title, const QString &description,
                                                 bool isSuccess = true, QQuickWindow *window = nullptr);
    Q_INVOKABLE static void setGlobalCursor(Qt::CursorShape cursor);
    Q_INVOKABLE static void restoreGlobalCursor();
    Q_INVOKABLE static bool copyToClipboard(const QString &text);
    Q_INVOKABLE static QString getClipboardText();
    Q_INVOKABLE static void openNativeDialog(const QString &currentFolder = QString());
    Q_INVOKABLE static void useFetchConfig(const QString &configUrl);
    // Starts a program with arguments, never through a shell; not awaited.
    static bool runCommandLine(const QString &program, const QStringList &arguments);

    // --- Text and dates ------------------------------------------------------------------

    // --- Files, codecs and style ---------------------------------------------------------
};
