#pragma once

#include <string>

namespace Drawing {

// Carries a texture-loading failure from the board manager's texture sources
// to the board, which logs it. The engine's one exception of its own.
class TextureException {
public:
    TextureException(std::string message, std::string detail)
        : m_message(std::move(message)), m_detail(std::move(detail)) {}
    virtual ~TextureException() = default;

    const std::string& GetMessage() const { return m_message; }
    const std::string& GetDetail() const { return m_detail; }

private:
    std::string m_message;
    std::string m_detail;
};

} // namespace Drawing
