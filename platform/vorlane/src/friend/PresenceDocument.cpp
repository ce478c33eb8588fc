/*
 * Converts a PresenceModel to PIDF XML and back. Writing walks the model once and emits a tuple
 * per service, then a person element with the overall status and the activities. Reading is one
 * forward pass over the XML tokens, in which the current service and two flags remember the
 * enclosing element, so that a basic status can be routed to a service or to the person. Activity
 * names come from PresenceActivity::toString() in both directions.
 */
#include "friend/PresenceDocument.hpp"

#include "vorlane/PresenceModel.hpp"
#include "vorlane/PresenceNote.hpp"
#include "vorlane/PresenceService.hpp"

#include <QXmlStreamReader>
#include <QXmlStreamWriter>

namespace vorlane::presence_document {

namespace {

constexpr const char *kPidf = "urn:ietf:params:xml:ns:pidf";
constexpr const char *kDataModel = "urn:ietf:params:xml:ns:pidf:data-model";
constexpr const char *kRpid = "urn:ietf:params:xml:ns:pidf:rpid";

QString text(const std::string &value) {
    return QString::fromStdString(value);
}

const char *basic(PresenceBasicStatus status) {
    return status == PresenceBasicStatus::Open ? "open" : "closed";
}

// The activity named like PresenceActivity::toString() before its description.
bool activityType(const QStringView name, PresenceActivity::Type *type) {
    // Tries the types from 0 up to Worship, so a type added after Worship would not be recognised
    // until this bound moves. The empty description makes toString() return the bare name.
    for (int i = 0; i <= int(PresenceActivity::Type::Worship); ++i) {
        const auto candidate = PresenceActivity::Type(i);
        if (name == text(PresenceActivity(candidate, {}).toString())) {
            *type = candidate;
            return true;
        }
    }
    // The output is left untouched here, so a caller may read it only after a true result.
    return false;
}

void writeNote(QXmlStreamWriter &xml, const PresenceNote &note) {
    xml.writeStartElement(QLatin1String(kPidf), QStringLiteral("note"));
    if (!note.getLang().empty())
        xml.writeAttribute(QStringLiteral("xml:lang"), text(note.getLang()));
    xml.writeCharacters(text(note.getContent()));
    xml.writeEndElement();
}

} // namespace

std::string write(const PresenceModel &model, const std::string &entity) {
    QString out;
    QXmlStreamWriter xml(&out);
    xml.writeStartDocument();
    // Namespaces declared before the first start element are attached to that element. All three
    // therefore land on the root, and nested elements can use the dm and rpid prefixes without
    // declaring them again.
    xml.writeNamespace(QLatin1String(kDataModel), QStringLiteral("dm"));
    xml.writeNamespace(QLatin1String(kRpid), QStringLiteral("rpid"));
    xml.writeDefaultNamespace(QLatin1String(kPidf));
    xml.writeStartElement(QLatin1String(kPidf), QStringLiteral("presence"));
    xml.writeAttribute(QStringLiteral("entity"), text(entity));
    for (unsigned i = 0; i < model.getNbServices(); ++i) {
        const auto service = model.getNthService(i);
        xml.writeStartElement(QLatin1String(kPidf), QStringLiteral("tuple"));
        xml.writeAttribute(QStringLiteral("id"), text(service->getId()));
        xml.writeStartElement(QLatin1String(kPidf), QStringLiteral("status"));
        xml.writeTextElement(QLatin1String(kPidf), QStringLiteral("basic"),
                             QLatin1String(basic(service->getBasicStatus())));
        xml.writeEndElement();
        if (!service->getContact().empty())
            xml.writeTextElement(QLatin1String(kPidf), QStringLiteral("contact"), text(service->getContact()));
        for (unsigned n = 0; n < service->getNbNotes(); ++n)
            writeNote(xml, *service->getNthNote(n));
        xml.writeEndElement();
    }
    xml.writeStartElement(QLatin1String(kDataModel), QStringLiteral("person"));
    xml.writeAttribute(QStringLiteral("id"), QStringLiteral("person"));
    xml.writeStartElement(QLatin1String(kPidf), QStringLiteral("status"));
    xml.writeTextElement(QLatin1String(kPidf), QStringLiteral("basic"), QLatin1String(basic(model.getBasicStatus())));
    xml.writeEndElement();
    // Written even when the model has no activities; the reader then just finds an empty element.
    xml.writeStartElement(QLatin1String(kRpid), QStringLiteral("activities"));
    for (unsigned i = 0; i < model.getNbActivities(); ++i) {
        const auto activity = model.getNthActivity(i);
        // Rebuilt without its description, since toString() could otherwise return "busy: in a
        // call", which cannot be an element name. The description becomes the element's text
        // instead.
        const std::string name = PresenceActivity(activity->getType(), {}).toString();
        xml.writeTextElement(QLatin1String(kRpid), text(name), text(activity->getDescription()));
    }
    xml.writeEndElement();
    xml.writeEndElement();
    xml.writeEndElement();
    xml.writeEndDocument();
    return out.toStdString();
}

std::shared_ptr<PresenceModel> read(const std::string &document) {
    QXmlStreamReader xml(text(document));
    auto model = std::make_shared<PresenceModel>();
    // Non-null only while the reader is inside a tuple; the branches below use it to tell a
    // service's elements from those of the person.
    std::shared_ptr<PresenceService> service;
    bool sawPresence = false, inPerson = false, inActivities = false;
    unsigned tuples = 0;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement) {
            if (xml.tokenType() == QXmlStreamReader::EndElement) {
                // Without this reset, the basic status of a person that follows the tuples would
                // be stored in the last tuple's service.
                if (xml.name() == QLatin1String("tuple"))
                    service.reset();
                else if (xml.name() == QLatin1String("person"))
                    inPerson = false;
                else if (xml.name() == QLatin1String("activities"))
                    inActivities = false;
            }
            continue;
        }
        const auto name = xml.name();
        const auto ns = xml.namespaceUri();
        if (name == QLatin1String("presence") && ns == QLatin1String(kPidf)) {
            sawPresence = true;
        } else if (name == QLatin1String("tuple")) {
            // The model's first service is its own; further tuples are added.
            const std::string id = xml.attributes().value(QStringLiteral("id")).toString().toStdString();
            // A new model already holds one service, so the first tuple fills that one. Three
            // tuples thus give three services, not four.
            if (tuples++ == 0) {
                service = model->getNthService(0);
            } else {
                service = std::make_shared<PresenceService>(id);
                model->addService(service);
            }
        } else if (name == QLatin1String("person")) {
            inPerson = true;
        } else if (name == QLatin1String("basic")) {
            // Only the exact text "open" counts as open; other text, even in another case or with
            // spaces around it, reads as closed. readElementText() also consumes the matching end
            // element, so the loop never sees it.
            const auto status = xml.readElementText() == QLatin1String("open") ? PresenceBasicStatus::Open
                                                                               : PresenceBasicStatus::Closed;
            if (service)
                service->setBasicStatus(status);
            else if (inPerson) {
                // The person's status first, so that every service keeps its own.
                std::vector<PresenceBasicStatus> own;
                // Needed because the model's setBasicStatus() overwrites the status of its
                // services. If a tuple said open and the person says closed, service 0 becomes
                // Closed for a moment and the saved value turns it back to Open.
                for (unsigned i = 0; i < model->getNbServices(); ++i)
                    own.push_back(model->getNthService(i)->getBasicStatus());
                model->setBasicStatus(status);
                for (unsigned i = 0; i < own.size(); ++i)
                    model->getNthService(i)->setBasicStatus(own[i]);
            }
        } else if (name == QLatin1String("contact") && service) {
            service->setContact(xml.readElementText().toStdString());
        } else if (name == QLatin1String("note") && service) {
            const std::string lang = xml.attributes().value(QStringLiteral("xml:lang")).toString().toStdString();
            service->addNote(std::make_shared<PresenceNote>(xml.readElementText().toStdString(), lang));
        } else if (name == QLatin1String("activities") && ns == QLatin1String(kRpid)) {
            inActivities = true;
        } else if (inActivities && ns == QLatin1String(kRpid)) {
            // An element that names no known type is skipped and does not make the document fail.
            // The type is set only when activityType() returns true.
            PresenceActivity::Type type;
            if (activityType(name, &type))
                model->addActivity(std::make_shared<PresenceActivity>(type, xml.readElementText().toStdString()));
        }
    }
    // Malformed XML ends the loop through atEnd() with the error set, so a partly filled model is
    // discarded. Well-formed XML without a PIDF presence element is refused too.
    if (xml.hasError() || !sawPresence)
        return nullptr;
    return model;
}

} // namespace vorlane::presence_document
