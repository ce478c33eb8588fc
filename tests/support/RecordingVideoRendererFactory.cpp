/*
 * Hands out made-up window ids, each tied to a sink that stores its frames, so a test can follow
 * video from creation to destruction without drawing. The factory's lock guards the id table and
 * each sink's lock its own frames.
 */
#include "support/RecordingVideoRendererFactory.hpp"

void RecordingVideoSink::present(vorlane::VideoFrame frame) {
    std::lock_guard lock(m_mutex);
    // A late frame is counted and still stored, so count() includes it.
    if (!m_open)
        ++m_afterClose;
    m_frames.push_back(std::move(frame));
}

int RecordingVideoSink::count() const {
    std::lock_guard lock(m_mutex);
    return int(m_frames.size());
}

vorlane::VideoFrame RecordingVideoSink::last() const {
    std::lock_guard lock(m_mutex);
    return m_frames.empty() ? vorlane::VideoFrame{} : m_frames.back();
}

int RecordingVideoSink::afterClose() const {
    std::lock_guard lock(m_mutex);
    return m_afterClose;
}

void *RecordingVideoRendererFactory::createRenderer() {
    if (!canRender)
        return nullptr;
    std::lock_guard lock(m_mutex);
    auto id = std::make_unique<char>();
    void *windowId = id.get();
    // Ids are kept after destroy, so an address is not handed out twice.
    m_ids.push_back(std::move(id));
    m_sinks[windowId] = std::make_shared<RecordingVideoSink>();
    return windowId;
}

std::shared_ptr<RecordingVideoSink> RecordingVideoRendererFactory::sink(void *windowId) const {
    std::lock_guard lock(m_mutex);
    const auto found = m_sinks.find(windowId);
    return found == m_sinks.end() ? nullptr : found->second;
}

std::shared_ptr<RecordingVideoSink> RecordingVideoRendererFactory::destroy(void *windowId) {
    // sink() takes and releases the mutex itself; locking before this call would deadlock.
    auto gone = sink(windowId);
    if (gone)
        gone->close();
    std::lock_guard lock(m_mutex);
    m_sinks.erase(windowId);
    return gone;
}
