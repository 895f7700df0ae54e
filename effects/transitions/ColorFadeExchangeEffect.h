#pragma once

#include <cstdint>
#include <string>

#include "effects/transitions/ExchangePartners.h"

namespace Objects { class BoardObject; }

namespace Effects {

// The colour fades: the capture and a full-screen board of one colour on
// layer 24, the colour's alpha changed by a fixed step every update. The
// colour is the argument read as a hexadecimal number, made opaque.
class ColorFadeExchangeEffect : public ExchangeEffect {
public:
    void Initialize() override;
    void Finalize() override;
    // The layer objects draw themselves.
    void Draw() override {}

    const std::string& GetColorText() const { return m_colorText; }
    // Exists from Initialize to Finalize, with or without its board.
    Objects::BoardObject* GetColorObject() const { return m_colorObject; }
    // The opaque ARGB colour of an argument; `valid` false when a non-empty
    // text holds no hexadecimal number (it is black then).
    static uint32_t ReadColor(const std::string& text, bool* valid = nullptr);

    int32_t step = 10;
    int32_t reveal = 0;

protected:
    virtual int32_t StartAlpha() const = 0;

private:
    std::string m_colorText;
    Objects::BoardObject* m_colorObject = nullptr;
};

// The colour shows at once and fades away over the frozen picture; the End
// tag ends the transition at once.
class ColorFadeInExchangeEffect final : public ColorFadeExchangeEffect {
public:
    static constexpr const char* RegisteredName = "色つきフェードインエフェクト";
    void Update() override;

private:
    int32_t StartAlpha() const override { return 255; }
};

// The colour fades in over the frozen picture, holds, and fades out over
// the new scene after the End tag.
class ColorFadeOutExchangeEffect final : public ColorFadeExchangeEffect {
public:
    static constexpr const char* RegisteredName = "色つきフェードアウトエフェクト";
    void Update() override;

private:
    int32_t StartAlpha() const override { return 0; }
};

class ColorFadeInExchangeStartEffect final : public ExchangeStartEffect<ColorFadeInExchangeEffect> {
    bool PassesArgument() const override { return true; }
};

class ColorFadeInExchangeEndEffect final : public ExchangeEndEffect<ColorFadeInExchangeEffect> {
public:
    void Update() override;

private:
    void Request(ColorFadeInExchangeEffect& main) override { main.finished = 1; }
};

class ColorFadeOutExchangeStartEffect final : public ExchangeStartEffect<ColorFadeOutExchangeEffect> {
    bool PassesArgument() const override { return true; }
};

class ColorFadeOutExchangeEndEffect final : public ExchangeEndEffect<ColorFadeOutExchangeEffect> {
    void Request(ColorFadeOutExchangeEffect& main) override
    {
        if (main.GetColorObject() != nullptr)
            main.reveal = 1;
    }
};

} // namespace Effects
