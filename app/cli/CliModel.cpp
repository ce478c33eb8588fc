/*
 * Turns a text into one of a fixed table of commands and carries it out against the core.
 * executeCommand finds the command's name, decoding the text first if need be, and hands a text
 * without one on as a URI. Commands pass through a priority queue; Command::execute checks the
 * arguments and then calls the handler, or asks the user first when the command came from a link.
 * Handlers that need a running core put themselves off until it is on. The queue has no lock of
 * its own: the methods that run or clear it check that they are on the library thread.
 */
#include "app/cli/CliModel.hpp"

#include <QCoreApplication>
#include <QDebug>
#include <QMutex>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QUrl>
#include <QUrlQuery>

#include "framework/thread/Thread.hpp"
#include "framework/utils/Utils.hpp"
#include "model/core/CoreModel.hpp"
#include "model/tool/ToolModel.hpp"
#include <vorlane/Address.hpp>
#include <vorlane/Call.hpp>
#include <vorlane/Core.hpp>

namespace {
std::shared_ptr<CliModel> g_cli;
QMutex g_cliMutex;

const QString kCliSipAddress = QStringLiteral("sip-address");
// Both the command's name and the key of its own value: "fetch-config=x" becomes the command with
// the argument fetch-config set to x.
const QString kCliFetchConfig = QStringLiteral("fetch-config");
const QString kCliOwnPrefix = QStringLiteral("tolvar-");

CliModel::Command makeCommand(const QString &name, const char *description, CliModel::Handler handler,
                              QHash<QString, CliModel::Argument> scheme = {}) {
    return {std::move(scheme), name, description, handler, true};
}

// Null unless the core is fully on, so a core that is still starting or already shutting down
// counts as absent.
std::shared_ptr<vorlane::Core> readyCore() {
    auto model = CoreModel::getInstance();
    auto core = model ? model->getCore() : nullptr;
    return core && core->getGlobalState() == vorlane::GlobalState::On ? core : nullptr;
}

// An incoming call that already has early media is still unanswered and counts as ringing too.
bool isRinging(const std::shared_ptr<vorlane::Call> &call) {
    const auto state = call->getState();
    return state == vorlane::CallState::IncomingReceived || state == vorlane::CallState::IncomingEarlyMedia;
}

// The call an argument names: for an empty value or "*", the ringing incoming call when `ringing` (accept and
// decline act on it, also while another call runs) and else the current call; otherwise the call with the
// interpreted remote address.
std::shared_ptr<vorlane::Call> findCall(const std::shared_ptr<vorlane::Core> &core, const QString &value,
                                        bool ringing) {
    if (value.isEmpty() || value == QLatin1String("*")) {
        if (ringing)
            for (const auto &call : core->getCalls())
                if (isRinging(call))
                    return call;
        // Also reached when a ringing call was wanted and none rings: accept and decline then act
        // on the current call, which may be null.
        return core->getCurrentCall();
    }
    const auto address = ToolModel::interpretUrl(value);
    // An address that cannot be interpreted gives null, just as an address without a call does;
    // the handlers log both the same way.
    return address ? core->getCallByRemoteAddress2(address) : nullptr;
}

// An argument text for the logs: user information is left out, since a URL may carry a password.
QString withoutUserInfo(const QString &value) {
    return CliModel::textForLog(value);
}
} // namespace

CliModel::CliModel(QObject *parent)
    : QObject(parent) {}
CliModel::~CliModel() = default;

// The lock lets concurrent first callers share one object. The move to the core model's thread
// happens at creation only, so the first call has to come when CoreModel exists; otherwise the
// object stays on the thread of that caller, and executeCommand expects the library thread.
std::shared_ptr<CliModel> CliModel::getInstance() {
    QMutexLocker lock(&g_cliMutex);
    if (!g_cli) {
        g_cli = Utils::makeQObject_ptr<CliModel>();
        if (auto core = CoreModel::getInstance())
            g_cli->moveToThread(core->thread());
    }
    return g_cli;
}

// Built once, on first use, and keyed by functionName. A new name may hold only lower-case letters
// and hyphens, since parseFunctionName lowers the text and reads no other characters. Each name
// added is also refused as a query item in isConfigurationAddress.
const QMap<QString, CliModel::Command> &CliModel::commands() {
    static const QMap<QString, Command> table = [] {
        QMap<QString, Command> t;
        const auto add = [&t](const Command &command) { t.insert(command.functionName, command); };
        add(makeCommand(QStringLiteral("show"), "show_function_description", &CliModel::commandShow));
        add(makeCommand(kCliFetchConfig, "fetch_config_function_description", &CliModel::commandFetchConfig));
        // The one command with an argument scheme: execute drops a call whose sip-address is
        // missing or empty before the handler sees it.
        add(makeCommand(QStringLiteral("call"), "call_function_description", &CliModel::commandCall,
                        {{kCliSipAddress, Argument{0, false}}}));
        add(makeCommand(QStringLiteral("bye"), "bye_function_description", &CliModel::commandBye));
        add(makeCommand(QStringLiteral("accept"), "accept_function_description", &CliModel::commandAccept));
        add(makeCommand(QStringLiteral("decline"), "decline_function_description", &CliModel::commandDecline));
        add(makeCommand(QStringLiteral("use-sips"), "use_sips_function_description", &CliModel::commandUseSips));
        return t;
    }();
    return table;
}

// ---- parsing ----

QString CliModel::parseFunctionName(const QString &command, bool optional) {
    // Only the start is anchored, so the name ends at the first other character: "call
    // sip-address=x" gives "call", "bye=*" gives "bye", and "sip:bob@host" gives "sip", which is
    // no command. With `optional` set, a miss is an expected outcome and is not logged.
    static const QRegularExpression functionName(QStringLiteral("^\\s*([a-z-]+)\\s*"));
    const auto match = functionName.match(command.toLower());
    if (!match.hasMatch()) {
        if (!optional)
            qWarning().noquote() << QStringLiteral("Unable to parse function name of command: `%1`.").arg(command);
        return {};
    }
    QString name = match.captured(1);
    // "tolvar-bye" and "bye" name the same command.
    if (name.startsWith(kCliOwnPrefix))
        name.remove(kCliOwnPrefix);
    if (commands().contains(name)) {
        qDebug().noquote() << QStringLiteral("Function parsed : %1").arg(name);
        return name;
    }
    if (!optional)
        qWarning().noquote() << QStringLiteral("This command doesn't exist: `%1`.").arg(name);
    return {};
}

// Collects pairs of a name, then "=" or a space, then a value. Quotes let a value hold spaces:
// sip-address="a b" gives a b, while the unquoted form would end after a. Text that fits no pair
// is skipped without an error.
CliModel::Arguments CliModel::parseArguments(const QString &command) {
    static const QRegularExpression argument(
        QStringLiteral(R"re((?:(?:([\w-]+)\s*)(?:=|\s)(?:"([^"\\]*(?:\\.[^"\\]*)*)"|([^\s]+)\s*)))re"));
    Arguments arguments;
    auto it = argument.globalMatch(command);
    while (it.hasNext()) {
        const auto match = it.next();
        const QString name = match.captured(1);
        const QString quoted = match.captured(2);
        // Group 2 is filled by the quoted form and group 3 by the bare one; an empty pair of
        // quotes therefore yields an empty value.
        const QString value = quoted.isEmpty() ? match.captured(3) : quoted;
        qInfo().noquote() << "arg parsed" << name << withoutUserInfo(value);
        arguments.insert(name, value);
    }
    return arguments;
}

// The first matching form wins: a command name stays as it is, a text with a scheme is
// percent-decoded ("sip:a%20b" becomes "sip:a b"), and anything else is read as Base64 ("Ynll"
// becomes "bye"). fromBase64 skips invalid characters instead of failing, so the caller has to
// judge the result.
QByteArray CliModel::decodeValue(const QString &value) {
    if (commands().contains(value))
        return value.toLocal8Bit();
    const QUrl url(value, QUrl::TolerantMode);
    if (url.isValid() && !url.scheme().isEmpty())
        return QByteArray::fromPercentEncoding(value.toUtf8());
    return QByteArray::fromBase64(value.toUtf8());
}

QString CliModel::textForLog(const QString &text) {
    static const QRegularExpression userInfo(QStringLiteral("([A-Za-z][A-Za-z0-9+.-]*://)[^/@\\s]*@"));
    // "sip:user:password@host": the user stays, the password does not.
    static const QRegularExpression sipPassword(
        QStringLiteral("((?:^|[^A-Za-z0-9+.-])[A-Za-z][A-Za-z0-9+.-]*:[^:/@\\s]+):[^@\\s]*@"));
    return QString(text).replace(userInfo, QStringLiteral("\\1")).replace(sipPassword, QStringLiteral("\\1:***@"));
}

// Accepts an https URL with a host, and a local path or file URL only when allowFile is set: links
// pass false, the handler passes true. Spaces and control characters are refused before QUrl sees
// the value.
bool CliModel::isConfigurationAddress(const QString &value, bool allowFile) {
    static const QRegularExpression spaceOrControl(QStringLiteral("[\\s\\x00-\\x1f\\x7f]"));
    if (value.isEmpty() || value.contains(spaceOrControl))
        return false;
    const QUrl url(value, QUrl::StrictMode);
    if (!url.isValid())
        return false;
    const QString scheme = url.scheme().toLower();
    // A drive letter ("C:\…") reads as a one-letter scheme.
    if (scheme.isEmpty() || scheme.size() == 1 || scheme == QLatin1String("file"))
        return allowFile;
    if (scheme != QLatin1String("https") || url.host().isEmpty())
        return false;
    for (const auto &[name, _] : QUrlQuery(url).queryItems()) {
        const QString lower = name.toLower();
        if (lower == QLatin1String("method") || lower.startsWith(kCliOwnPrefix) || commands().contains(lower))
            return false;
    }
    return true;
}

// ---- carrying out texts ----

namespace {
// The decoded form of a text that is neither a command line nor a URI of an accepted scheme. Base64 is only
// believed when it yields UTF-8 naming a command or an accepted URI; otherwise the text goes on as it is.
QString decodeCommandText(const QString &text) {
    const QByteArray bytes = CliModel::decodeValue(text);
    const QUrl url(text, QUrl::TolerantMode);
    // Repeats the case distinction of decodeValue, which returns only bytes. The two must change
    // together, or a percent-decoded text would be judged as Base64.
    const bool base64 = !CliModel::commands().contains(text) && !(url.isValid() && !url.scheme().isEmpty());
    // Stateless makes a sequence cut off at the end an error, instead of keeping it for a next
    // call that does not come.
    auto toUtf16 = QStringDecoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString decoded = toUtf16(bytes);
    if (!base64)
        return decoded;
    // Most short words are also readable as Base64. "bob" gives the bytes 6E 86, which are not
    // valid UTF-8, so the text itself is returned.
    if (toUtf16.hasError() || decoded.isEmpty() || decoded.contains(QChar(0)))
        return text;
    const bool acceptedUri =
        decoded.contains(u':') && CliModel::isAcceptedScheme(decoded.section(u':', 0, 0).toLower());
    if (acceptedUri || !CliModel::parseFunctionName(decoded, true).isEmpty())
        return decoded;
    return text;
}
} // namespace

// The name is looked for in the text as given and, failing that, in its decoded form; a plain
// command line is thus never decoded. If neither has one, the decoded text goes on as a URI.
void CliModel::executeCommand(const QString &text) {
    checkLibraryThread(logFormat().arg(QLatin1String(Q_FUNC_INFO)));
    QString command = text;
    QString name = parseFunctionName(command, false);
    if (name.isEmpty()) {
        command = decodeCommandText(command);
        name = parseFunctionName(command, false);
    }
    if (name.isEmpty()) {
        executeUriText(command);
        return;
    }

    qInfo().noquote() << logFormat().arg(QStringLiteral("Detecting cli command: `%1`…").arg(textForLog(command)));
    // "call sip-address=…": the words after the command's name are its arguments. "fetch-config=x" names
    // the command and carries its value in one pair.
    static const QRegularExpression leadingName(QStringLiteral("^\\s*[A-Za-z-]+"));
    const auto lead = leadingName.match(command);
    const QString rest = command.mid(lead.capturedEnd());
    // Parsing the whole of "call sip-address=x" would pair "call" with "sip-address=x" and lose
    // the address. For "fetch-config=x" the rest starts with "=", so the whole text is parsed to
    // keep the pair.
    const bool ownArguments = !rest.isEmpty() && rest.front().isSpace();
    const Arguments arguments = parseArguments(ownArguments ? rest : command);
    Arguments remaining;
    // An argument named after a command becomes a process of its own, with priority 1 and its
    // value under its own name; the others stay with the main command at priority 0.
    // "fetch-config=x" thus queues the command with x ahead of the same command without arguments.
    for (auto it = arguments.cbegin(); it != arguments.cend(); ++it) {
        const QString sub = parseFunctionName(it.key(), true);
        if (sub.isEmpty())
            remaining.insert(it.key(), it.value());
        else
            queueProcess({commands().value(sub), 1, this, {{sub, it.value()}}, Origin::CommandLine});
    }
    queueProcess({commands().value(name), 0, this, remaining, Origin::CommandLine});
    // Runs one process, the one at the front; the others stay queued until runNextProcess is
    // called again.
    runNextProcess();
}

// ---- queue ----

void CliModel::queueProcess(const Process &process) {
    // Priorities descend; among equal ones the process queued last comes first.
    auto at = std::find_if(m_queue.begin(), m_queue.end(),
                           [&process](const Process &queued) { return queued.priority <= process.priority; });
    // With priorities 1, 0 in the queue, a new 0 goes between them and a new 1 to the front. In an
    // empty queue `at` is the end, which insert accepts.
    m_queue.insert(at, process);
}

void CliModel::runNextProcess() {
    checkLibraryThread(logFormat().arg(QLatin1String(Q_FUNC_INFO)));
    if (m_queue.isEmpty()) {
        qInfo().noquote() << logFormat().arg(QStringLiteral("Queue is empty. Nothing to do."));
        return;
    }
    qInfo().noquote() << logFormat().arg(QStringLiteral("Processing command from queue"));
    // Taken out first: the handler may queue further processes.
    const Process process = m_queue.takeFirst();
    process.command.execute(process.arguments, process.parent, process.origin);
}

void CliModel::clearQueue() {
    checkLibraryThread(logFormat().arg(QLatin1String(Q_FUNC_INFO)));
    m_queue.clear();
}

void CliModel::Command::execute(Arguments arguments, CliModel *parent, Origin origin) const {
    if (!parent || !handler)
        return;
    // Without generic arguments, a single name outside the scheme stops the command before the
    // handler runs.
    if (!genericArguments) {
        for (auto it = arguments.cbegin(); it != arguments.cend(); ++it) {
            if (!argumentScheme.contains(it.key())) {
                qWarning().noquote()
                    << QStringLiteral("Command with invalid argument: `%1 (%2)`.").arg(functionName, it.key());
                return;
            }
        }
    }
    // An argument that is present but empty counts as missing.
    for (auto it = argumentScheme.cbegin(); it != argumentScheme.cend(); ++it) {
        if (!it.value().optional && arguments.value(it.key()).isEmpty()) {
            qWarning().noquote()
                << QStringLiteral("Missing argument for command: '%1' (%2).").arg(functionName, it.key());
            return;
        }
    }
    qDebug() << "Execute" << functionName;
    // These four ask the user first when they come from a link; from the command line they run at
    // once. The remaining commands run directly from either origin.
    static const QStringList confirmed = {kCliFetchConfig, QStringLiteral("accept"), QStringLiteral("decline"),
                                          QStringLiteral("bye")};
    if (origin == Origin::Uri && confirmed.contains(functionName)) {
        parent->requestConfirmation(*this, arguments);
        return;
    }
    (parent->*handler)(std::move(arguments));
}

void CliModel::requestConfirmation(const Command &command, const Arguments &arguments) {
    QString message;
    QString details;
    const QString address = arguments.value(kCliSipAddress);
    if (command.functionName == kCliFetchConfig) {
        const QString value = arguments.value(kCliFetchConfig);
        if (value.isEmpty()) {
            // Nothing to ask: the handler only reports the missing address.
            (this->*command.handler)(arguments);
            return;
        }
        // Stricter than the handler's own check: a link may not point at a local file, so this is
        // settled before the user is asked.
        if (!isConfigurationAddress(value, false)) {
            qWarning().noquote() << logFormat().arg(
                QStringLiteral("Refused configuration address from a link: `%1` is not an https URL.")
                    .arg(withoutUserInfo(value)));
            return;
        }
        const QUrl url(value);
        message = tr("cli_confirm_fetch_config_message").arg(url.host());
        details = url.toDisplayString(QUrl::RemoveUserInfo);
    } else {
        if (command.functionName == QLatin1String("accept"))
            message = tr("cli_confirm_accept_message");
        else if (command.functionName == QLatin1String("decline"))
            message = tr("cli_confirm_decline_message");
        else if (address == QLatin1String("*"))
            message = tr("cli_confirm_bye_all_message");
        else
            message = tr("cli_confirm_bye_message");
        details = address;
        // Without a definite address the dialog shows the remote address of the call that is meant
        // now: a ringing one for accept and decline, the current one for bye. This changes only
        // the text shown; the handler receives the original arguments.
        if (address.isEmpty() || address == QLatin1String("*")) {
            const bool ringing = command.functionName != QLatin1String("bye");
            if (auto core = readyCore())
                if (auto call = findCall(core, QString(), ringing); call && call->getRemoteAddress())
                    details = Utils::fromCoreString(call->getRemoteAddress()->asStringUriOnly());
        }
    }
    qInfo().noquote() << logFormat().arg(
        QStringLiteral("Asking before running `%1` from a link").arg(command.functionName));
    // Created without a parent, since Qt does not move an object that has one to another thread.
    // It belongs on the application's thread, while the answer comes back on the thread of this
    // object.
    auto *dialog = new RequestDialog(message, details);
    if (auto *app = QCoreApplication::instance())
        dialog->moveToThread(app->thread());
    // Copies for the lambda, which runs long after the `command` reference may have ended.
    const Handler handler = command.handler;
    const QString name = command.functionName;
    connect(
        dialog, &RequestDialog::result, this,
        [this, dialog, handler, name, arguments](int result) {
            if (result == 1) {
                qInfo().noquote() << logFormat().arg(QStringLiteral("`%1` from a link accepted by the user").arg(name));
                (this->*handler)(arguments);
            } else {
                qInfo().noquote() << logFormat().arg(QStringLiteral("`%1` from a link refused by the user").arg(name));
                // A refused configuration also drops whatever was queued behind it; refusing
                // another command leaves the queue alone.
                if (name == kCliFetchConfig)
                    clearQueue();
            }
            dialog->deleteLater();
        },
        Qt::SingleShotConnection);
    emit confirmationRequested(dialog);
}

// ---- handlers ----

bool CliModel::waitForCore(Handler handler, const Arguments &arguments) {
    if (readyCore())
        return false;
    auto model = CoreModel::getInstance();
    if (!model)
        return true;
    // The next state change need not be the one to On. The handler then comes back here and
    // connects anew, so it waits through as many changes as it takes, with one connection at a
    // time.
    connect(
        model.get(), &CoreModel::globalStateChanged, this, [this, handler, arguments] { (this->*handler)(arguments); },
        Qt::SingleShotConnection);
    return true;
}

void CliModel::commandShow(Arguments) {
    emit showMainWindow();
}

void CliModel::commandUseSips(Arguments) {}

void CliModel::commandCall(Arguments arguments) {
    if (!arguments.contains(kCliSipAddress))
        return;
    if (waitForCore(&CliModel::commandCall, arguments))
        return;
    const QString address = arguments.value(kCliSipAddress);
    bool waiting = false;
    ToolModel::createCall(address, {}, {}, {}, vorlane::MediaEncryption::None, nullptr, &waiting);
    // A link opened before the line is ready calls once it is; the user is told the call waits.
    if (waiting)
        Utils::showInformationPopup(
            QCoreApplication::translate("Utils", "information_popup_call_waiting_title"),
            QCoreApplication::translate("Utils", "information_popup_call_waiting_message").arg(address.toHtmlEscaped()),
            true);
}

// "*" ends every call, an empty address the current one, and any other value the call with that
// remote address.
void CliModel::commandBye(Arguments arguments) {
    if (waitForCore(&CliModel::commandBye, arguments))
        return;
    auto core = readyCore();
    const QString address = arguments.value(kCliSipAddress);
    if (address == QLatin1String("*")) {
        core->terminateAllCalls();
        return;
    }
    if (auto call = findCall(core, address, false))
        call->terminate();
    else
        qWarning().noquote() << logFormat().arg(QStringLiteral("Cannot find a call to bye."));
}

// An empty address or "*" takes a ringing call first, so a second incoming call can be accepted
// while another one runs.
void CliModel::commandAccept(Arguments arguments) {
    if (waitForCore(&CliModel::commandAccept, arguments))
        return;
    if (auto call = findCall(readyCore(), arguments.value(kCliSipAddress), true))
        call->accept();
    else
        qWarning().noquote() << logFormat().arg(QStringLiteral("Cannot find a call to accept."));
}

// Chooses the call as commandAccept does, and gives the caller Declined as the reason.
void CliModel::commandDecline(Arguments arguments) {
    if (waitForCore(&CliModel::commandDecline, arguments))
        return;
    if (auto call = findCall(readyCore(), arguments.value(kCliSipAddress), true))
        call->decline(vorlane::Reason::Declined);
    else
        qWarning().noquote() << logFormat().arg(QStringLiteral("Cannot find a call to decline."));
}

void CliModel::commandFetchConfig(Arguments arguments) {
    const QString value = arguments.value(kCliFetchConfig);
    qInfo().noquote() << "Execute fetch-config with arg" << withoutUserInfo(value);
    if (value.isEmpty()) {
        qWarning().noquote() << "Fetch config has no url to process, return";
        return;
    }
    // Checked before waiting for the core, so a bad address is reported at once. A call repeated
    // by waitForCore passes through the same checks again.
    if (!isConfigurationAddress(value, true)) {
        qWarning().noquote() << logFormat().arg(
            QStringLiteral("Refused configuration address `%1`: an https URL or a local file is expected.")
                .arg(withoutUserInfo(value)));
        // The user asked for it: the refusal is shown as the core model's own is.
        if (auto coreModel = CoreModel::getInstance())
            emit coreModel->fetchConfigFailed(
                QCoreApplication::translate("CoreModel", "fetching_config_insecure_address_error_message"));
        return;
    }
    if (waitForCore(&CliModel::commandFetchConfig, arguments))
        return;
    // No null test here: waitForCore returned false, which it does only after reaching a core
    // through this same instance.
    CoreModel::getInstance()->useFetchConfig(value, false);
}
