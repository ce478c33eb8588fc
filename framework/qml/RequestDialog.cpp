/*
 * Holds the two texts of a question; writing an equal text emits nothing, so bindings are not
 * evaluated again for no change.
 */
#include "framework/qml/RequestDialog.hpp"

RequestDialog::RequestDialog(const QString &message, const QString &details, QObject *parent)
    : QObject(parent)
    , m_message(message)
    , m_details(details) {}

void RequestDialog::setMessage(const QString &message) {
    if (m_message == message)
        return;
    m_message = message;
    emit messageChanged();
}

void RequestDialog::setDetails(const QString &details) {
    if (m_details == details)
        return;
    m_details = details;
    emit detailsChanged();
}
