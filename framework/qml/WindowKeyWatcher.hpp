#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

class QQuickWindow;
Q_MOC_INCLUDE(<QQuickWindow>)

// Tells of every key press that a window hands to its focused item, without taking it from the item. While
// `pressed` is delivered the watcher holds that press, so it serves as the key event itself.
class WindowKeyWatcher : public QObject {
    Q_OBJECT
    Q_PROPERTY(QQuickWindow *window READ getWindow WRITE setWindow NOTIFY windowChanged)
    Q_PROPERTY(int key READ getKey NOTIFY pressed)
    Q_PROPERTY(QString text READ getText NOTIFY pressed)
    Q_PROPERTY(int modifiers READ getModifiers NOTIFY pressed)
public:
    explicit WindowKeyWatcher(QObject *parent = nullptr);
    ~WindowKeyWatcher() override;

    [[nodiscard]] QQuickWindow *getWindow() const;
    void setWindow(QQuickWindow *window);
    [[nodiscard]] int getKey() const { return m_key; }
    [[nodiscard]] QString getText() const { return m_text; }
    [[nodiscard]] int getModifiers() const { return m_modifiers; }

    bool eventFilter(QObject *watched, QEvent *event) override;

signals:
    void windowChanged();
    void pressed();

private:
    QPointer<QQuickWindow> m_window;
    int m_key = 0;
    QString m_text;
    int m_modifiers = 0;
};
