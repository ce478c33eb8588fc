#pragma once

#include <optional>
#include <string>

namespace vorlane::chat_format {

// The engine's own body: messages, receipts, reactions and room changes as JSON.
inline constexpr const char *kNative = "application/vnd.vorlane.chat+json";
inline constexpr const char *kPlainText = "text/plain; charset=UTF-8";
inline constexpr const char *kComposing = "application/im-iscomposing+xml";
// What a MESSAGE may carry here, for Accept.
inline constexpr const char *kAccepted =
    "application/vnd.vorlane.chat+json, text/plain, message/cpim, application/im-iscomposing+xml";

// What a received MESSAGE body stands for.
struct Incoming {
    enum class Kind { Native, Text, Composing, Unsupported };
    Kind kind = Kind::Unsupported;
    std::string text;       // the body of a native message; the UTF-8 text of a plain one
    bool active = false;    // a composing notice: active or idle
    int refreshSeconds = 0; // a composing notice: when the next one comes at the latest, 0 when not said
};

// Reads a body by its Content-Type: the native JSON, plain text (in UTF-8, US-ASCII or ISO-8859-1), an
// isComposing document, or either of those two wrapped in message/cpim.
[[nodiscard]] Incoming read(const std::string &contentType, const std::string &body);

// Whether a peer's Accept (empty when it sent none) lets plain text through.
[[nodiscard]] bool acceptsPlainText(const std::string &accept);
// Whether a peer's Accept names isComposing documents.
[[nodiscard]] bool acceptsComposing(const std::string &accept);

// The text of a native message body whose contents are all text, joined by line breaks; nothing for an edit, a
// file, or a body of another kind, which plain text cannot carry.
[[nodiscard]] std::optional<std::string> plainTextOf(const std::string &nativeBody);

// An isComposing document: active with a refresh time, or idle.
[[nodiscard]] std::string composingDocument(bool active, int refreshSeconds);

} // namespace vorlane::chat_format
