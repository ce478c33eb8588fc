#pragma once

#include <QObject>

#include "framework/base/AbstractObject.hpp"
#include "framework/qml/VorlaneEnums.hpp"

// QML singleton "EnumsToStringCpp": texts of call directions and statuses.
class EnumsToString : public QObject, public AbstractObject {
    Q_OBJECT
    TOLVAR_ABSTRACT_OBJECT(EnumsToString)
public:
    explicit EnumsToString(QObject *parent = nullptr);

    // Translated "Outgoing" or "Incoming"; empty for any other value.
    Q_INVOKABLE [[nodiscard]] static QString dirToString(VorlaneEnums::CallDir dir);
    // The key as plain, untranslated text; empty for any other value.
    Q_INVOKABLE [[nodiscard]] static QString statusToString(VorlaneEnums::CallStatus status);
};
