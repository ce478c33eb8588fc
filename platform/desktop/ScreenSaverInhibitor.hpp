#pragma once

#include <QObject>

namespace desktop {

// Keeps the screen saver and the display's power saving away while held: an Inhibit request to the
// session's org.freedesktop.ScreenSaver service, given back with UnInhibit. Without a session bus, or
// when the service refuses, the request is only recorded in this process and logged.
class ScreenSaverInhibitor : public QObject {
    Q_OBJECT
public:
    explicit ScreenSaverInhibitor(const QString &why, QObject *parent = nullptr);
    ~ScreenSaverInhibitor() override;

    // Takes or releases the request; the same value again does nothing.
    void setHeld(bool held);
    [[nodiscard]] bool isHeld() const { return m_held; }
    // True while the service holds an inhibition for this object.
    [[nodiscard]] bool isHeldOnBus() const { return m_onBus; }

signals:
    // The service granted an inhibition or it was given back.
    void busInhibitChanged(bool held);

private:
    void inhibit();
    void release();

    QString m_why;
    bool m_held = false;
    quint64 m_generation = 0;
    bool m_onBus = false;
    uint m_cookie = 0;
};

} // namespace desktop
