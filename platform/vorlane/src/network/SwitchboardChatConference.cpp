// The chat conference server of the switchboard: room creation at the factories, membership and room
// settings kept per room, and every room request relayed to the other members.
#include "network/SwitchboardChatConference.hpp"

#include "core/Text.hpp"
#include "network/SipAgent.hpp"
#include "network/SwitchboardNetwork.hpp"
#include "vorlane/Address.hpp"
#include "vorlane/ChatEnums.hpp"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <initializer_list>
#include <map>
#include <set>

namespace vorlane {

using namespace switchboard;

namespace {

// Answers chat requests sent to a factory or a room and relays accepted ones to the members
// concerned. receive checks the content type, the body and the sending device, then passes a
// factory request to create and a room request to roomRequest, which hands changes of the room
// itself to roomChange. Factories and rooms sit in one process-wide State, keyed by address of
// record, while a router made for each request carries the network and the deliveries. serves must
// hold for an address before receive is called with it. Nothing here takes a lock, so callers must
// keep calls from overlapping.
constexpr const char *kContentType = "application/vnd.vorlane.chat+json";
constexpr unsigned kConference = unsigned(ChatRoomCapabilities::Conference);
constexpr unsigned kOneToOne = unsigned(ChatRoomCapabilities::OneToOne);
// The bits a room may keep; create masks off the others a client asks for. The encrypted bit is
// stored and passed on in invites but changes no handling here.
constexpr unsigned kKeptCapabilities = kConference | kOneToOne | unsigned(ChatRoomCapabilities::Encrypted);

struct Member {
    std::string uri; // "sip:user@domain"
    // Members are compared by this; uri is what requests are sent to and what other members are
    // shown.
    std::string aor;
    bool admin = false;
};

struct Room {
    std::string uri;
    unsigned capabilities = 0;
    std::string subject;
    // In order of joining, the creator first. The hand-over of the admin role in roomChange relies
    // on this order.
    std::vector<Member> members;
    bool ephemeral = false;
    qint64 ephemeralLifetime = 0;
    // Who sent each relayed message, for its receipts.
    std::map<std::string, std::string> senders;

    // The pointer goes stale as soon as members grows or shrinks, so don't hold it across an add
    // or a removal.
    Member *member(const std::string &aor) {
        const auto it = std::find_if(members.begin(), members.end(), [&](const Member &m) { return m.aor == aor; });
        return it == members.end() ? nullptr : &*it;
    }
};

struct State {
    std::set<std::string> factories; // addresses of record
    // Keyed by the room's address of record, the form that serves and receive look up.
    std::map<std::string, Room> rooms;
};

State &state() {
    static State instance;
    return instance;
}

QString q(const std::string &text) {
    return QString::fromStdString(text);
}

// A missing value or one that isn't a string gives empty text, so callers handle both as missing.
std::string text(const QJsonValue &value) {
    return value.toString().toStdString();
}

// "sip:user@domain" of a valid address text, else empty.
std::string bareUri(const std::string &address) {
    const auto parsed = Address::parse(address);
    if (!parsed || !parsed->isValid() || parsed->getUsername().empty())
        return {};
    return parsed->getScheme() + ":" + parsed->getUsername() + "@" + lower(parsed->getDomain());
}

std::string domainOf(const std::string &aor) {
    const auto at = aor.find('@');
    return at == std::string::npos ? std::string() : aor.substr(at + 1);
}

QJsonArray membersOf(const Room &room) {
    QJsonArray members;
    for (const auto &member : room.members)
        members.append(
            QJsonObject{{QStringLiteral("address"), q(member.uri)}, {QStringLiteral("admin"), member.admin}});
    return members;
}

} // namespace

// Friend of the switchboard: routes, answers and checks users through it.
class SwitchboardChatConferenceRouter {
public:
    // Keeps references only, so a router must not outlive the receive call that made it.
    SwitchboardChatConferenceRouter(SwitchboardNetwork &network, SwitchboardChatConference::Deliveries &out)
        : m_network(network)
        , m_out(out) {}

    void reply(const SipMessage &request, int status) { m_network.reply(request, status, m_out); }

    // A user of a served, reachable domain.
    bool reachable(const std::string &aor) {
        const auto at = aor.find('@');
        std::string name;
        // Without an '@' nothing is resolved and the domain stays null, which also keeps the
        // substr below from running with npos.
        const auto *domain = at == std::string::npos ? nullptr : m_network.resolve(aor.substr(at + 1), &name);
        return domain && domain->reachable && domain->users.count(aor.substr(0, at));
    }

    // The request came from a device registered for its sender.
    bool fromRegisteredDevice(const SipMessage &request, const std::string &aor) {
        const auto devices = m_network.bindings.find(aor);
        // The empty check must come before front(). The first Via's sender has to equal the
        // endpoint of one of the user's bindings; the From address alone proves nothing.
        return !request.vias.empty() && devices != m_network.bindings.end() &&
               std::any_of(devices->second.begin(), devices->second.end(),
                           [&](const Binding &b) { return b.endpoint == request.vias.front().sender; });
    }

    // Sends a room request to one member, stored for it while it has no device.
    void send(const Room &room, const std::string &memberUri, const QJsonObject &object) {
        // Each relay is a new request from the room with its own branch, tag and call ID, not a
        // forward of the sender's. That is why cseq can always be 1.
        auto request = SipMessage::request("MESSAGE", memberUri);
        request.vias = {SipVia{kSwitchboardId, m_network.nextBranch()}};
        request.from = room.uri;
        request.fromTag = SipAgent::newTag();
        request.to = memberUri;
        request.callId = SipAgent::newCallId();
        request.cseq = 1;
        request.contentType = kContentType;
        request.body = QJsonDocument(object).toJson(QJsonDocument::Compact).toStdString();
        m_network.routeToAddressOfRecord(request, m_out);
    }

    // Sends to every member but those of `except`.
    void fanOut(const Room &room, const QJsonObject &object, std::initializer_list<std::string> except) {
        for (const auto &member : room.members)
            if (std::find(except.begin(), except.end(), member.aor) == except.end())
                send(room, member.uri, object);
    }

    // Sends the room as it stands now, so the member has to be in the list already to find itself
    // there.
    void invite(const Room &room, const Member &member) {
        send(room, member.uri,
             QJsonObject{{QStringLiteral("kind"), QStringLiteral("room")},
                         {QStringLiteral("op"), QStringLiteral("invite")},
                         {QStringLiteral("room"), q(room.uri)},
                         {QStringLiteral("members"), membersOf(room)},
                         {QStringLiteral("subject"), q(room.subject)},
                         {QStringLiteral("capabilities"), qint64(room.capabilities)},
                         {QStringLiteral("ephemeral"), room.ephemeral},
                         {QStringLiteral("lifetime"), room.ephemeralLifetime}});
    }

    void create(const SipMessage &request, const std::string &factory, const std::string &creator,
                const QJsonObject &object);
    void roomRequest(const SipMessage &request, Room &room, const Member &sender, const QJsonObject &object);
    void roomChange(const SipMessage &request, Room &room, const Member &sender, const QJsonObject &object);

private:
    SwitchboardNetwork &m_network;
    SwitchboardChatConference::Deliveries &m_out;
};

// Nothing is stored until each check has passed, so a refused request leaves no half-made room
// behind.
void SwitchboardChatConferenceRouter::create(const SipMessage &request, const std::string &factory,
                                             const std::string &creator, const QJsonObject &object) {
    auto &rooms = state().rooms;
    const std::string uri = bareUri(text(object.value(QStringLiteral("room"))));
    const std::string roomAor = uri.empty() ? std::string() : aorOfUri(uri);
    const unsigned capabilities =
        unsigned(object.value(QStringLiteral("capabilities")).toInteger()) & kKeptCapabilities;
    // A new room lives beside its factory.
    if (object.value(QStringLiteral("op")).toString() != QStringLiteral("create") || roomAor.empty() ||
        domainOf(roomAor) != domainOf(factory) || !(capabilities & kConference)) {
        reply(request, 400);
        return;
    }
    // A room may not take the address of an existing room or of a reachable user.
    if (rooms.count(roomAor) || reachable(roomAor)) {
        reply(request, 409);
        return;
    }
    Room room;
    room.uri = uri;
    room.capabilities = capabilities;
    room.subject = text(object.value(QStringLiteral("subject")));
    // The creator goes in first, as the only admin; listing the creator again among the members
    // then adds nothing.
    room.members.push_back({bareUri(request.from), creator, true});
    for (const auto &value : object.value(QStringLiteral("members")).toArray()) {
        const std::string member = bareUri(text(value.toObject().value(QStringLiteral("address"))));
        if (member.empty()) {
            reply(request, 400);
            return;
        }
        // Every invited user must be reachable, or the room is not made.
        const std::string aor = aorOfUri(member);
        if (!reachable(aor)) {
            reply(request, 404);
            return;
        }
        // Duplicates are dropped here so that the size check below counts people, not list
        // entries.
        if (!room.member(aor))
            room.members.push_back({member, aor, false});
    }
    // The creator counts too. One invited user makes 2, which suits both kinds of room; two make
    // 3, which a one-to-one room refuses with 400.
    if (room.members.size() < 2 || ((capabilities & kOneToOne) && room.members.size() != 2)) {
        reply(request, 400);
        return;
    }
    reply(request, 200);
    // The local room is emptied by the move, so the invites must read the stored one.
    const auto &stored = rooms[roomAor] = std::move(room);
    for (const auto &member : stored.members)
        if (member.aor != creator)
            invite(stored, member);
}

void SwitchboardChatConferenceRouter::roomRequest(const SipMessage &request, Room &room, const Member &sender,
                                                  const QJsonObject &object) {
    const auto kind = object.value(QStringLiteral("kind")).toString();
    if (kind == QStringLiteral("room")) {
        roomChange(request, room, sender, object);
        return;
    }
    QJsonObject relayed = object;
    // Overwrites whatever sender the client wrote with the one the room knows, so members can rely
    // on this field.
    relayed[QStringLiteral("sender")] = q(sender.uri);
    const std::string id = text(object.value(QStringLiteral("id")));
    if (kind == QStringLiteral("imdn")) {
        // A receipt goes to the sender of its message only.
        const auto author = room.senders.find(id);
        const Member *target = author == room.senders.end() ? nullptr : room.member(author->second);
        reply(request, target ? 200 : 404);
        if (target && target->aor != sender.aor)
            send(room, target->uri, relayed);
        return;
    }
    if (kind != QStringLiteral("message") && kind != QStringLiteral("reaction") && kind != QStringLiteral("retract") &&
        kind != QStringLiteral("composing")) {
        reply(request, 400);
        return;
    }
    // Recorded before the relay so that receipts find their author. emplace keeps the first sender
    // when an ID comes twice, and a message that replaces another isn't recorded.
    if (kind == QStringLiteral("message") && !id.empty() &&
        object.value(QStringLiteral("replaces")).toString().isEmpty())
        room.senders.emplace(id, sender.aor);
    reply(request, 200);
    fanOut(room, relayed, {sender.aor});
}

// Each path replies once, and accepted changes are relayed after the reply. The order of the
// checks sets the rights: leave and ephemeral come before the admin check and are open to any
// member, in one-to-one rooms too.
void SwitchboardChatConferenceRouter::roomChange(const SipMessage &request, Room &room, const Member &sender,
                                                 const QJsonObject &object) {
    const auto op = object.value(QStringLiteral("op")).toString();
    // A copy of its own, since the lambdas and the exception lists below use it while members
    // changes.
    const std::string senderAor = sender.aor;
    QJsonObject change{{QStringLiteral("kind"), QStringLiteral("room")},
                       {QStringLiteral("op"), op},
                       {QStringLiteral("room"), q(room.uri)},
                       {QStringLiteral("by"), q(sender.uri)}};
    if (op == QStringLiteral("leave")) {
        reply(request, 200);
        // Erased before the relay, so the one who leaves isn't told; the others see an ordinary
        // "remove" in which "by" and "address" are the same.
        std::erase_if(room.members, [&](const Member &m) { return m.aor == senderAor; });
        change[QStringLiteral("op")] = QStringLiteral("remove");
        change[QStringLiteral("address")] = q(sender.uri);
        fanOut(room, change, {});
        // A group keeps an admin: the longest member takes over from the last one.
        const bool adminLeft =
            std::none_of(room.members.begin(), room.members.end(), [](const Member &m) { return m.admin; });
        // adminLeft is true when no admin remains. If A, the only admin, leaves A, B, C, then B
        // takes over and both B and C are told. A one-to-one room needs no admin, and an empty one
        // has nobody to promote.
        if (adminLeft && !room.members.empty() && !(room.capabilities & kOneToOne)) {
            room.members.front().admin = true;
            change[QStringLiteral("op")] = QStringLiteral("admin");
            change[QStringLiteral("address")] = q(room.members.front().uri);
            change[QStringLiteral("admin")] = true;
            fanOut(room, change, {});
        }
        return;
    }
    if (op == QStringLiteral("ephemeral")) {
        // A missing flag reads as false and a missing lifetime as 0.
        room.ephemeral = object.value(QStringLiteral("enabled")).toBool();
        room.ephemeralLifetime = object.value(QStringLiteral("lifetime")).toInteger();
        reply(request, 200);
        change[QStringLiteral("enabled")] = room.ephemeral;
        change[QStringLiteral("lifetime")] = room.ephemeralLifetime;
        fanOut(room, change, {senderAor});
        return;
    }
    // Every other change is an admin's, in a group.
    if (!sender.admin || (room.capabilities & kOneToOne)) {
        reply(request, 403);
        return;
    }
    if (op == QStringLiteral("subject")) {
        room.subject = text(object.value(QStringLiteral("subject")));
        reply(request, 200);
        change[QStringLiteral("subject")] = q(room.subject);
        fanOut(room, change, {senderAor});
        return;
    }
    // The remaining operations name a target. Members are told the normalised address, not the
    // text the client sent.
    const std::string address = bareUri(text(object.value(QStringLiteral("address"))));
    const std::string aor = address.empty() ? std::string() : aorOfUri(address);
    change[QStringLiteral("address")] = q(address);
    if (op == QStringLiteral("add")) {
        if (aor.empty() || !reachable(aor)) {
            reply(request, 404);
            return;
        }
        reply(request, 200);
        // Adding a present member is answered with 200 and changes nothing, so a repeated request
        // does no harm.
        if (room.member(aor))
            return;
        // The members so far hear of the newcomer, who gets the whole room.
        fanOut(room, change, {senderAor});
        // Done after the relay, so the newcomer gets just the invite, and before it, so the
        // invite's member list includes the newcomer.
        room.members.push_back({address, aor, false});
        invite(room, room.members.back());
        return;
    }
    auto *member = aor.empty() ? nullptr : room.member(aor);
    // Nobody can remove themselves or change their own admin flag here: that gets 403, an unknown
    // target 404. As the sender is an admin and stays one, these operations can't leave a group
    // without an admin.
    if (!member || aor == senderAor) {
        reply(request, member ? 403 : 404);
        return;
    }
    if (op == QStringLiteral("remove")) {
        reply(request, 200);
        // The removed member hears it too.
        fanOut(room, change, {senderAor});
        // After this the member pointer is stale; use aor from here on.
        std::erase_if(room.members, [&](const Member &m) { return m.aor == aor; });
    } else if (op == QStringLiteral("admin")) {
        reply(request, 200);
        // A missing flag reads as false and so takes the role away.
        member->admin = object.value(QStringLiteral("admin")).toBool();
        change[QStringLiteral("admin")] = member->admin;
        fanOut(room, change, {senderAor});
    } else {
        reply(request, 400);
    }
}

bool SwitchboardChatConference::serves(const std::string &aor) {
    // Says whether receive can handle the address; for any other one its room lookup would throw.
    return state().factories.count(aor) || state().rooms.count(aor);
}

void SwitchboardChatConference::receive(SwitchboardNetwork &network, const SipMessage &request, const std::string &aor,
                                        Deliveries &out) {
    SwitchboardChatConferenceRouter router(network, out);
    const std::string sender = aorOfUri(request.from);
    // Text that isn't valid JSON gives a null document, which fails the isObject check and gets
    // 400. A wrong content type is answered first, with 415.
    const auto document = QJsonDocument::fromJson(QByteArray::fromStdString(request.body));
    if (request.contentType != kContentType) {
        router.reply(request, 415);
        return;
    }
    if (!document.isObject()) {
        router.reply(request, 400);
        return;
    }
    // Only a registered device speaks for its user.
    if (!router.fromRegisteredDevice(request, sender)) {
        router.reply(request, 403);
        return;
    }
    const auto object = document.object();
    // Factories are looked up before rooms, so an address that is a factory never reaches the room
    // code.
    if (state().factories.count(aor)) {
        router.create(request, aor, sender, object);
        return;
    }
    auto &room = state().rooms.at(aor);
    const Member *member = room.member(sender);
    if (!member) {
        router.reply(request, 403);
        return;
    }
    // A copy is needed because roomChange may erase this entry or grow the vector, which would
    // leave a reference dangling while the sender is still in use.
    const Member copy = *member;
    router.roomRequest(request, room, copy, object);
    // A room nobody is left in is gone.
    if (room.members.empty())
        state().rooms.erase(aor);
}

void SwitchboardChatConference::addFactory(const std::string &uri) {
    // Stored as an address of record so that it matches the key given to serves and receive.
    state().factories.insert(aorOfUri(uri));
}

// Drops the rooms without telling their members.
void SwitchboardChatConference::reset() {
    state().factories.clear();
    state().rooms.clear();
}

} // namespace vorlane
