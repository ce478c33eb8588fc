// Links and mentions in a message text: the pieces of a split put back together are the text itself.
#include <QString>
#include <cstdlib>

#include "framework/text/UriPatterns.hpp"

namespace {
QString joined(const UriPatterns::Pieces &pieces) {
    QString text;
    for (const auto &piece : pieces)
        text += piece.second;
    return text;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    const UriPatterns::Pieces links = UriPatterns::extractLinks(text);
    if (joined(links) != text)
        std::abort();
    for (const auto &piece : links)
        if (piece.first)
            (void)UriPatterns::isClickableLink(piece.second);
    if (joined(UriPatterns::extractMentions(text)) != text)
        std::abort();
    return 0;
}
