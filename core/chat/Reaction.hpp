#pragma once

#include <QMetaType>
#include <QObject>
#include <QString>

// One participant's reaction to a message.
class Reaction {
    Q_GADGET
    Q_PROPERTY(QString body MEMBER m_body)
    Q_PROPERTY(QString address MEMBER m_address)

public:
    Reaction() = default;
    Reaction(QString body, QString address)
        : m_body(std::move(body))
        , m_address(std::move(address)) {}

    bool operator==(const Reaction &other) const { return m_body == other.m_body && m_address == other.m_address; }
    // The body, as the text shown for a row.
    [[nodiscard]] QString toString() const { return m_body; }
    bool operator!=(const Reaction &other) const { return !(*this == other); }

    QString m_body;
    QString m_address;
};
Q_DECLARE_METATYPE(Reaction)
