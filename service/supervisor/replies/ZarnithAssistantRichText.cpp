/*
 * Turns an assistant reply written in Markdown into HTML, plain text and a list of its links.
 * Images become their labels as text, linked when the address is accepted, and text links with a
 * refused address lose their anchor. The order of work matters: the reply is cut and parsed, the
 * document is walked without edits while changes are noted, the changes are applied, and only then
 * are the HTML and plain text read out.
 */
#include "service/supervisor/replies/ZarnithAssistantRichText.hpp"

#include <QFont>
#include <QImage>
#include <QList>
#include <QSet>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextFragment>
#include <QUrl>

#include "service/ZarnithMediaFacts.hpp"

namespace ZarnithAssistantRichText {
namespace {
constexpr int kFontPixelSize = 15;
// Qt's Markdown reader drops an image without alternative text; a private-use character stands in for
// it while reading and is removed from the document and the labels afterwards.
constexpr char16_t kEmptyAlt = 0xE000;

// A fragment whose format is rewritten after the walk.
struct Rewrite {
    int position = 0;
    int length = 0;
    QString label;
    // Empty when the address is refused; the text then stays without a link.
    QString href;
    bool image = false;
    QTextCharFormat format;
};

void rewrite(QTextDocument &document, const Rewrite &noted) {
    QTextCursor cursor(&document);
    cursor.setPosition(noted.position);
    cursor.setPosition(noted.position + noted.length, QTextCursor::KeepAnchor);
    QTextCharFormat format = noted.format;
    // An image format carries an object type and an image name; both must go for the inserted
    // label to be ordinary text.
    format.setObjectType(QTextFormat::NoObject);
    format.clearProperty(QTextFormat::ImageName);
    format.setAnchor(!noted.href.isEmpty());
    format.setAnchorHref(noted.href);
    // Text that no longer links does not keep the link colour either.
    if (noted.href.isEmpty())
        format.clearForeground();
    // insertText replaces the selected image with the label. setCharFormat replaces the whole
    // format, whereas a merge would leave the cleared properties in place.
    if (noted.image)
        cursor.insertText(noted.label, format);
    else
        cursor.setCharFormat(format);
}
} // namespace

// Answers every request with a null image, so an image in a reply does not make the document read
// a file or an address.
QVariant Document::loadResource(int, const QUrl &) {
    return QImage();
}

QVariantMap renderReply(const QString &text, const QString &publicMediaHost) {
    QString source = text.left(kMaxReplyCharacters);
    // The cut may split a surrogate pair, so a lone high half at the end is dropped.
    if (!source.isEmpty() && source.back().isHighSurrogate())
        source.chop(1);
    Document document;
    QFont font = document.defaultFont();
    font.setPixelSize(kFontPixelSize);
    document.setDefaultFont(font);
    // Has to come before the placeholders are put in, so that those found later do not stem from
    // the reply itself.
    source.remove(QChar(kEmptyAlt));
    source.replace(QLatin1String("![]("), QStringLiteral("![%1](").arg(QChar(kEmptyAlt)));
    document.setMarkdown(
        source, QTextDocument::MarkdownFeatures(QTextDocument::MarkdownDialectGitHub | QTextDocument::MarkdownNoHTML));
    // Inside code, for example, ![]( is no image and its placeholder ends up as visible text. It
    // is removed before the walk, because a removal shifts the positions noted there.
    for (QTextCursor found = document.find(QString(QChar(kEmptyAlt))); !found.isNull();
         found = document.find(QString(QChar(kEmptyAlt)), found))
        found.removeSelectedText();

    QVariantList links;
    QSet<QString> keys;
    QList<Rewrite> rewrites;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            const QTextCharFormat format = fragment.charFormat();
            const bool image = format.isImageFormat();
            if (!image && !format.isAnchor())
                continue;
            const QString target = image ? format.toImageFormat().name() : format.anchorHref();
            const QUrl url = safeLinkUrl(target);
            const QString urlText = url.isEmpty() ? QString() : url.toString(QUrl::FullyEncoded);
            QString label = image ? format.property(QTextFormat::ImageAltText).toString().remove(QChar(kEmptyAlt))
                                  : fragment.text();
            if (label.isEmpty())
                label = image ? QStringLiteral("Image") : target;
            // Noted before the skips below, so refused images are rewritten too, and repeated
            // links or those past the limit still link in the text.
            if (image || urlText.isEmpty())
                rewrites.append({fragment.position(), fragment.length(), label, urlText, image, format});
            if (urlText.isEmpty())
                continue;
            const QUrl media = publicMediaUrl(url, publicMediaHost);
            const QString mediaText = media.isEmpty() ? QString() : media.toString(QUrl::FullyEncoded);
            // Two addresses with the same media address count as one link. A link with bold words
            // spans several fragments; the key lists it once, named after the first.
            const QString key = mediaText.isEmpty() ? urlText : mediaText;
            if (keys.contains(key) || links.size() >= kMaxLinks)
                continue;
            keys.insert(key);
            QString kind;
            if (!mediaText.isEmpty())
                kind = QStringLiteral("media");
            else if (image)
                kind = QStringLiteral("image");
            else
                kind = fileKind(urlText, label);
            // A media link whose label is just its own address is named "Shared media" instead.
            links.append(QVariantMap{{QStringLiteral("url"), urlText},
                                     {QStringLiteral("mediaUrl"), mediaText},
                                     {QStringLiteral("name"), !mediaText.isEmpty() && label == target
                                                                  ? QStringLiteral("Shared media")
                                                                  : label.left(kMaxLinkName)},
                                     {QStringLiteral("kind"), kind}});
        }
    }
    // From the last to the first, so that earlier positions stay valid.
    for (auto noted = rewrites.crbegin(); noted != rewrites.crend(); ++noted)
        rewrite(document, *noted);
    return {{QStringLiteral("html"), document.toHtml()},
            {QStringLiteral("links"), links},
            {QStringLiteral("plainText"), document.toPlainText()}};
}
} // namespace ZarnithAssistantRichText
