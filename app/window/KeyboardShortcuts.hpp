#pragma once

#include <QObject>
#include <QPointer>
#include <QSharedPointer>
#include <QWindow>

#include "framework/base/AbstractObject.hpp"

// Ctrl+Shift+A accepts and Ctrl+Shift+D declines the first ringing call, from any window of the
// application. One instance for the process, made with the main window.
//
// The shortcuts are Qt Quick Shortcut objects parented to the window: under a QApplication, a QShortcut
// owned by a window without widgets never matches.
class KeyboardShortcuts : public QObject, public AbstractObject {
    Q_OBJECT
    TOLVAR_ABSTRACT_OBJECT(KeyboardShortcuts)
public:
    // The process-wide instance: made for the window on the first call, returned unchanged afterwards.
    static QSharedPointer<KeyboardShortcuts> create(QWindow *window);
    [[nodiscard]] static QSharedPointer<KeyboardShortcuts> getInstance();

    [[nodiscard]] QWindow *getWindow() const { return m_window; }

private slots:
    void acceptRingingCall();
    void declineRingingCall();

private:
    explicit KeyboardShortcuts(QWindow *window);
    // An application-wide shortcut owned by the window, its activation connected to the slot.
    void addShortcut(const QKeySequence &sequence, const QString &name, const char *slot);

    QPointer<QWindow> m_window;
};
