#include "SndCard.hpp"

#include <algorithm>

#include "Filter.hpp"

VsmSndCard::VsmSndCard(vesmira::FactoryState *factory, std::string id, std::string name, std::string driver,
                       unsigned int capabilities, int rate, int channels)
    : factory(factory)
    , id(std::move(id))
    , name(std::move(name))
    , driver(std::move(driver))
    , capabilities(capabilities)
    , rate(rate)
    , channels(channels) {}

void VsmSndCard::setDevices(std::string input, std::string output) {
    std::lock_guard lock(m_mutex);
    m_input = std::move(input);
    m_output = std::move(output);
}

std::string VsmSndCard::inputDevice() const {
    std::lock_guard lock(m_mutex);
    return m_input;
}

std::string VsmSndCard::outputDevice() const {
    std::lock_guard lock(m_mutex);
    return m_output;
}

void VsmSndCard::setFormat(int newRate, int newChannels, bool notify) {
    rate = newRate;
    channels = newChannels;
    if (!notify)
        return;
    // Events are raised from a copy with the mutex released: it is not recursive, so a callback
    // that unregisters a filter would deadlock if it were still held.
    std::vector<VsmFilter *> filters;
    {
        std::lock_guard lock(m_mutex);
        filters = m_filters;
    }
    for (auto *filter : filters) {
        // A synchronous callback may have destroyed a later filter of the copy.
        {
            std::lock_guard lock(m_mutex);
            if (std::find(m_filters.begin(), m_filters.end(), filter) == m_filters.end())
                continue;
        }
        filter->notify(VSM_FILTER_OUTPUT_FMT_CHANGED);
    }
}

void VsmSndCard::registerFilter(VsmFilter *filter) {
    std::lock_guard lock(m_mutex);
    m_filters.push_back(filter);
}

void VsmSndCard::unregisterFilter(VsmFilter *filter) {
    std::lock_guard lock(m_mutex);
    std::erase(m_filters, filter);
}
