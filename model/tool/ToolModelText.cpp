/*
 * Turns chat content into text for display, in two independent ways. One reduces a message to a
 * short plain line: a deleted notice, or the first decisive content, or else the names of its
 * files. The other turns plain text into rich text: links are cut out first, mentions are looked
 * for in the rest, and each piece is escaped as it is added to the output. Emoji are encoded for
 * each plain piece and bold is applied last, on the finished markup.
 */
#include "model/tool/ToolModel.hpp"

#include <QColor>

#include "framework/text/UriPatterns.hpp"
#include "framework/thread/Thread.hpp"
#include "framework/utils/Utils.hpp"
#include <vorlane/Address.hpp>
#include <vorlane/ChatMessage.hpp>
#include <vorlane/ChatRoom.hpp>
#include <vorlane/ConferenceInfo.hpp>
#include <vorlane/Content.hpp>
#include <vorlane/Factory.hpp>
#include <vorlane/Friend.hpp>
#include <vorlane/Participant.hpp>

namespace {
// The escapes of text shown as rich text; "<" and ">" get an invisible separator in front.
QString escapeText(const QString &text) {
    // Works one character at a time, so the "&" of an escape it has just written is not escaped
    // again, as could happen with successive replacements.
    QString escaped;
    escaped.reserve(text.size() + text.size() / 4);
    for (const QChar c : text) {
        switch (c.unicode()) {
        case u'&':
            escaped += QLatin1String("&amp;");
            break;
        case u'<':
            escaped += QChar(0x2063) + QLatin1String("&lt;");
            break;
        case u'>':
            escaped += QChar(0x2063) + QLatin1String("&gt;");
            break;
        case u'"':
            escaped += QLatin1String("&quot;");
            break;
        case u'\'':
            escaped += QLatin1String("&#039;");
            break;
        case u'\n':
            escaped += QLatin1String("<br>");
            break;
        default:
            escaped += c;
        }
    }
    return escaped;
}

// Only href is escaped here. The shown text goes in as it is, so callers must pass it through
// escapeText() beforehand.
QString anchor(const QString &colour, const QString &href, const QString &shown) {
    return QLatin1String("<a style=\"color:") + colour + QLatin1String(";\" href=\"") + href.toHtmlEscaped() +
           QLatin1String("\">") + shown + QLatin1String("</a>");
}

// Characters of a mention's user name; the shared pattern also matches punctuation that ends a sentence.
qsizetype mentionNameLength(const QString &word) {
    // Counting starts at 1 to step over the leading "@". For "@bob.," the loop stops at the comma
    // with 5, then the full stop is dropped and 4 remains, while the inner dot of "@a.b" is kept.
    // Letters outside ASCII end the name.
    qsizetype length = 1;
    while (length < word.size()) {
        const QChar c = word.at(length);
        if (!(c.isLetterOrNumber() && c.unicode() < 0x80) && c != u'.' && c != u'-' && c != u'_')
            break;
        ++length;
    }
    while (length > 1 && word.at(length - 1) == u'.')
        --length; // a full stop after a name ends the sentence
    return length;
}

// The escaped plain text with mentions of the room's participants as mention elements.
QString encodePlain(const QString &text, const QString &colour, const std::shared_ptr<vorlane::ChatRoom> &room) {
    // Without a room there are no participants to match, so mentions stay ordinary text.
    if (!room)
        return Utils::encodeEmojiToQmlRichFormat(escapeText(text));
    QString result;
    const auto participants = room->getParticipants();
    for (const auto &[isMention, piece] : UriPatterns::extractMentions(text)) {
        if (!isMention) {
            result += escapeText(piece);
            continue;
        }
        const qsizetype length = mentionNameLength(piece);
        const QString word = piece.left(length);
        const std::string name = word.mid(1).toStdString();
        std::shared_ptr<const vorlane::Address> address;
        for (const auto &participant : participants) {
            const auto candidate = participant ? participant->getAddress() : nullptr;
            // The user name must match exactly, including case; the first participant that fits
            // wins.
            if (candidate && candidate->getUsername() == name) {
                address = candidate;
                break;
            }
        }
        // A mention of someone outside the room is shown as typed. The test for an empty name
        // keeps a lone "@" from matching a participant without a user name.
        if (!address || name.empty()) {
            result += escapeText(piece);
            continue;
        }
        // The typed word is the fallback. A contact replaces it with the display name of its
        // address or, failing that, its own name, while the link keeps pointing to the
        // participant's address.
        QString shown = word;
        if (const auto contact = ToolModel::findFriendByAddress(address)) {
            const auto contactAddress = contact->getAddress();
            QString display = contactAddress ? Utils::fromCoreString(contactAddress->getDisplayName()) : QString();
            if (display.isEmpty())
                display = Utils::fromCoreString(contact->getName());
            if (!display.isEmpty())
                shown = QLatin1Char('@') + display;
        }
        result += anchor(colour, QLatin1String("mention:") + Utils::fromCoreString(address->asStringUriOnly()),
                         escapeText(shown));
        // What the pattern matched beyond the name is put back after the link: for "@bob." the
        // full stop follows the anchor.
        result += escapeText(piece.mid(length));
    }
    return Utils::encodeEmojiToQmlRichFormat(result);
}
} // namespace

namespace {
// Final stops the caller's loop, FileName is collected and the loop goes on, and None leaves the
// content out.
enum class ContentText { Final, FileName, None };

// The text one content stands for; Final ends the search over a list of contents.
ContentText contentText(const std::shared_ptr<vorlane::Content> &content, QString *text) {
    if (!content)
        return ContentText::None;
    if (content->isText()) {
        *text = Utils::fromCoreString(content->getUtf8Text());
        // An empty text part does not end the search, so a later content can still supply the
        // line.
        return text->isEmpty() ? ContentText::None : ContentText::Final;
    }
    // Tested before the file kinds, so a recording that also counts as a file is shown by its
    // length and not by its file name.
    if (content->isVoiceRecording()) {
        //: A voice message in a conversation list; %1 is its length.
        *text = ToolModel::tr("voice_recording_duration").arg(Utils::formatDuration(content->getFileDuration()));
        return ContentText::Final;
    }
    if (content->isFile() || content->isFileTransfer() || content->isFileEncrypted()) {
        *text = Utils::fromCoreString(content->getName());
        return ContentText::FileName;
    }
    if (content->isIcalendar()) {
        const auto info = vorlane::Factory::get()->createConferenceInfoFromIcalendarContent(content);
        // An invitation that cannot be parsed, or one in a state not listed below, is skipped like
        // an unknown content.
        if (!info)
            return ContentText::None;
        switch (info->getState()) {
        case vorlane::ConferenceInfo::State::New:
            *text = ToolModel::tr("conference_invitation");
            break;
        case vorlane::ConferenceInfo::State::Updated:
            *text = ToolModel::tr("conference_invitation_updated");
            break;
        case vorlane::ConferenceInfo::State::Cancelled:
            *text = ToolModel::tr("conference_invitation_cancelled");
            break;
        default:
            return ContentText::None;
        }
        return ContentText::Final;
    }
    // The parts go through the same rules recursively. The result is final even when it is empty,
    // so contents after a multipart are not looked at.
    if (content->isMultipart()) {
        *text = ToolModel::getMessageFromContent(content->getParts());
        return ContentText::Final;
    }
    return ContentText::None;
}
} // namespace

// The first final content wins and drops file names gathered before it: "a.pdf" followed by the
// text "hi" gives "hi", while "a.pdf" and "b.png" alone give "a.pdf, b.png".
QString ToolModel::getMessageFromContent(const std::list<std::shared_ptr<vorlane::Content>> &contents) {
    checkLibraryThread(QStringLiteral("[ToolModel]: %1").arg(QLatin1String(Q_FUNC_INFO)));
    QStringList fileNames;
    for (const auto &content : contents) {
        QString text;
        switch (contentText(content, &text)) {
        case ContentText::Final:
            return text;
        case ContentText::FileName:
            fileNames.append(text);
            break;
        case ContentText::None:
            break;
        }
    }
    return fileNames.join(QLatin1String(", "));
}

QString ToolModel::getMessageFromContent(const std::shared_ptr<vorlane::Content> &content) {
    QString text;
    return contentText(content, &text) == ContentText::None ? QString() : text;
}

QString ToolModel::getMessageFromMessage(const std::shared_ptr<vorlane::ChatMessage> &message) {
    if (!message)
        return {};
    // The retraction test comes before the contents are read, so a deleted message shows only the
    // notice, worded by who sent it.
    if (message->isRetracted())
        return message->isOutgoing() ? tr("conversation_message_content_deleted_by_us_label")
                                     : tr("conversation_message_content_deleted_label");
    return getMessageFromContent(message->getContents());
}

QString ToolModel::encodeTextToQmlRichFormat(const QString &text, const QString &textPartToBold,
                                             const QVariantMap &options,
                                             const std::shared_ptr<vorlane::ChatRoom> &chatRoom) {
    const QString colour = QColor(QStringLiteral("#4AA8FF")).name();
    const bool noLink = options.value(QStringLiteral("noLink"), false).toBool();

    // Links are cut from the plain text first; mentions are then found in the text between them, so
    // no pattern ever sees markup.
    UriPatterns::Pieces pieces;
    // With noLink the whole text is one plain piece, so addresses are not clickable but mentions
    // still are.
    if (noLink)
        pieces.append({false, text});
    else
        pieces = UriPatterns::extractLinks(text);

    QString output;
    bool followsLink = false;
    for (const auto &[isLink, piece] : pieces) {
        if (isLink && UriPatterns::isClickableLink(piece)) {
            QString link = piece;
            const bool comma = link.endsWith(QLatin1Char(','));
            if (comma)
                link.chop(1);
            const QString target = link.startsWith(QLatin1String("www")) ? QLatin1String("http://") + link : link;
            output += anchor(colour, target, escapeText(link));
            if (comma)
                output += QLatin1Char(',');
            followsLink = true;
            continue;
        }
        QString plain = piece;
        // Text right after a link is set apart by one space, added only if it does not begin with
        // one. A piece taken for a link but not clickable also ends up here and is encoded as
        // plain text.
        if (followsLink && !plain.startsWith(QLatin1Char(' ')))
            plain.prepend(QLatin1Char(' '));
        output += encodePlain(plain, colour, chatRoom);
        followsLink = false;
    }
    // A link at the very end also gets a space after it, since no plain piece follows to bring
    // one.
    if (followsLink && !output.endsWith(QLatin1Char(' ')))
        output += QLatin1Char(' ');

    if (!textPartToBold.isEmpty())
        output = Utils::boldTextPartInRichText(output, textPartToBold);
    return QLatin1String("<p style='white-space: pre-wrap;'>") + output + QLatin1String("</p>");
}
