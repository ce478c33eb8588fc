/*
 * Turns toast XML into a ToastDocument in one forward pass. load() fills a fresh object as start
 * elements go by, however deep they lie below the root, and hands it out only if the whole text
 * parsed without error. A caller therefore gets a complete document or null.
 */
#include "desktop/ToastDocument.hpp"

#include <QXmlStreamReader>

namespace desktop {

std::shared_ptr<ToastDocument> ToastDocument::load(const QString &xml, long *result) {
    auto document = std::make_shared<ToastDocument>();
    document->m_xml = xml;
    QXmlStreamReader reader(xml);
    bool sawToast = false;
    while (!reader.atEnd()) {
        if (reader.readNext() != QXmlStreamReader::StartElement)
            continue;
        const auto name = reader.name();
        const QXmlStreamAttributes attributes = reader.attributes();
        if (name == u"toast") {
            // One root only; the reader reports a second one as an error.
            sawToast = true;
            document->m_launch = attributes.value(QLatin1String("launch")).toString();
            document->m_scenario = attributes.value(QLatin1String("scenario")).toString();
        } else if (!sawToast) {
            // A first element other than toast ends the pass at once, and the check after the loop
            // then yields null.
            break;
        } else if (name == u"text") {
            // This moves the reader on to the end tag, so markup nested in a text adds to its
            // string and makes no entries of its own.
            document->m_texts << reader.readElementText(QXmlStreamReader::IncludeChildElements);
        } else if (name == u"image" && document->m_image.isEmpty()) {
            // An image with an empty src leaves the slot free for a later one.
            document->m_image = attributes.value(QLatin1String("src")).toString();
        } else if (name == u"action") {
            document->m_actions << Action{attributes.value(QLatin1String("content")).toString(),
                                          attributes.value(QLatin1String("arguments")).toString(),
                                          attributes.value(QLatin1String("imageUri")).toString()};
        } else if (name == u"audio") {
            document->m_silent = attributes.value(QLatin1String("silent")) == u"true";
        }
    }
    if (reader.hasError() || !sawToast) {
        if (result)
            *result = XmlInvalid;
        return nullptr;
    }
    if (result)
        *result = 0;
    return document;
}

} // namespace desktop
