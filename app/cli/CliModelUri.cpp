/*
 * Turns the text of a link into queued commands. executeUriText() drives it: it cuts the
 * parameters off sip: and sips: links, maps the scheme to sip or sips, lets the library parse the
 * address and picks a command name from its headers, or from the raw text when parsing failed.
 * Command::executeUri() or Command::executeUrl() then queues the commands named in the parameters,
 * followed by the link's main command, and runNextProcess() starts the queue. A configuration link
 * branches off early and queues a fetch. The link's original scheme travels along, because it
 * decides whether parameters may name commands.
 */
#include <QDebug>
#include <QUrl>

#include "app/cli/CliModel.hpp"
#include "framework/utils/Utils.hpp"
#include "model/tool/ToolModel.hpp"
#include <vorlane/Address.hpp>
#include <vorlane/Factory.hpp>

namespace {
// splitUri() refuses a link whose scheme is absent here, so an entry of one of the two lists below
// has to stand in this one too.
const QStringList kAcceptedSchemes = {
    QStringLiteral("sip"),         QStringLiteral("sip-tolvar"), QStringLiteral("sips"),
    QStringLiteral("sips-tolvar"), QStringLiteral("tolvar-sip"), QStringLiteral("tolvar-sips"),
    QStringLiteral("tel"),         QStringLiteral("callto"),     QStringLiteral("tolvar-config")};
// These schemes still work: splitUri() logs a warning and goes on.
const QStringList kDeprecatedSchemes = {QStringLiteral("sips-tolvar"), QStringLiteral("tolvar-config")};
// Links of these schemes dial over TLS: their address keeps "sips".
const QStringList kSecureSchemes = {QStringLiteral("sips"), QStringLiteral("sips-tolvar"),
                                    QStringLiteral("tolvar-sips")};
const QString kConfigScheme = QStringLiteral("tolvar-config");
const QString kOwnWord = QStringLiteral("tolvar");
// Has to stay kOwnWord plus a hyphen. commandByHeaders() spells the same prefix out in its header
// names, so a change of the word must reach those as well.
const QString kUriOwnPrefix = QStringLiteral("tolvar-");
const QString kUriSipAddress = QStringLiteral("sip-address");
// Serves both as the command's key in commands() and as the name of the argument that carries the
// configuration address.
const QString kUriFetchConfig = QStringLiteral("fetch-config");
// Any valid domain: it is removed again at once.
const QString kPlaceholderDomain = QStringLiteral("placeholder.invalid");

QString sipWarning() {
    return QStringLiteral("sip and sips scheme does not take arguments into account anymore. Use sip-") + kOwnWord +
           QStringLiteral(" instead.");
}

QString methodWarning() {
    return QStringLiteral("\"method\" argument is deprecated. Use \"") + kOwnWord +
           QStringLiteral("-action\" instead.");
}

// For these two schemes the parameters of a link neither choose a command nor fill its arguments.
// The own variants, such as "sip-tolvar", do not match and keep theirs.
bool isSipScheme(const QString &scheme) {
    return scheme == QLatin1String("sip") || scheme == QLatin1String("sips");
}

QString withoutOwnPrefix(QString name) {
    if (name.startsWith(kUriOwnPrefix))
        name.remove(kUriOwnPrefix);
    return name;
}

// The interpreted address of an address text; a "sips:" text keeps its secure scheme (and so TLS).
std::shared_ptr<vorlane::Address> interpretAddress(QString text, bool secure) {
    if (text.startsWith(QLatin1String("sips:"), Qt::CaseInsensitive)) {
        text.remove(0, 5);
        secure = true;
    } else if (text.startsWith(QLatin1String("sip:"))) {
        text.remove(QStringLiteral("sip:"));
    }
    auto address = ToolModel::interpretUrl(text);
    if (address && secure) {
        // The scheme is changed on a clone, so the object ToolModel returned stays as it was. A
        // null result skips this and reaches the caller, which has to check for it.
        address = address->clone();
        address->setSecure(true);
    }
    return address;
}

// The value is stored under the command's own name, so the command finds its argument there. `sub`
// must be a key of commands(): value() gives a Command without a handler for an unknown one.
// Priority 1 sets these apart from the link's main command, which is queued with 0.
void queueSubCommand(CliModel *parent, const QString &sub, const QString &value) {
    parent->queueProcess({CliModel::commands().value(sub),
                          1,
                          parent,
                          {{sub, QString::fromUtf8(CliModel::decodeValue(value))}},
                          CliModel::Origin::Uri});
}
} // namespace

// The match is exact, so "TEL" is refused here; splitUri() lowers the case before it asks.
bool CliModel::isAcceptedScheme(const QString &scheme) {
    return kAcceptedSchemes.contains(scheme);
}

QString CliModel::withoutSipParameters(const QString &text) const {
    // The comparison is case-sensitive, so "SIP:bob?method=bye" passes unchanged. The later
    // isSipScheme() tests see the lowered scheme and still turn such a link into a call.
    if (!text.startsWith(QLatin1String("sip:")) && !text.startsWith(QLatin1String("sips:")))
        return text;
    const qsizetype question = text.indexOf(u'?');
    // Without a question mark, or with one as the last character, there are no parameters to drop
    // and no warning is due.
    if (question < 0 || question + 1 >= text.size())
        return text;
    qWarning().noquote() << logFormat().arg(sipWarning());
    const QString reduced = text.left(question);
    qInfo().noquote() << "Command has been reduced to " + textForLog(reduced);
    return reduced;
}

bool CliModel::splitUri(const QString &text, QString &scheme, QString &address) const {
    QStringList pieces = text.split(u':');
    // A text without a colon has no scheme: "bob" gives the address "sip:bob". `scheme` is left
    // untouched, so the caller must have set a default.
    if (pieces.size() == 1) {
        address = QStringLiteral("sip:") + text;
        return true;
    }
    scheme = pieces.first().toLower();
    qInfo().noquote() << logFormat().arg(QStringLiteral("Using scheme %1").arg(scheme));
    if (!isAcceptedScheme(scheme)) {
        qWarning().noquote()
            << QStringLiteral("Not a valid URI: `%1` Unsupported scheme: `%2`.").arg(textForLog(text), scheme);
        Utils::showInformationPopup(
            tr("info_popup_error_title"),
            tr("info_popup_cli_unsupported_scheme_message").arg(text.toHtmlEscaped(), scheme.toHtmlEscaped()), false);
        return false;
    }
    if (kDeprecatedSchemes.contains(scheme))
        qWarning().noquote() << scheme
                             << QStringLiteral("is deprecated. It will be removed in a further version. Use sip-") +
                                    kOwnWord
                             << "instead.";
    pieces.first() = kSecureSchemes.contains(scheme) ? QStringLiteral("sips") : QStringLiteral("sip");
    address = pieces.join(u':');
    return true;
}

void CliModel::executeConfigUri(const QString &text, const QString &scheme) {
    qWarning().noquote() << scheme
                         << QStringLiteral("is deprecated and will be removed in a further version. Please use sip-") +
                                kOwnWord
                         << "with" << kOwnWord + QStringLiteral("-fetch-config as an argument.");
    const Arguments arguments = parseArguments(text);
    const QString ownFetchConfig = kOwnWord + kUriFetchConfig;
    QString configAddress;
    // An address given as an argument is decoded and wins over the rest of the link; with both
    // spellings present, the one without the own word is taken.
    if (arguments.contains(kUriFetchConfig) || arguments.contains(ownFetchConfig)) {
        if (arguments.contains(kUriFetchConfig))
            qWarning().noquote() << QStringLiteral("\"fetch-config\" argument is deprecated and will be removed in "
                                                   "further version. Please use \"") +
                                        kOwnWord + QStringLiteral("fetch-config\" instead");
        configAddress = QString::fromUtf8(decodeValue(
            arguments.contains(kUriFetchConfig) ? arguments.value(kUriFetchConfig) : arguments.value(ownFetchConfig)));
    } else {
        QUrl url(text.mid(scheme.size() + 1));
        if (url.scheme().isEmpty())
            url.setScheme(QStringLiteral("https"));
        configAddress = url.toString();
    }
    // "show" is executed directly, before the fetch is even queued. The fetch carries Origin::Uri
    // because its address comes from the link, so the consent check can apply to it.
    commands().value(QStringLiteral("show")).execute({}, this);
    queueProcess({commands().value(kUriFetchConfig), 5, this, {{kUriFetchConfig, configAddress}}, Origin::Uri});
    runNextProcess();
}

std::shared_ptr<vorlane::Address> CliModel::parseUriAddress(QString &address) {
    const auto factory = vorlane::Factory::get();
    if (!Utils::isUsername(address))
        return factory->createAddress(Utils::toCoreString(address));
    auto libraryAddress = factory->createAddress(Utils::toCoreString(address + u'@' + kPlaceholderDomain));
    if (libraryAddress) {
        libraryAddress->setDomain({});
        // `address` is also an output: executeUri() later reads the address and its parameters
        // from this text. An empty result leaves the caller's text in place.
        if (const QString bare = Utils::fromCoreString(libraryAddress->asString()); !bare.isEmpty())
            address = bare;
    }
    return libraryAddress;
}

QString CliModel::commandByHeaders(const vorlane::Address &address, const QString &scheme) const {
    const auto header = [&](const char *headerName) { return Utils::fromCoreString(address.getHeader(headerName)); };
    // The program's own headers are commands of the own schemes only: a sip: or sips: link just calls.
    const auto ownCommand = [&](const QString &name) {
        if (!isSipScheme(scheme))
            return name;
        qWarning().noquote() << logFormat().arg(sipWarning());
        return QStringLiteral("call");
    };
    // The order of the tests is the precedence, wherever the headers stand in the link: method,
    // then action, then fetch-config, then use-sips. A link with none of them is a call.
    if (const QString method = header("method"); !method.isEmpty()) {
        if (!isSipScheme(scheme))
            qWarning().noquote() << methodWarning();
        return ownCommand(method);
    }
    if (const QString action = header("tolvar-action"); !action.isEmpty())
        return ownCommand(action);
    if (!header("tolvar-fetch-config").isEmpty())
        return ownCommand(kUriFetchConfig);
    if (!header("tolvar-use-sips").isEmpty())
        return ownCommand(QStringLiteral("use-sips"));
    return QStringLiteral("call");
}

QString CliModel::commandByParameters(const QString &text, const QString &scheme) const {
    const QStringList parts = text.split(u'?');
    // No parameters means no command at all: the empty name makes executeUriText() stop with a
    // warning, whereas parameters that name no command give "call" below.
    if (parts.size() < 2)
        return {};
    if (isSipScheme(scheme)) {
        qWarning().noquote() << logFormat().arg(sipWarning());
        return QStringLiteral("call");
    }
    QString name;
    for (const QString &parameter : parts.at(1).split(u'&')) {
        // The first parameter that yields a name wins, so here the position in the link decides,
        // unlike in commandByHeaders().
        if (!name.isEmpty())
            break;
        const QStringList pair = parameter.split(u'=');
        if (pair.size() < 2)
            continue;
        if (pair.first() == QLatin1String("method")) {
            qWarning().noquote() << methodWarning();
            name = pair.at(1);
        } else if (pair.first().startsWith(kUriOwnPrefix)) {
            // The parameter's name is the command, except for "action", whose value is:
            // "tolvar-use-sips=1" gives "use-sips" and "tolvar-action=bye" gives "bye".
            name = QString(pair.first()).remove(kUriOwnPrefix);
            qInfo().noquote() << "Detecting parameter method" << name;
            if (name == QLatin1String("action")) {
                name = pair.at(1);
                qInfo().noquote() << "Using method" << name;
            }
        }
    }
    return name.isEmpty() ? QStringLiteral("call") : name;
}

void CliModel::executeUriCommand(const Command &command, const QString &text, const QString &address,
                                 const QString &scheme, const std::shared_ptr<vorlane::Address> &libraryAddress) {
    // Without a parsed address there are no headers to read, so executeUrl() takes the untouched
    // link text apart by itself.
    if (!libraryAddress) {
        command.executeUrl(text, this);
        return;
    }
    qInfo().noquote() << "scheme is" << scheme;
    Arguments arguments;
    if (!command.argumentScheme.isEmpty() && isSipScheme(scheme)) {
        qWarning().noquote() << logFormat().arg(QStringLiteral("This scheme does not support arguments"));
    } else {
        // Each argument the command declares is looked up as a header of the same name, and its
        // key is inserted whatever the lookup finds.
        for (auto it = command.argumentScheme.cbegin(); it != command.argumentScheme.cend(); ++it)
            arguments.insert(it.key(), Utils::fromCoreString(libraryAddress->getHeader(Utils::toCoreString(it.key()))));
    }
    command.executeUri(address, arguments, this);
}

void CliModel::executeUriText(QString text) {
    // Parameters of sip: and sips: links are not commands.
    text = withoutSipParameters(text);
    // The default for a text without a scheme, which splitUri() does not fill in.
    QString scheme = QStringLiteral("sip");
    QString address;
    if (!splitUri(text, scheme, address))
        return;
    if (scheme == kConfigScheme) {
        executeConfigUri(text, scheme);
        return;
    }
    const auto libraryAddress = parseUriAddress(address);
    qInfo().noquote() << logFormat().arg(QStringLiteral("Detecting URI command: `%1`…").arg(textForLog(text)));
    const QString name =
        (libraryAddress ? commandByHeaders(*libraryAddress, scheme) : commandByParameters(text, scheme)).toLower();
    if (name.isEmpty()) {
        qWarning().noquote() << logFormat().arg(
            QStringLiteral("There is no method set in `%1`.").arg(textForLog(text)));
        return;
    }
    // This test has to come first: for a missing key the const map would return a default Command,
    // whose handler is null.
    if (!commands().contains(name)) {
        qWarning().noquote() << logFormat().arg(QStringLiteral("This command doesn't exist: `%1`.").arg(name));
        return;
    }
    executeUriCommand(commands()[name], text, address, scheme, libraryAddress);
    runNextProcess();
}

void CliModel::Command::executeUri(const QString &address, Arguments arguments, CliModel *parent) const {
    const QString query = QUrl(address, QUrl::TolerantMode).query();
    qInfo().noquote() << QStringLiteral("CliModel : execute uri : %1").arg(query);
    for (const QString &piece : query.split(u'&')) {
        qDebug().noquote() << QStringLiteral("CliModel : Detecting parameter : %1").arg(piece.section(u'=', 0, 0));
        const Arguments pairs = parseArguments(piece);
        for (auto it = pairs.cbegin(); it != pairs.cend(); ++it) {
            qDebug() << "process arg" << it.key() << it.value();
            const QString sub = parseFunctionName(it.key(), true);
            qDebug() << "subfonction" << sub;
            if (sub.isEmpty())
                continue;
            queueSubCommand(parent, sub, it.value());
            qDebug().noquote() << "parsing parameters" << sub << it.value();
        }
    }
    // `address` still starts with "sip:" or "sips:" here, so interpretAddress() finds the secure
    // case itself and false is enough. If the interpretation fails, only the main command is
    // dropped; the sub-commands above are already queued.
    const auto interpreted = interpretAddress(address.section(u'?', 0, 0), false);
    qInfo().noquote() << "CliModel: getting sip address "
                      << (interpreted ? Utils::fromCoreString(interpreted->asStringUriOnly())
                                      : QStringLiteral("null !"));
    if (!interpreted) {
        qWarning().noquote() << "CliModel: Could not get sip address from" << arguments.value(kUriSipAddress)
                             << "; not adding process";
        return;
    }
    // Replaces whatever a header supplied under this name, so the command gets the interpreted
    // address.
    arguments.insert(kUriSipAddress, Utils::fromCoreString(interpreted->asStringUriOnly()));
    parent->queueProcess({*this, 0, parent, arguments, Origin::Uri});
}

void CliModel::Command::executeUrl(const QString &url, CliModel *parent) const {
    const QStringList pieces = url.split(u'?');
    const QString query = pieces.size() >= 2 ? pieces.at(1) : url;
    const QString address =
        pieces.size() >= 2 && pieces.first().contains(u':') ? pieces.first().section(u':', 1, 1) : QString();
    qDebug().noquote() << QStringLiteral("CliModel : execute url : %1").arg(query);
    for (const QString &piece : query.split(u'&')) {
        qDebug().noquote() << QStringLiteral("CliModel : Detecting parameter : %1").arg(piece.section(u'=', 0, 0));
        const Arguments pairs = parseArguments(piece);
        for (auto it = pairs.cbegin(); it != pairs.cend(); ++it) {
            const QString shortName = withoutOwnPrefix(it.key());
            qDebug().noquote() << "Find function in" << it.key() << it.value();
            const QString sub = parseFunctionName(shortName, true);
            if (sub.isEmpty())
                continue;
            queueSubCommand(parent, sub, it.value());
            qDebug().noquote() << "parsing parameters" << shortName << it.value();
        }
    }
    Arguments arguments;
    // The address was cut out without its scheme, so whether it dials over TLS has to be read from
    // the link again.
    const bool secure = kSecureSchemes.contains(url.section(u':', 0, 0).toLower());
    // Unlike in executeUri(), an empty or uninterpretable address does not stop the command: it is
    // queued without a sip-address argument.
    if (!address.isEmpty())
        if (const auto interpreted = interpretAddress(address, secure))
            arguments.insert(kUriSipAddress, Utils::fromCoreString(interpreted->asStringUriOnly()));
    parent->queueProcess({*this, 0, parent, arguments, Origin::Uri});
}
