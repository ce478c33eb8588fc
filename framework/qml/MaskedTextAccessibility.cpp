#include "framework/qml/MaskedTextAccessibility.hpp"

#include <QAccessible>
#include <QtQuick/private/qaccessiblequickitem_p.h>
#include <QtQuick/private/qquickaccessibleattached_p.h>
#include <QtQuick/private/qquickitem_p.h>
#include <QtQuick/private/qquicktextinput_p.h>

namespace {

// Qt's attached object gives no name at all for an input that masks its text, also not the one the view set. The
// member is read through an explicit instantiation, which may name it.
template <QString QQuickAccessibleAttached::*Member> struct AttachedName {
    friend QString setName(const QQuickAccessibleAttached &attached) { return attached.*Member; }
};
template struct AttachedName<&QQuickAccessibleAttached::m_name>;
QString setName(const QQuickAccessibleAttached &attached);

// Qt's interface of a text input, giving the displayed text wherever the input masks its text.
class MaskedTextInputAccessible : public QAccessibleQuickItem {
public:
    explicit MaskedTextInputAccessible(QQuickTextInput *input)
        : QAccessibleQuickItem(input) {}

    QString text(QAccessible::Text kind) const override {
        if (kind == QAccessible::Name && masked())
            return explicitName();
        if (kind == QAccessible::Value && masked())
            return input()->displayText();
        return QAccessibleQuickItem::text(kind);
    }

    QString text(int startOffset, int endOffset) const override {
        if (!masked())
            return QAccessibleQuickItem::text(startOffset, endOffset);
        return input()->displayText().mid(startOffset, endOffset - startOffset);
    }

    // Words and lines of a masked text mean nothing: nothing is read by them.
    QString textBeforeOffset(int offset, QAccessible::TextBoundaryType boundary, int *startOffset,
                             int *endOffset) const override {
        if (!masked())
            return QAccessibleQuickItem::textBeforeOffset(offset, boundary, startOffset, endOffset);
        return nothing(startOffset, endOffset);
    }

    QString textAfterOffset(int offset, QAccessible::TextBoundaryType boundary, int *startOffset,
                            int *endOffset) const override {
        if (!masked())
            return QAccessibleQuickItem::textAfterOffset(offset, boundary, startOffset, endOffset);
        return nothing(startOffset, endOffset);
    }

    QString textAtOffset(int offset, QAccessible::TextBoundaryType boundary, int *startOffset,
                         int *endOffset) const override {
        if (!masked())
            return QAccessibleQuickItem::textAtOffset(offset, boundary, startOffset, endOffset);
        return nothing(startOffset, endOffset);
    }

    int characterCount() const override {
        return masked() ? int(input()->displayText().size()) : QAccessibleQuickItem::characterCount();
    }

private:
    QQuickTextInput *input() const { return static_cast<QQuickTextInput *>(object()); }

    bool masked() const { return input() && input()->echoMode() != QQuickTextInput::Normal; }

    // The name the view gave the input; never its typed text.
    QString explicitName() const {
        const auto *attached = QQuickAccessibleAttached::attachedProperties(input());
        if (!attached || !attached->wasNameExplicitlySet())
            return {};
        const QString name = setName(*attached);
        return !input()->text().isEmpty() && name.contains(input()->text()) ? QString() : name;
    }

    static QString nothing(int *startOffset, int *endOffset) {
        *startOffset = -1;
        *endOffset = -1;
        return {};
    }
};

QAccessibleInterface *textInputInterface(const QString &className, QObject *object) {
    // Asked for each class of the object from the most derived: the text input's name comes before Qt Quick's
    // own factory answers for its item base.
    if (className != QLatin1String("QQuickTextInput"))
        return nullptr;
    auto *input = qobject_cast<QQuickTextInput *>(object);
    // As Qt Quick's factory: an item without an accessible role has no interface.
    if (!input || !QQuickItemPrivate::get(input)->isAccessible)
        return nullptr;
    return new MaskedTextInputAccessible(input);
}

} // namespace

void MaskedTextAccessibility::install() {
    QAccessible::installFactory(textInputInterface);
}
