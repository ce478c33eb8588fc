#pragma once

#include <QObject>
#include <QString>
#include <string>

#include <vorlane/Enums.hpp>

class QMessageLogContext;

// The process-wide Qt message handler: prints console lines, hands every Qt message to the logger model
// and prints the library lines that the logger model passes back.
class QtLogger : public QObject {
    Q_OBJECT
public:
    explicit QtLogger(QObject *parent = nullptr);
    ~QtLogger() override;

    [[nodiscard]] static QtLogger *getInstance();

    static void enableVerbose(bool verbose);
    static void enableQtOnly(bool qtOnly);

    static void onQtMessage(QtMsgType type, const QMessageLogContext &context, const QString &message);
    void onVorlaneLogReceived(const std::string &domain, vorlane::LogLevel level, const std::string &message);

    // Prints one console line; output receives the message text.
    static void printLog(QString *output, const QString &domain, vorlane::LogLevel level, const QByteArray &message);

signals:
    void qtLogReceived(QtMsgType type, QString msg);
    void requestVerboseEnabled(bool verbose);
    void requestQtOnlyEnabled(bool qtOnly);

private:
    bool m_verbose = false;
};
