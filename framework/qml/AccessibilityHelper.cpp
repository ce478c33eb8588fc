#include "framework/qml/AccessibilityHelper.hpp"

#include <QDebug>

void AccessibilityHelper::announceMessage(const QString &message, QObject *context, bool assertive) {
    qInfo().noquote() << QStringLiteral("[AccessibilityHelper] announce (%1%2): %3")
                             .arg(assertive ? QStringLiteral("assertive") : QStringLiteral("polite"),
                                  context ? QStringLiteral(", item") : QString(), message);
}
