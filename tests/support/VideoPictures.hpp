#pragma once

#include <cstdlib>

#include <vorlane/VideoRenderer.hpp>

// Mean absolute difference of the colour channels of two pictures of one size (0 to 255); 255 for pictures of
// different sizes or empty ones.
inline double pictureDifference(const vorlane::VideoFrame &a, const vorlane::VideoFrame &b) {
    if (a.width != b.width || a.height != b.height || a.pixels.empty())
        return 255;
    double sum = 0;
    for (size_t i = 0; i < a.pixels.size(); ++i)
        for (int shift : {0, 8, 16})
            sum += std::abs(int((a.pixels[i] >> shift) & 0xff) - int((b.pixels[i] >> shift) & 0xff));
    return sum / double(a.pixels.size() * 3);
}
