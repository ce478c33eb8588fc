#pragma once

#include <QHash>
#include <QList>
#include <QMap>
#include <QObject>
#include <QString>
#include <memory>

#include "framework/base/AbstractObject.hpp"
#include "framework/qml/RequestDialog.hpp"

namespace vorlane {
class Address;
}

// Command model: runs command texts ("show", "call sip-address=…") and URIs (sip:, sips:, tel:, callto: and
// the program's own schemes) on the library thread through a priority queue of pending executions.
class CliModel : public QObject, public AbstractObject {
    Q_OBJECT
    TOLVAR_ABSTRACT_OBJECT(CliModel)
public:
    using Arguments = QHash<QString, QString>;
    using Handler = void (CliModel::*)(Arguments);

    // Where a process comes from: URIs reach the program from links of any origin, so the commands that
    // act on calls or the configuration ask the user before they run.
    enum class Origin { CommandLine, Uri };

    struct Argument {
        qint32 kind = 0;
        bool optional = false;
    };

    struct Command {
        QHash<QString, Argument> argumentScheme;
        QString functionName;
        const char *description = nullptr;
        Handler handler = nullptr;
        bool genericArguments = true;

        // Checks the arguments and calls the handler (after the user's consent for a URI that needs it).
        void execute(Arguments arguments, CliModel *parent, Origin origin = Origin::CommandLine) const;
        // Queues the URI's sub-commands and the command for an address the library parsed.
        void executeUri(const QString &address, Arguments arguments, CliModel *parent) const;
        // The same for a URI the library cannot parse.
        void executeUrl(const QString &url, CliModel *parent) const;
    };

    struct Process {
        Command command;
        qint32 priority = 0;
        CliModel *parent = nullptr;
        Arguments arguments;
        Origin origin = Origin::CommandLine;
    };

    explicit CliModel(QObject *parent = nullptr);
    ~CliModel() override;

    [[nodiscard]] static std::shared_ptr<CliModel> getInstance();

    void executeCommand(const QString &command);
    void runNextProcess();
    void queueProcess(const Process &process);
    void clearQueue();
    // The pending executions, next first.
    [[nodiscard]] const QList<Process> &getQueue() const { return m_queue; }

    [[nodiscard]] static QString parseFunctionName(const QString &command, bool optional);
    [[nodiscard]] static Arguments parseArguments(const QString &command);
    [[nodiscard]] static QByteArray decodeValue(const QString &value);
    // The text with the user information of its URLs left out, for the logs.
    [[nodiscard]] static QString textForLog(const QString &text);
    // "sip", "sips", "tel", "callto" and the program's own schemes.
    [[nodiscard]] static bool isAcceptedScheme(const QString &scheme);
    // The command table, keyed by lower-case name.
    [[nodiscard]] static const QMap<QString, Command> &commands();
    // True for an address a configuration may be fetched from: an https URL, or a local file when
    // `allowFile`; never a text that names further commands.
    [[nodiscard]] static bool isConfigurationAddress(const QString &value, bool allowFile);

    void commandShow(Arguments arguments);
    void commandFetchConfig(Arguments arguments);
    void commandCall(Arguments arguments);
    void commandBye(Arguments arguments);
    void commandAccept(Arguments arguments);
    void commandDecline(Arguments arguments);
    void commandUseSips(Arguments arguments);

signals:
    void showMainWindow();
    // A question for the main window's confirmation popup; the dialog lives on the UI thread and the
    // command runs when it answers 1.
    void confirmationRequested(RequestDialog *request);

private:
    // True when the handler had to wait: it runs again at the next global-state change of the core.
    bool waitForCore(Handler handler, const Arguments &arguments);
    void executeUriText(QString text);
    // The steps of executeUriText().
    [[nodiscard]] QString withoutSipParameters(const QString &text) const;
    // The link's scheme (lower case) and the address it dials; false, with the user told, for another scheme.
    bool splitUri(const QString &text, QString &scheme, QString &address) const;
    void executeConfigUri(const QString &text, const QString &scheme);
    // The address parsed by the library; a bare user name is kept without a domain in `address`.
    [[nodiscard]] static std::shared_ptr<vorlane::Address> parseUriAddress(QString &address);
    // The command a link names: by the parsed address's headers, or by the parameters of a text that did not parse.
    [[nodiscard]] QString commandByHeaders(const vorlane::Address &address, const QString &scheme) const;
    [[nodiscard]] QString commandByParameters(const QString &text, const QString &scheme) const;
    void executeUriCommand(const Command &command, const QString &text, const QString &address, const QString &scheme,
                           const std::shared_ptr<vorlane::Address> &libraryAddress);
    void requestConfirmation(const Command &command, const Arguments &arguments);

    QList<Process> m_queue;
};
