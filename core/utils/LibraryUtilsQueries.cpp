// Questions to the library: names, contacts, accounts, security levels, own and canonical addresses, rich text.
#include "core/utils/LibraryUtils.hpp"

#include <QCoreApplication>
#include <QPointer>
#include <QQuickWindow>

#include "core/account/AccountCore.hpp"
#include "core/account/AccountGui.hpp"
#include "core/chat/ChatCore.hpp"
#include "core/chat/ChatGui.hpp"
#include "core/friend/FriendCore.hpp"
#include "core/friend/FriendGui.hpp"
#include "core/utils/VariantProducer.hpp"
#include "framework/navigation/Navigation.hpp"
#include "model/chat/ChatModel.hpp"
#include "model/core/CoreModel.hpp"
#include "model/tool/ToolModel.hpp"
#include <vorlane/Address.hpp>
#include <vorlane/ChatRoom.hpp>
#include <vorlane/Core.hpp>
#include <vorlane/Friend.hpp>

namespace {

// One process-wide slot, built on the first call, so it exists whenever either side reaches for
// it: setCoreStartedReader writes it and isCoreStarted reads it. It begins as an empty function.
std::function<bool()> &coreStartedReader() {
    static std::function<bool()> reader;
    return reader;
}

// A null core counts as not On, so callers may pass the result of libraryCore() unchecked.
bool libraryCoreIsOn(const std::shared_ptr<vorlane::Core> &core) {
    return core && core->getGlobalState() == vorlane::GlobalState::On;
}

// The contact the core holds for the text, when the core is On and has the application's contact list.
std::shared_ptr<vorlane::Friend> libraryFriendOf(const QString &address,
                                                 std::shared_ptr<vorlane::Address> *interpreted) {
    auto core = LibraryUtils::libraryCore();
    if (!libraryCoreIsOn(core) || !ToolModel::getAppFriendList())
        return nullptr;
    auto parsed = ToolModel::interpretUrl(address);
    if (!parsed)
        return nullptr;
    // Handed out before the search, so the caller holds a parsed address whenever a contact comes
    // back. On the earlier returns the caller's pointer is left as it was.
    if (interpreted)
        *interpreted = parsed;
    return core->findFriend(parsed);
}

// Accepts a contact signal only for a contact with an address weakly equal to the requested one: its main
// address or any other of its addresses, so that a lookup of a second address follows the contact too.
auto sameContactAddress(const QString &address) {
    // The text is captured by value because the check outlives this call. It is parsed again at
    // each signal, and a text that does not parse matches no contact.
    return [address](const std::shared_ptr<vorlane::Friend> &contact) {
        if (!contact)
            return false;
        const auto requested = ToolModel::interpretUrl(address);
        if (!requested)
            return false;
        if (const auto main = contact->getAddress(); main && main->weakEqual(requested))
            return true;
        for (const auto &other : contact->getAddresses())
            if (other && other->weakEqual(requested))
                return true;
        return false;
    };
}

// A null object is accepted, since recomputeOn returns at once for it; produce gives null while
// the core has not started. Creation and removal matter as much as updates, because the answer may
// switch between a contact and none.
void recomputeOnContactChanges(VariantObject *object, const QString &address) {
    VariantProducer::recomputeOn(object, &CoreModel::friendCreated, sameContactAddress(address));
    VariantProducer::recomputeOn(object, &CoreModel::friendRemoved, sameContactAddress(address));
    VariantProducer::recomputeOn(object, &CoreModel::friendUpdated, sameContactAddress(address));
}

// The two enums are separate types, so the value crosses as an int. This holds only while both
// give the same number to the same level.
QVariant fromSecurityLevel(vorlane::SecurityLevel level) {
    return QVariant::fromValue(static_cast<VorlaneEnums::SecurityLevel>(static_cast<int>(level)));
}

} // namespace

// Replaces any earlier reader. An empty function is accepted and makes isCoreStarted answer false.
void LibraryUtils::setCoreStartedReader(std::function<bool()> reader) {
    coreStartedReader() = std::move(reader);
}

// Without a reader the answer is false, and then produce makes no object and returns null.
bool LibraryUtils::isCoreStarted() {
    const auto &reader = coreStartedReader();
    return reader && reader();
}

std::shared_ptr<vorlane::Core> LibraryUtils::libraryCore() {
    auto model = CoreModel::getInstance();
    return model ? model->getCore() : nullptr;
}

// The context "Utils" is part of the lookup key, so it must match the context in the translation
// files. When no translation is found, Qt returns the id itself.
QString LibraryUtils::translated(const char *id) {
    return QCoreApplication::translate("Utils", id);
}

VariantObject *LibraryUtils::getDisplayName(const QString &address) {
    QStringList parts = address.split(QLatin1Char(':'));
    if (parts.first() == QLatin1String("sip"))
        parts.removeFirst();
    // Reached by the bare text "sip" alone. "sip:" still leaves one empty part, and an empty
    // address splits into one empty part too, so both go on with an empty default.
    if (parts.isEmpty())
        return nullptr;
    const QString userPart = parts.first().split(QLatin1Char('@')).first();
    return VariantProducer::produce(QStringLiteral("getDisplayName"), userPart,
                                    [address](const auto &) { return QVariant(ToolModel::getDisplayName(address)); });
}

VariantObject *LibraryUtils::findAvatarByAddress(const QString &address) {
    auto *object =
        VariantProducer::produce(QStringLiteral("findAvatarByAddress"), QString(), [address](const auto &) -> QVariant {
            // Checked here although libraryFriendOf checks it too, to keep two answers apart: an
            // invalid value while contacts cannot be looked up, and an empty string when there is
            // no such contact.
            if (!libraryCoreIsOn(LibraryUtils::libraryCore()) || !ToolModel::getAppFriendList())
                return {};
            const auto contact = libraryFriendOf(address, nullptr);
            return contact ? fromCoreString(contact->getPhoto()) : QString();
        });
    recomputeOnContactChanges(object, address);
    return object;
}

// Each computation wraps the contact in a new FriendGui, so a contact signal changes the value
// even when the contact is the same one. After a removal the lookup finds nothing and the value
// becomes invalid.
VariantObject *LibraryUtils::findFriendByAddress(const QString &address) {
    auto *object = VariantProducer::produce(
        QStringLiteral("findFriendByAddress"), QVariant(), [address](const auto &) -> QVariant {
            if (!libraryCoreIsOn(LibraryUtils::libraryCore()))
                return {};
            const auto contact = ToolModel::findFriendByAddress(address);
            if (!contact)
                return {};
            return QVariant::fromValue(new FriendGui(FriendCore::create(contact, true, 0)));
        });
    recomputeOnContactChanges(object, address);
    return object;
}

// No signal is connected here, so an account added or removed later shows only when the object is
// asked again.
VariantObject *LibraryUtils::findLocalAccountByAddress(const QString &address) {
    return VariantProducer::produce(QStringLiteral("findLocalAccountByAddress"), QVariant(),
                                    [address](const auto &) -> QVariant {
                                        const auto account = ToolModel::findAccount(address);
                                        if (!account)
                                            return {};
                                        return QVariant::fromValue(new AccountGui(AccountCore::create(account)));
                                    });
}

VariantObject *LibraryUtils::getFriendAddressSecurityLevel(const QString &address) {
    return VariantProducer::produce(
        QStringLiteral("getFriendAddressSecurityLevel"), QVariant(), [address](const auto &) -> QVariant {
            // Filled by libraryFriendOf before it searches, so it is not null in the branch that
            // has a contact.
            std::shared_ptr<vorlane::Address> interpreted;
            const auto contact = libraryFriendOf(address, &interpreted);
            return contact ? fromSecurityLevel(contact->getSecurityLevelForAddress(interpreted)) : QVariant();
        });
}

// Rates the contact as a whole, while getFriendAddressSecurityLevel rates the one address asked
// about. Both give an invalid value when no contact is found.
VariantObject *LibraryUtils::getFriendSecurityLevel(const QString &address) {
    return VariantProducer::produce(QStringLiteral("getFriendSecurityLevel"), QVariant(),
                                    [address](const auto &) -> QVariant {
                                        const auto contact = libraryFriendOf(address, nullptr);
                                        return contact ? fromSecurityLevel(contact->getSecurityLevel()) : QVariant();
                                    });
}

// Reads false until the library thread has answered, so an early false is not yet an answer.
VariantObject *LibraryUtils::isMe(const QString &address) {
    return VariantProducer::produce(QStringLiteral("isMe"), false,
                                    [address](const auto &) { return QVariant(ToolModel::isMe(address)); });
}

VariantObject *LibraryUtils::isLocal(const QString &address) {
    return VariantProducer::produce(QStringLiteral("isLocal"), false,
                                    [address](const auto &) { return QVariant(ToolModel::isLocal(address)); });
}

VariantObject *LibraryUtils::interpretUrl(const QString &uri) {
    if (!isCoreStarted())
        return nullptr;
    auto *object = VariantProducer::create(QStringLiteral("interpretUrl"), uri, [uri](const auto &) -> QVariant {
        const auto address = ToolModel::interpretUrl(uri);
        // A text the library cannot interpret comes back unchanged, so the value is never empty
        // for a text that was not.
        return address ? fromCoreString(address->asStringUriOnly()) : uri;
    });
    // An address with a domain needs no library: only the scheme may be missing. A secure address keeps its own.
    if (uri.contains(QLatin1Char('@'))) {
        if (!uri.startsWith(QLatin1String("sip:"), Qt::CaseInsensitive) &&
            !uri.startsWith(QLatin1String("sips:"), Qt::CaseInsensitive))
            object->setDefaultValue(QStringLiteral("sip:") + uri);
    } else {
        object->requestValue();
    }
    return object;
}

VariantObject *LibraryUtils::haveAccount() {
    auto *object = VariantProducer::produce(QStringLiteral("haveAccount"), QVariant(), [](const auto &) -> QVariant {
        const auto core = LibraryUtils::libraryCore();
        // A missing core gives false, not an invalid value; the invalid default therefore means
        // that no answer has arrived yet.
        return core && !core->getAccountList().empty();
    });
    // Takes any number of arguments, so one function fits both signals whatever they carry.
    const auto always = [](const auto &...) { return true; };
    VariantProducer::recomputeOn(object, &CoreModel::accountAdded, always);
    VariantProducer::recomputeOn(object, &CoreModel::accountRemoved, always);
    return object;
}

VariantObject *LibraryUtils::encodeTextToQmlRichFormat(const QString &text, const QString &textPartToBold,
                                                       const QVariantMap &options, ChatGui *chat) {
    // The conversation's model is taken here: the library thread never reads a QML handle.
    std::shared_ptr<ChatModel> chatModel;
    // Without a chat, or with one that has no core, the text is still encoded, with a null room.
    // The captured shared pointer keeps the model alive until the computation has used it.
    if (chat && chat->getCore())
        chatModel = chat->getCore()->getModel();
    return VariantProducer::produce(QStringLiteral("encodeTextToQmlRichFormat"), QVariant(),
                                    [text, textPartToBold, options, chatModel](const auto &) -> QVariant {
                                        const auto room = chatModel ? chatModel->getLibraryObject() : nullptr;
                                        return ToolModel::encodeTextToQmlRichFormat(text, textPartToBold, options,
                                                                                    room);
                                    });
}

// Makes two hops: the contact is looked up on the model's thread, then the page is opened on the
// application's thread. Nothing is returned, so the caller cannot tell which page opens.
void LibraryUtils::openContactAtAddress(const QString &address) {
    auto model = CoreModel::getInstance();
    if (!model)
        return;
    QMetaObject::invokeMethod(model.get(), [address] {
        // Reduced to a bool here so that no library object travels to the UI thread.
        const bool found = ToolModel::findFriendByAddress(address) != nullptr;
        QMetaObject::invokeMethod(QCoreApplication::instance(), [address, found] {
            // Tested at the end of both hops, since the main window may have gone in the meantime.
            if (!getMainWindow())
                return;
            if (found)
                Navigation::instance()->displayContactPage(address);
            else
                Navigation::instance()->displayCreateContactPage(QString(), address);
        });
    });
}
