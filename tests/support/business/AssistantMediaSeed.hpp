#pragma once

#include <QString>

class BusinessFake;

// An assistant conversation with every kind of message the transcript shows, added to the fake's assistant with its
// media served by the fake's storage: a question with markup and line breaks, a formatted reply with a web link and a
// shared-media link, a photo, a video, a voice recording and a signed quote, an action card and a workflow plan.
namespace AssistantMediaSeed {
constexpr auto kConversation = "6c2e4f1a-9b3d-4e5f-8a6b-7c8d9e0f1a21";
constexpr auto kPhoto = "6c2e4f1a-9b3d-4e5f-8a6b-7c8d9e0f1b01";
constexpr auto kVideo = "6c2e4f1a-9b3d-4e5f-8a6b-7c8d9e0f1b02";
constexpr auto kRecording = "6c2e4f1a-9b3d-4e5f-8a6b-7c8d9e0f1b03";
constexpr auto kQuote = "6c2e4f1a-9b3d-4e5f-8a6b-7c8d9e0f1b04";
// The fixture's action card that the reply proposes.
constexpr auto kAction = "c3e6a9b2-4d5f-4a71-8c1d-2e3f4a5b6c73";

// Adds the conversation (listed first) and serves its media; the video is made with ffmpeg when it is installed,
// else taken from the test media. Its id.
QString add(BusinessFake &fake);
// A JPEG picture of that size, a WAV tone of that length (16 kHz, 16-bit mono) and a one-page PDF.
[[nodiscard]] QByteArray photo(int width, int height);
[[nodiscard]] QByteArray tone(int milliseconds);
[[nodiscard]] QByteArray document();
} // namespace AssistantMediaSeed
