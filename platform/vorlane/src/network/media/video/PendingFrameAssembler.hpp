#pragma once

#include "network/media/video/PendingFrames.hpp"
#include "network/media/video/VideoFrameAssembler.hpp"

namespace vorlane {

// A frame assembler that keeps its waiting frames as PendingFrames of the codec's packet payloads `P`.
template <typename P> class PendingFrameAssembler : public VideoFrameAssembler {
public:
    bool takeLoss() final { return m_frames.takeLoss(); }

protected:
    using Part = P;
    using Pending = typename PendingFrames<Part>::Pending;

    PendingFrames<Part> m_frames;
};

} // namespace vorlane
