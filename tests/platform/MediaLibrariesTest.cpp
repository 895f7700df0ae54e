#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "platform/MediaLibraries.h"

namespace {

using Platform::MediaLibraries;

// The preload and callers on other threads meet in one opening: every caller
// gets the same, complete table, whichever thread did the work.
TEST(MediaLibrariesTest, PreloadAndCallersShareOneOpening)
{
    MediaLibraries::Preload();
    std::vector<const MediaLibraries*> seen(4, nullptr);
    std::vector<std::thread> callers;
    for (size_t i = 0; i < seen.size(); ++i)
        callers.emplace_back([&seen, i] { seen[i] = &MediaLibraries::Get(); });
    for (std::thread& t : callers)
        t.join();
    MediaLibraries::Preload(); // a second preload once open does nothing
    const MediaLibraries& media = Platform::Media();
    ASSERT_TRUE(media.Ok()) << media.Error();
    for (const MediaLibraries* s : seen)
        EXPECT_EQ(s, &media);
    // The calls work: a frame comes and goes through the opened library.
    AVFrame* frame = media.av_frame_alloc();
    ASSERT_NE(frame, nullptr);
    media.av_frame_free(&frame);
    EXPECT_EQ(frame, nullptr);
    EXPECT_NE(media.avcodec_find_decoder(AV_CODEC_ID_THEORA), nullptr);
}

} // namespace
