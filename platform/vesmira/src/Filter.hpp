#pragma once

#include <memory>
#include <mutex>
#include <vector>

#include "AudioBlock.hpp"
#include "vesmira/vsm.h"

namespace vesmira {
class FactoryState;
}

// A filter with at most one input and one output pin (pin 0). Methods are called on the caller's thread and
// must be safe against the ticker thread, which calls start/stop/produce/process.
struct VsmFilter {
    VsmFilter(std::shared_ptr<vesmira::FactoryState> factory, int kind);
    virtual ~VsmFilter();
    VsmFilter(const VsmFilter &) = delete;
    VsmFilter &operator=(const VsmFilter &) = delete;

    [[nodiscard]] int kind() const { return m_kind; }
    [[nodiscard]] virtual bool hasInput() const { return true; }
    [[nodiscard]] virtual bool hasOutput() const { return true; }
    // 0 on success, -1 for an unknown method, a null argument or a value out of range.
    virtual int callMethod(unsigned int methodId, void *arg) = 0;
    virtual void formats(int &inRate, int &inChannels, int &outRate, int &outChannels) const;
    // Frames the end of the chain from here wants now at this filter's input, so a source can follow a device's
    // clock; -1 when no device says (the wall clock paces the source). Ticker thread, under the graph lock.
    [[nodiscard]] virtual long long framesWanted() const;

    // Ticker thread.
    virtual void start() {}
    virtual void stop() {}
    virtual void produce(vesmira::AudioBlock &) {}
    virtual void process(vesmira::AudioBlock &) {}

    void addNotifyCallback(VsmFilterNotifyFunc func, void *userData, bool synchronous);
    // Synchronous callbacks run at once on the calling thread; the others are queued on the factory.
    void notify(unsigned int eventId);

    // Graph state, guarded by vesmira::graphMutex().
    VsmFilter *next = nullptr;
    VsmFilter *previous = nullptr;
    VsmTicker *attachedTo = nullptr;
    VsmTicker *startedOn = nullptr;

protected:
    const std::shared_ptr<vesmira::FactoryState> m_factory;

private:
    struct Callback {
        VsmFilterNotifyFunc func;
        void *userData;
        bool synchronous;
    };
    const int m_kind;
    std::mutex m_callbacksMutex;
    std::vector<Callback> m_callbacks;
};
