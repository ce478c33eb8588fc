#include "chat/ChatFormats.hpp"

#include "core/Text.hpp"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QString>
#include <QXmlStreamReader>

namespace vorlane::chat_format {

namespace {

std::string trimmed(const std::string &text) {
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string::npos)
        return {};
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// "type/subtype" in lower case, and the charset parameter, unquoted and in lower case.
struct MediaType {
    std::string type, charset;
};
MediaType mediaType(const std::string &value) {
    MediaType out;
    size_t start = value.find(';');
    out.type = lower(trimmed(value.substr(0, start)));
    while (start != std::string::npos) {
        const size_t next = value.find(';', start + 1);
        const std::string param = value.substr(start + 1, next == std::string::npos ? next : next - start - 1);
        if (const size_t eq = param.find('=');
            eq != std::string::npos && lower(trimmed(param.substr(0, eq))) == "charset") {
            std::string charset = trimmed(param.substr(eq + 1));
            if (charset.size() >= 2 && charset.front() == '"' && charset.back() == '"')
                charset = charset.substr(1, charset.size() - 2);
            out.charset = lower(charset);
        }
        start = next;
    }
    return out;
}

std::optional<std::string> text(const std::string &charset, const std::string &body) {
    if (charset.empty() || charset == "utf-8" || charset == "utf8" || charset == "us-ascii")
        return body;
    if (charset == "iso-8859-1" || charset == "latin1" || charset == "iso_8859-1")
        return QString::fromLatin1(body.data(), qsizetype(body.size())).toStdString();
    return std::nullopt;
}

Incoming composing(const std::string &body) {
    Incoming out;
    QXmlStreamReader xml(QByteArray::fromStdString(body));
    bool root = false;
    while (xml.readNextStartElement()) {
        if (!root) {
            if (xml.name() != QLatin1String("isComposing"))
                return out;
            root = true;
            continue;
        }
        const auto name = xml.name().toString();
        const auto value = xml.readElementText().trimmed();
        if (name == QLatin1String("state"))
            out.active = value == QLatin1String("active");
        else if (name == QLatin1String("refresh"))
            out.refreshSeconds = std::max(0, value.toInt());
    }
    if (root && !xml.hasError())
        out.kind = Incoming::Kind::Composing;
    return out;
}

// The payload of a CPIM message (RFC 3862): its own headers, a blank line, the MIME headers of the payload, a blank
// line and the payload.
Incoming cpim(const std::string &body) {
    const auto blank = [&](size_t from, size_t *after) {
        for (const char *separator : {"\r\n\r\n", "\n\n"})
            if (const size_t at = body.find(separator, from); at != std::string::npos) {
                *after = at + std::char_traits<char>::length(separator);
                return at;
            }
        return std::string::npos;
    };
    size_t mime = 0, payload = 0;
    if (blank(0, &mime) == std::string::npos)
        return {};
    const size_t end = blank(mime, &payload);
    if (end == std::string::npos)
        return {};
    std::string contentType;
    size_t line = mime;
    while (line < end) {
        size_t next = body.find('\n', line);
        if (next == std::string::npos || next > end)
            next = end;
        std::string header = body.substr(line, next - line);
        if (!header.empty() && header.back() == '\r')
            header.pop_back();
        if (const size_t colon = header.find(':');
            colon != std::string::npos && lower(trimmed(header.substr(0, colon))) == "content-type")
            contentType = trimmed(header.substr(colon + 1));
        line = next + 1;
    }
    const auto type = mediaType(contentType).type;
    if (type != "text/plain" && type != kComposing)
        return {};
    return read(contentType, body.substr(payload));
}

} // namespace

Incoming read(const std::string &contentType, const std::string &body) {
    const auto type = mediaType(contentType);
    Incoming out;
    if (type.type == kNative) {
        out.kind = Incoming::Kind::Native;
        out.text = body;
    } else if (type.type == "text/plain") {
        if (auto converted = text(type.charset, body)) {
            out.kind = Incoming::Kind::Text;
            out.text = std::move(*converted);
        }
    } else if (type.type == kComposing) {
        out = composing(body);
    } else if (type.type == "message/cpim") {
        out = cpim(body);
    }
    return out;
}

bool acceptsPlainText(const std::string &accept) {
    // A peer that names nothing takes plain text, which every endpoint of instant messages must (RFC 3428).
    if (trimmed(accept).empty())
        return true;
    size_t start = 0;
    while (start <= accept.size()) {
        const size_t end = std::min(accept.find(',', start), accept.size());
        const auto type = mediaType(accept.substr(start, end - start)).type;
        if (type == "text/plain" || type == "text/*" || type == "*/*")
            return true;
        start = end + 1;
    }
    return false;
}

bool acceptsComposing(const std::string &accept) {
    return lower(accept).find(kComposing) != std::string::npos;
}

std::optional<std::string> plainTextOf(const std::string &nativeBody) {
    const auto object = QJsonDocument::fromJson(QByteArray::fromStdString(nativeBody)).object();
    if (object.value(QStringLiteral("kind")).toString() != QLatin1String("message") ||
        !object.value(QStringLiteral("replaces")).toString().isEmpty())
        return std::nullopt;
    QStringList texts;
    for (const auto &value : object.value(QStringLiteral("contents")).toArray()) {
        const auto part = value.toObject();
        if (part.contains(QStringLiteral("file")) ||
            part.value(QStringLiteral("type")).toString() != QLatin1String("text"))
            return std::nullopt;
        texts << part.value(QStringLiteral("text")).toString();
    }
    if (texts.isEmpty())
        return std::nullopt;
    return texts.join(QLatin1Char('\n')).toStdString();
}

std::string composingDocument(bool active, int refreshSeconds) {
    std::string document = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                           "<isComposing xmlns=\"urn:ietf:params:xml:ns:im-iscomposing\">\n"
                           "<state>";
    document += active ? "active" : "idle";
    document += "</state>\n<contenttype>text/plain</contenttype>\n";
    if (active && refreshSeconds > 0)
        document += "<refresh>" + std::to_string(refreshSeconds) + "</refresh>\n";
    return document + "</isComposing>\n";
}

} // namespace vorlane::chat_format
