#include "service/TolvarAssistant.hpp"

#include <QPointer>

TolvarAssistant::TolvarAssistant(QObject *parent)
    : QObject(parent) {}

void TolvarAssistant::setPassFunctions(PassRequestFunction request, PassEndFunction end) {
    m_passRequest = std::move(request);
    m_passEnd = std::move(end);
}

void TolvarAssistant::setOnline(bool online) {
    if (m_online == online)
        return;
    m_online = online;
    emit changed();
    if (m_online && m_enabled && m_passToken.isEmpty())
        requestPass();
}

void TolvarAssistant::requestPass() {
    if (!m_passRequest || m_passWaiting)
        return;
    m_passWaiting = true;
    QPointer<TolvarAssistant> self(this);
    m_passRequest([self](int status, const QString &, const QString &token, int, const QString &) {
        if (!self || !self->m_passWaiting)
            return;
        self->m_passWaiting = false;
        if (status >= 200 && status < 300 && !token.isEmpty())
            self->m_passToken = token;
        emit self->changed();
    });
}

QJsonObject TolvarAssistant::wantedStatus() {
    return {{QStringLiteral("version"), 1},
            {QStringLiteral("enabled"), m_enabled},
            {QStringLiteral("cli"), QString()},
            {QStringLiteral("ready"), false},
            {QStringLiteral("answering"), false}};
}

void TolvarAssistant::stopAll() {
    // No worker runs before a tool has been found and enabled.
}

void TolvarAssistant::forgetPass(bool endOnServer) {
    const bool hadPass = !m_passToken.isEmpty();
    m_passWaiting = false;
    m_passToken.clear();
    if (endOnServer && hadPass && m_passEnd)
        m_passEnd();
}
