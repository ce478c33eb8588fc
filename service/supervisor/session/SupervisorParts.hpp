#pragma once

class SupervisorAccess;
class SupervisorActions;
class SupervisorContext;
class SupervisorConversation;
class SupervisorDeletedConversations;
class SupervisorDeletion;
class SupervisorDrafts;
class SupervisorHistory;
class SupervisorNotifications;
class SupervisorOutbox;
class SupervisorReports;
class SupervisorSavedState;
class SupervisorVoiceStart;
class ZarnithConversationBatch;
class ZarnithSupervisorBuilder;
class ZarnithSupervisorMessages;
class ZarnithSupervisorTransfer;
class ZarnithSupervisorVoice;

// The parts of the supervisor, as each of them reaches the others. The supervisor owns them all; a part keeps
// its own state and asks a sibling for the rest.
struct SupervisorParts {
    // Shared stores, owned by the supervisor as values.
    ZarnithConversationBatch *batch = nullptr;
    SupervisorContext *context = nullptr;
    SupervisorDeletedConversations *deleted = nullptr;
    SupervisorDrafts *drafts = nullptr;
    ZarnithSupervisorMessages *messages = nullptr;
    // Parts with a life of their own, children of the supervisor.
    SupervisorAccess *access = nullptr;
    SupervisorConversation *conversation = nullptr;
    SupervisorOutbox *outbox = nullptr;
    SupervisorSavedState *saved = nullptr;
    SupervisorDeletion *deletion = nullptr;
    SupervisorActions *actions = nullptr;
    SupervisorVoiceStart *voiceStart = nullptr;
    SupervisorHistory *history = nullptr;
    SupervisorNotifications *notifications = nullptr;
    SupervisorReports *reports = nullptr;
    ZarnithSupervisorBuilder *builder = nullptr;
    ZarnithSupervisorVoice *voice = nullptr;
    ZarnithSupervisorTransfer *transfer = nullptr;
};
