#pragma once

#include <QString>
#include <QTextDocument>
#include <QVariantMap>

// Assistant replies as rich text: Markdown without raw HTML, images turned into labelled links, unsafe
// links into plain text, and the list of links and media the reply names.
namespace ZarnithAssistantRichText {
// Most characters of a reply that are rendered, and most entries of "links".
inline constexpr qsizetype kMaxReplyCharacters = 80000;
inline constexpr qsizetype kMaxLinks = 16;
inline constexpr qsizetype kMaxLinkName = 240;

// A document that never loads anything: every resource is an empty image.
class Document : public QTextDocument {
public:
    using QTextDocument::QTextDocument;

protected:
    QVariant loadResource(int type, const QUrl &name) override;
};

// {"html", "links": [{"url", "mediaUrl", "name", "kind"}], "plainText"} of a reply's Markdown.
[[nodiscard]] QVariantMap renderReply(const QString &text, const QString &publicMediaHost);
} // namespace ZarnithAssistantRichText
