#pragma once

#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace EffectTests {

// One transition family as a script uses it: what stands on layer 24 after
// the Start tag, the update that releases the scenario, and the updates
// after the End tag's frame until the main is removed (-1: as long as the
// movie lasts).
struct TransitionFamily {
    const char* label;
    const char* start;
    const char* end;
    const char* main;
    const char* argument;
    std::vector<std::string> top;
    int cover;
    int reveal;
    int partnersAfterMain; // updates between the main's removal and its partners'
};

inline const std::vector<TransitionFamily>& TransitionFamilies()
{
    static const std::vector<TransitionFamily> families = {
        {"ColourFadeIn", "フェードイン開始", "フェードイン終了", "色つきフェードインエフェクト", "ffffff",
         {"BackBufferBoard", "(colour)", "色つきフェードインエフェクト", "フェードイン開始"}, 26, 0, 1},
        {"ColourFadeOut", "フェードアウト開始", "フェードアウト終了", "色つきフェードアウトエフェクト", "0000ff",
         {"BackBufferBoard", "(colour)", "色つきフェードアウトエフェクト", "フェードアウト開始"}, 26, 26, 0},
        {"SlowBlackOut", "ゆっくり暗転", "ゆっくり暗転終了", "ゆっくり暗転エフェクト", "",
         {"FadeOutBlackBoard", "BackBufferBoard", "ゆっくり暗転エフェクト", "ゆっくり暗転"}, 52, 52, 0},
        {"WipeFromTheLeft", "フェード開始左から", "フェード終了左から", "フェード左からエフェクト", "",
         {"LeftFadeOutBlackBoard", "BackBufferBoard", "フェード左からエフェクト", "フェード開始左から"}, 13, 13, 0},
        {"Panels", "パネル場面転換開始", "パネル場面転換終了", "パネル場面転換エフェクト", "",
         {"パネル場面転換エフェクト", "パネル場面転換開始"}, 51, 51, 0},
        {"Movie", "場面転換開始", "場面転換終了", "場面転換エフェクト", "", {"場面転換エフェクト", "場面転換開始"}, -1, -1, 0},
    };
    return families;
}

// Short names for the test list, in place of the bytes of the parameter.
inline void PrintTo(const TransitionFamily& f, std::ostream* os) { *os << f.label; }
inline std::string TransitionFamilyName(const ::testing::TestParamInfo<TransitionFamily>& info)
{
    return info.param.label;
}

} // namespace EffectTests
