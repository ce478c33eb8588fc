#pragma once

#include <QObject>
#include <QString>

// A question for the confirmation popup of a window; the popup answers through result (1 yes, 0 no).
class RequestDialog : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString message READ getMessage WRITE setMessage NOTIFY messageChanged)
    Q_PROPERTY(QString details READ getDetails WRITE setDetails NOTIFY detailsChanged)
public:
    RequestDialog(const QString &message, const QString &details, QObject *parent = nullptr);

    [[nodiscard]] QString getMessage() const { return m_message; }
    void setMessage(const QString &message);
    [[nodiscard]] QString getDetails() const { return m_details; }
    void setDetails(const QString &details);

signals:
    void messageChanged();
    void detailsChanged();
    void result(int data);

private:
    QString m_message;
    QString m_details;
};
