#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <atomic>
#include <mutex>
#include <string>

#include <vorlane/Enums.hpp>

class QMessageLogContext;

// The process-wide Qt message handler: prints console lines on standard error (warnings and worse, every line with
// --verbose), hands every Qt message to the logger model, the lines logged before it listened included, and prints
// the library lines that the logger model passes back.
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

protected:
    void connectNotify(const QMetaMethod &signal) override;

private:
    struct EarlyLine {
        QtMsgType type;
        QString message;
    };
    // Keeps a line for the logger model while none listens; false once the early lines were handed over.
    bool keepEarly(QtMsgType type, const QString &message);

    std::atomic_bool m_verbose = false;
    std::mutex m_earlyMutex;
    QList<EarlyLine> m_early;
    bool m_earlyHandedOver = false;
};
