#pragma once

#include <QObject>
#include <QPointer>

class QQuickItem;

// The attached FocusHelper of one item: whether the item holds focus that came by the keyboard (Tab or
// Backtab) or by the program (the "other" reason). Both signals come on every focus in and out. The window going
// inactive and active again gives the item back the focus it had, with the same reason.
class FocusHelperAttached : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool keyboardFocus READ getKeyboardFocus NOTIFY keyboardFocusChanged)
    Q_PROPERTY(bool otherFocus READ getOtherFocus NOTIFY otherFocusChanged)
public:
    explicit FocusHelperAttached(QObject *parent);

    [[nodiscard]] bool getKeyboardFocus() const { return m_keyboardFocus; }
    [[nodiscard]] bool getOtherFocus() const { return m_otherFocus; }

    bool eventFilter(QObject *watched, QEvent *event) override;

signals:
    void keyboardFocusChanged();
    void otherFocusChanged();

private:
    void setFocus(bool keyboardFocus, bool otherFocus);

    QPointer<QQuickItem> m_item;
    bool m_keyboardFocus = false;
    bool m_otherFocus = false;
    // The reasons of the focus the item had when its window went inactive, until it comes back.
    bool m_heldByWindow = false;
    bool m_heldKeyboardFocus = false;
    bool m_heldOtherFocus = false;
};
