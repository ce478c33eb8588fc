// Names, addresses, initials and small text tests of Utils.
#include <QCoreApplication>
#include <QHash>
#include <QJsonDocument>
#include <QLocale>
#include <QRandomGenerator>
#include <QUrl>
#include <algorithm>
#include <cstdlib>

#include "framework/base/BuildInfo.hpp"
#include "framework/utils/Utils.hpp"

namespace {

const QString kDefaultVerificationAlphabet = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789");

// First code point of a text, with its surrogate pair when it has one.
QString firstCodePoint(const QString &text) {
    if (text.isEmpty())
        return {};
    // Both halves are tested, so a lone surrogate is returned as a single unit and the second read
    // stays inside the text.
    if (text.size() > 1 && text.at(0).isHighSurrogate() && text.at(1).isLowSurrogate())
        return text.left(2);
    return text.left(1);
}

char32_t toCodePoint(const QString &character) {
    const auto codePoints = character.toUcs4();
    return codePoints.isEmpty() ? 0 : codePoints.first();
}

// Text with every case-insensitive occurrence of part wrapped in bold, all pieces HTML-escaped.
QString boldPlainText(const QString &text, const QString &part) {
    // part must not be empty: the search would then match at the same place forever. Both callers
    // test for that. For "Anna" and "an", only "An" is wrapped and "na" follows as it is.
    QString result;
    qsizetype from = 0;
    qsizetype at = text.indexOf(part, 0, Qt::CaseInsensitive);
    while (at >= 0) {
        result += text.mid(from, at - from).toHtmlEscaped();
        result += QLatin1String("<b>") + text.mid(at, part.size()).toHtmlEscaped() + QLatin1String("</b>");
        from = at + part.size();
        at = text.indexOf(part, from, Qt::CaseInsensitive);
    }
    return result + text.mid(from).toHtmlEscaped();
}

// The characters a run of rich text stands for: entities decoded, unknown ones kept as written.
QString decodeEntities(const QString &run) {
    // Only entities closed by a semicolon count. For example "&#65;" and "&#x41;" both become "A",
    // while "&copy;" is not in the table and stays as written.
    static const QRegularExpression entity(QStringLiteral("&(#[xX][0-9a-fA-F]+|#[0-9]+|[a-zA-Z]+);"));
    QString decoded;
    qsizetype from = 0;
    for (auto it = entity.globalMatch(run); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        decoded += run.mid(from, match.capturedStart() - from);
        const QString name = match.captured(1);
        char32_t code = 0;
        bool ok = false;
        if (name.startsWith(QLatin1String("#x"), Qt::CaseInsensitive))
            code = name.mid(2).toUInt(&ok, 16);
        else if (name.startsWith(QLatin1Char('#')))
            code = name.mid(1).toUInt(&ok, 10);
        else {
            static const QHash<QString, char32_t> named = {
                {QStringLiteral("amp"), U'&'},  {QStringLiteral("lt"), U'<'},    {QStringLiteral("gt"), U'>'},
                {QStringLiteral("quot"), U'"'}, {QStringLiteral("apos"), U'\''}, {QStringLiteral("nbsp"), 0xA0}};
            code = named.value(name.toLower(), 0);
            ok = code != 0;
        }
        // Zero, values above 0x10FFFF and the surrogate range 0xD800 to 0xDFFF are not accepted as
        // characters, so such references stay as written. A number too large for toUInt leaves ok
        // false and ends the same way.
        if (ok && code > 0 && code <= 0x10FFFF && (code < 0xD800 || code > 0xDFFF))
            decoded += QString::fromUcs4(&code, 1);
        else
            decoded += match.captured();
        from = match.capturedEnd();
    }
    return decoded + run.mid(from);
}

} // namespace

QString Utils::getUsername(const QString &address) {
    QString username = address;
    if (username.startsWith(QLatin1String("sip:")))
        username.remove(QLatin1String("sip:"));
    // The last '@' is the separator, so "a@b@c" gives "a@b"; text without one is kept whole.
    const qsizetype at = username.lastIndexOf(QLatin1Char('@'));
    if (at >= 0)
        username.truncate(at);
    return username;
}

QString Utils::getGivenNameFromFullName(const QString &fullName) {
    if (fullName.isEmpty())
        return {};
    return fullName.split(QLatin1Char(' ')).first();
}

QString Utils::getFamilyNameFromFullName(const QString &fullName) {
    if (fullName.isEmpty())
        return {};
    // Everything after the first space is the family name: "A B C" gives "B C", and a single word
    // gives an empty string.
    QStringList parts = fullName.split(QLatin1Char(' '));
    parts.removeFirst();
    return parts.join(QLatin1Char(' '));
}

QString Utils::getInitials(const QString &username, int letterCount) {
    if (username.isEmpty())
        return {};
    static const QRegularExpression separators(QStringLiteral("[\\s\\.]+"));
    const QStringList parts = username.split(separators);
    // A name that starts with an emoji is shown by that emoji alone, with no letter from later
    // parts.
    if (isEmojiCodePoint(toCodePoint(firstCodePoint(username))))
        return firstCodePoint(parts.first());

    QStringList letters;
    for (const QString &part : parts) {
        if (part.isEmpty())
            continue;
        // At least one letter is taken whatever letterCount says, and never more than two:
        // "john.doe smith" with a letterCount of 3 gives "JD".
        if (!letters.isEmpty() && (letters.size() >= letterCount || letters.size() >= 2))
            break;
        letters << firstCodePoint(part);
    }
    return QLocale().toUpper(letters.join(QString()));
}

bool Utils::isUsername(const QString &txt) {
    // Accepts an optional sip: or sips: prefix and then one or more of the listed characters. '@'
    // is not among them, so a full address with a domain fails.
    static const QRegularExpression pattern(QStringLiteral("^(<?sips?:)?[a-zA-Z0-9+_.\\-]+>?$"));
    return pattern.match(txt).hasMatch();
}

bool Utils::isInteger(const QString &text) {
    // anchoredPattern makes the whole text match, so "12a", "-5" and the empty string are refused.
    static const QRegularExpression pattern(QRegularExpression::anchoredPattern(QStringLiteral("\\d+")));
    return pattern.match(text).hasMatch();
}

bool Utils::isValidURL(const QString &url) {
    return QUrl(url, QUrl::TolerantMode).isValid();
}

bool Utils::stringMatchFormat(const QString &toMatch, const QRegularExpression &regExp) {
    return regExp.isValid() && regExp.match(toMatch).hasMatch();
}

bool Utils::isEmptyMessage(const QString &message) {
    return message.trimmed().isEmpty();
}

bool Utils::isEmojiCodePoint(char32_t c) {
    // The ranges include 0x200D and 0xFE0F, the joiner and a variation selector, because composed
    // emojis carry them between or after the visible code points.
    return (c >= 0x1F000 && c <= 0x1F02F) || (c >= 0x1F0A0 && c <= 0x1F64F) || (c >= 0x1F680 && c <= 0x1F77F) ||
           (c >= 0x1F800 && c <= 0x1F9FF) || (c >= 0x1FA70 && c <= 0x1FAFF) || (c >= 0x2300 && c <= 0x23FF) ||
           (c >= 0x2600 && c <= 0x27BF) || (c >= 0x2194 && c <= 0x2199) || c == 0x21A9 || c == 0x21AA || c == 0x25AA ||
           c == 0x25AB || (c >= 0x25B6 && c <= 0x25C0) || (c >= 0x25FB && c <= 0x25FE) || c == 0x200D || c == 0xFE0F;
}

bool Utils::isOnlyEmojis(const QString &text) {
    if (text.isEmpty())
        return false;
    const auto codePoints = text.toUcs4();
    // Codes up to 0x20 pass as well, so spaces and line breaks between emojis do not spoil the
    // result.
    return std::all_of(codePoints.cbegin(), codePoints.cend(),
                       [](char32_t c) { return c <= 0x20 || isEmojiCodePoint(c); });
}

QString Utils::encodeEmojiToQmlRichFormat(const QString &body) {
    return body;
}

QString Utils::capitalizeWords(const QString &text) {
    QString result;
    result.reserve(text.size());
    bool inWord = false;
    for (qsizetype i = 0; i < text.size();) {
        const char32_t codePoint =
            text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()
                ? QChar::surrogateToUcs4(text.at(i), text.at(i + 1))
                : char32_t(text.at(i).unicode());
        const qsizetype length = codePoint > 0xFFFF ? 2 : 1;
        // Marks count as part of a word, so a combining accent does not start a new one.
        // Apostrophes and hyphens end a word: "o'neil-smith 3d" gives "O'Neil-Smith 3d", where the
        // d follows a digit and stays small.
        const bool wordPart = QChar::isLetterOrNumber(codePoint) || QChar::isMark(codePoint);
        if (wordPart && !inWord && QChar::isLower(codePoint)) {
            const char32_t titled = QChar::toTitleCase(codePoint);
            result += QString::fromUcs4(&titled, 1);
        } else
            result += text.mid(i, length);
        inWord = wordPart;
        i += length;
    }
    return result;
}

QString Utils::boldTextPart(const QString &text, const QString &regex) {
    // The text is plain: the result is rich text, escaped, with matches in the text's own letter case.
    if (regex.isEmpty())
        return text.toHtmlEscaped();
    return boldPlainText(text, regex);
}

QString Utils::boldTextPartInRichText(const QString &richText, const QString &part) {
    if (part.isEmpty())
        return richText;
    // Tags are copied as they are; only the text between them is searched and bolded.
    QString result;
    qsizetype position = 0;
    // Each round handles one run of text and the tag after it, so a match that spans a tag is not
    // found. With one letter before a tag of three characters, tagStart is 1, tagEnd is 3 and the
    // next round begins at 4.
    while (position < richText.size()) {
        const qsizetype tagStart = richText.indexOf(QLatin1Char('<'), position);
        const qsizetype runEnd = tagStart < 0 ? richText.size() : tagStart;
        const QString run = richText.mid(position, runEnd - position);
        const QString decoded = decodeEntities(run);
        // Decoding lets a search for "&" find "&amp;" without matching inside entity names.
        // boldPlainText escapes the run again; a run without a match keeps its original spelling.
        result += decoded.contains(part, Qt::CaseInsensitive) ? boldPlainText(decoded, part) : run;
        if (tagStart < 0)
            break;
        const qsizetype tagEnd = richText.indexOf(QLatin1Char('>'), tagStart);
        // An unclosed tag ends the work: the rest is copied unsearched.
        if (tagEnd < 0) {
            result += richText.mid(tagStart);
            break;
        }
        result += richText.mid(tagStart, tagEnd + 1 - tagStart);
        position = tagEnd + 1;
    }
    return result;
}

QString Utils::getAddressToDisplay(const QVariantList &addressList, const QString &filter,
                                   const QString &defaultAddress) {
    if (filter.isEmpty())
        return defaultAddress;
    // The first entry whose address contains the filter wins, with letter case respected; an entry
    // without an address reads as empty and is passed over.
    for (const QVariant &entry : addressList) {
        const QString address = entry.toMap().value(QStringLiteral("address")).toString();
        if (address.contains(filter))
            return address;
    }
    return defaultAddress;
}

QVariantList Utils::append(const QVariantList &a, const QVariantList &b) {
    return a + b;
}

QVariantMap Utils::makeFlagTextMap(const QString &flag, const QString &text) {
    return {{QStringLiteral("flag"), flag}, {QStringLiteral("text"), text}};
}

QVariantMap Utils::makeLabelAddressMap(const QString &label, const QString &address) {
    return {{QStringLiteral("label"), label}, {QStringLiteral("address"), address}};
}

QVariantMap Utils::makeDeviceMap(const QString &name, const QString &address, int level) {
    return {
        {QStringLiteral("name"), name}, {QStringLiteral("address"), address}, {QStringLiteral("securityLevel"), level}};
}

QStringList Utils::generateSecurityLettersArray(int arraySize, int correctIndex, const QString &correctCode) {
    QString alphabet = tr("call_zrtp_token_verification_possible_characters");
    // Without a catalogue the lookup gives back the text id, which is no alphabet.
    if (alphabet.isEmpty() || alphabet == QLatin1String("call_zrtp_token_verification_possible_characters"))
        alphabet = kDefaultVerificationAlphabet;
    // Never ask for more distinct pairs than the alphabet can make: the draw would not end.
    const qsizetype pairs = alphabet.size() * alphabet.size();
    int size = int(std::min<qsizetype>(arraySize, pairs));
    // When the correct code has no place in the list it is still barred from the draw, so one pair
    // fewer is available: 36 * 36 - 1 = 1295 with the default alphabet.
    if (correctIndex < 0 || correctIndex >= size)
        size = int(std::min<qsizetype>(size, pairs - 1));
    QStringList result;
    for (int index = 0; index < size; ++index) {
        if (index == correctIndex) {
            result << correctCode;
            continue;
        }
        QString pair;
        do {
            // A draw is repeated while it equals an earlier entry or the correct code, so the
            // correct code can only stand at correctIndex.
            pair = QString(alphabet.at(std::rand() % alphabet.size())) + alphabet.at(std::rand() % alphabet.size());
        } while (result.contains(pair) || pair == correctCode);
        result << pair;
    }
    return result;
}

int Utils::getRandomIndex(int size) {
    // bounded() excludes its limit, so the result runs from 0 to size - 1; a size of zero or less
    // gives 0.
    return size > 0 ? int(QRandomGenerator::global()->bounded(quint32(size))) : 0;
}

QJsonObject Utils::decodeJwtPayload(const QString &token) {
    const QStringList parts = token.split(QLatin1Char('.'));
    if (parts.size() < 2)
        return {};
    QString payload = parts.at(1);
    // A JWT uses the URL form of Base64 without padding, so the standard characters and the "="
    // signs are put back first: a payload of 10 characters gets two. Data that is no JSON object
    // ends as an empty one.
    payload.replace(QLatin1Char('-'), QLatin1Char('+')).replace(QLatin1Char('_'), QLatin1Char('/'));
    while (payload.size() % 4 != 0)
        payload += QLatin1Char('=');
    return QJsonDocument::fromJson(QByteArray::fromBase64(payload.toLatin1())).object();
}

QString Utils::getApplicationProduct() {
    QString version = QCoreApplication::applicationVersion();
    if (version.isEmpty())
        version = BuildInfo::version();
    return QStringLiteral("Zarnith-Desktop").remove(QLatin1Char(' ')) + QLatin1Char('/') + version;
}
