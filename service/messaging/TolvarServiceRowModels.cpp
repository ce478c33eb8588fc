// The published lists as keyed row models for the views, kept by the messaging rows.
#include "service/TolvarService.hpp"

#include "service/messaging/rows/FieldRowModel.hpp"
#include "service/messaging/rows/MessagingRows.hpp"

namespace {
// The rows of the service's lists, each following its list's announcements.
MessagingRows *followedLists(TolvarService *service) {
    // The lambdas call the service's getters each time the rows ask, so they hold no copy of the
    // lists. They keep a plain pointer, and the service must therefore outlive their use.
    auto *rows = new MessagingRows(
        {[service] { return service->getUsers(); }, [service] { return service->getRooms(); },
         [service] { return service->getSmsParties(); }, [service] { return service->getMessages(); }},
        service);
    // Each signal is tied to its own list, so a change of rooms does not make the messages be
    // compared again.
    QObject::connect(service, &TolvarService::usersChanged, rows, &MessagingRows::usersChanged);
    QObject::connect(service, &TolvarService::roomsChanged, rows, &MessagingRows::roomsChanged);
    QObject::connect(service, &TolvarService::smsPartiesChanged, rows, &MessagingRows::smsPartiesChanged);
    QObject::connect(service, &TolvarService::messagesChanged, rows, &MessagingRows::messagesChanged);
    return rows;
}
} // namespace

MessagingRows &TolvarService::messagingRows() {
    // The rows are built on the first request for a model and shared by all four getters
    // afterwards. Signals emitted before that have no receiver here.
    if (!m_rows)
        m_rows = followedLists(this);
    return *m_rows;
}

KeyedRowModel *TolvarService::getUserModel() {
    return messagingRows().users();
}

KeyedRowModel *TolvarService::getRoomModel() {
    return messagingRows().rooms();
}

KeyedRowModel *TolvarService::getSmsPartyModel() {
    return messagingRows().smsParties();
}

KeyedRowModel *TolvarService::getMessageModel() {
    return messagingRows().messages();
}

QVariantList TolvarService::messagesWithIds(const QStringList &ids) const {
    // This reads the published messages directly, so it works without the row models having been
    // created.
    return MessagingRows::withIds(getMessages(), ids);
}
