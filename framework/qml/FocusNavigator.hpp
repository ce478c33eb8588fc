#pragma once

#include <QObject>
#include <QPointer>

class QQuickItem;

// Tells the views whether focus last moved by the keyboard (Tab or Backtab) and which Quick item holds it.
// Watches every focus-in event of the application and the application's focus object.
class FocusNavigator : public QObject {
    Q_OBJECT
    Q_PROPERTY(QQuickItem *lastFocusItem READ getLastFocusItem NOTIFY lastFocusItemChanged)
public:
    explicit FocusNavigator(QObject *parent = nullptr);

    [[nodiscard]] Q_INVOKABLE bool doesLastFocusWasKeyboard() const { return m_lastFocusWasKeyboard; }
    [[nodiscard]] Q_INVOKABLE QQuickItem *getLastFocusItem() const;

    bool eventFilter(QObject *watched, QEvent *event) override;

signals:
    void focusChanged(QQuickItem *item, bool keyboardFocus);
    void lastFocusItemChanged();

private:
    void onFocusObjectChanged(QObject *focusObject);

    bool m_lastFocusWasKeyboard = false;
    QPointer<QQuickItem> m_lastFocusItem;
};
