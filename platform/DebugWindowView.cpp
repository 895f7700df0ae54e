/*
 * Runs a separate SDL window with its own Dear ImGui context. Create builds the window, the
 * renderer and the context, loads a Japanese font when fontconfig finds one, and registers the
 * hidden Impl as the raw-event handler for the window's id. The event pump then feeds SDL events
 * into ImGui through OnRawEvent, and each Render draws the model once and reports clicks and
 * Escape. Destroy, or the destructor, tears it all down in reverse order.
 */
#include "platform/DebugWindowView.h"

#include <SDL.h>
#include <fontconfig/fontconfig.h>
#include <imgui.h>
#include <imgui_impl_sdl.h>
#include <imgui_impl_sdlrenderer.h>

#include "platform/RawEvents.h"

namespace Platform {
namespace {

// A font file that has Japanese glyphs, found through fontconfig; empty when
// the system has none (the window then shows ImGui's own font).
std::string FindJapaneseFont()
{
    std::string path;
    FcConfig* config = FcInitLoadConfigAndFonts();
    if (config == nullptr)
        return path;
    // Patterns run from the most specific to any font claiming Japanese, and the loop stops at the
    // first one that yields a file.
    for (const char* pattern : {"IPAGothic:lang=ja", "Noto Sans CJK JP:lang=ja", ":lang=ja"}) {
        FcPattern* query = FcNameParse(reinterpret_cast<const FcChar8*>(pattern));
        if (query == nullptr)
            continue;
        FcConfigSubstitute(config, query, FcMatchPattern);
        FcDefaultSubstitute(query);
        FcResult result = FcResultNoMatch;
        FcPattern* match = FcFontMatch(config, query, &result);
        if (match != nullptr) {
            FcChar8* file = nullptr;
            FcLangSet* langs = nullptr;
            // FcFontMatch returns its closest font even when none fits, so the match's language
            // set is checked to really include Japanese.
            const bool japanese = FcPatternGetLangSet(match, FC_LANG, 0, &langs) == FcResultMatch
                && FcLangSetHasLang(langs, reinterpret_cast<const FcChar8*>("ja")) == FcLangEqual;
            if (japanese && FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch && file != nullptr)
                path = reinterpret_cast<const char*>(file);
            FcPatternDestroy(match);
        }
        FcPatternDestroy(query);
        if (!path.empty())
            break;
    }
    FcConfigDestroy(config);
    return path;
}

} // namespace

struct DebugWindowView::Impl : IRawEventHandler {
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    ImGuiContext* context = nullptr;
    uint32_t id = 0;
    bool escape = false;

    // Calling Destroy from the destructor means a half-built Impl dropped by a failed Create still
    // releases its window and renderer.
    ~Impl() override { Destroy(); }

    void OnRawEvent(const SDL_Event& event) override
    {
        if (event.type == SDL_KEYDOWN && event.key.keysym.scancode == SDL_SCANCODE_ESCAPE)
            escape = true;
        // ImGui keeps one global current context, so this window's context is selected before its
        // backend sees the event.
        ImGui::SetCurrentContext(context);
        ImGui_ImplSDL2_ProcessEvent(&event);
    }

    void Destroy()
    {
        // Unregistering comes first, so no event reaches the handler while it is being torn down.
        RemoveRawEventHandler(this);
        // The backends shut down while the renderer and window they use still exist; the renderer
        // then goes before its window.
        if (context != nullptr) {
            ImGui::SetCurrentContext(context);
            ImGui_ImplSDLRenderer_Shutdown();
            ImGui_ImplSDL2_Shutdown();
            ImGui::DestroyContext(context);
            context = nullptr;
        }
        if (renderer != nullptr) {
            SDL_DestroyRenderer(renderer);
            renderer = nullptr;
        }
        if (window != nullptr) {
            SDL_DestroyWindow(window);
            window = nullptr;
        }
        id = 0;
    }
};

DebugWindowView::DebugWindowView() = default;

DebugWindowView::~DebugWindowView() = default;

bool DebugWindowView::Create(const std::string& title, Utility::Point topLeft)
{
    // A second Create replaces the earlier window instead of leaving it open.
    Destroy();
    auto impl = std::make_unique<Impl>();
    impl->window = SDL_CreateWindow(title.c_str(), topLeft.x, topLeft.y, ClientSize.width, ClientSize.height,
                                    SDL_WINDOW_UTILITY | SDL_WINDOW_SKIP_TASKBAR | SDL_WINDOW_ALLOW_HIGHDPI);
    if (impl->window == nullptr)
        return false;
    // Accelerated rendering is tried first, with a fall back to software where no accelerated
    // renderer can be made.
    impl->renderer = SDL_CreateRenderer(impl->window, -1, SDL_RENDERER_ACCELERATED);
    if (impl->renderer == nullptr)
        impl->renderer = SDL_CreateRenderer(impl->window, -1, SDL_RENDERER_SOFTWARE);
    if (impl->renderer == nullptr)
        return false;
    impl->id = SDL_GetWindowID(impl->window);

    impl->context = ImGui::CreateContext();
    ImGui::SetCurrentContext(impl->context);
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr; // nothing is written beside the game
    io.LogFilename = nullptr;
    // The pointer belongs to the game: the designed cursor, the hand and the
    // I-beam. Left to itself the UI library would show the arrow again on
    // every one of its frames.
    io.ConfigFlags |= ImGuiConfigFlags_NoMouseCursorChange;
    const std::string font = FindJapaneseFont();
    // The Japanese glyph ranges are loaded at 15 pixels. When no font was found, or loading it
    // fails, ImGui's built-in font is added instead.
    if (font.empty() || io.Fonts->AddFontFromFileTTF(font.c_str(), 15.0f, nullptr,
                                                     io.Fonts->GetGlyphRangesJapanese()) == nullptr)
        io.Fonts->AddFontDefault();
    ImGui::StyleColorsLight();
    ImGui_ImplSDL2_InitForSDLRenderer(impl->window);
    ImGui_ImplSDLRenderer_Init(impl->renderer);

    // Registration comes last, once everything the handler touches exists, and m_impl is set only
    // when every step succeeded.
    AddRawEventHandler(impl->id, impl.get());
    m_impl = std::move(impl);
    return true;
}

void DebugWindowView::Destroy()
{
    m_impl.reset();
}

bool DebugWindowView::IsCreated() const
{
    return m_impl != nullptr && m_impl->window != nullptr;
}

uint32_t DebugWindowView::GetWindowId() const
{
    return m_impl != nullptr ? m_impl->id : 0;
}

namespace {

void WatchRow(const char* id, const std::vector<std::string>& names, int& selected, const std::string& value)
{
    // The caller's row ID plus "g" or "l" keeps apart the two combos of each row, which are both
    // labelled "##name".
    ImGui::PushID(id);
    ImGui::SetNextItemWidth(150.0f);
    // A selection outside the names, such as the initial -1, shows an empty preview.
    const char* preview = selected >= 0 && selected < static_cast<int>(names.size()) ? names[selected].c_str() : "";
    if (ImGui::BeginCombo("##name", preview)) {
        for (int i = 0; i < static_cast<int>(names.size()); ++i)
            if (ImGui::Selectable(names[i].c_str(), i == selected))
                selected = i;
        ImGui::EndCombo();
    }
    ImGui::SameLine();
    ImGui::SetNextItemWidth(50.0f);
    ImGui::TextUnformatted(value.c_str());
    ImGui::PopID();
}

} // namespace

DebugWindowActions DebugWindowView::Render(DebugWindowModel& model)
{
    DebugWindowActions actions;
    if (!IsCreated())
        return actions;
    Impl& impl = *m_impl;
    ImGui::SetCurrentContext(impl.context);
    // Both backends start their frame before ImGui::NewFrame, which uses the display size and
    // input they supply.
    ImGui_ImplSDLRenderer_NewFrame();
    ImGui_ImplSDL2_NewFrame();
    ImGui::NewFrame();

    const ImGuiViewport* viewport = ImGui::GetMainViewport();
    ImGui::SetNextWindowPos(viewport->Pos);
    ImGui::SetNextWindowSize(viewport->Size);
    // One undecorated, fixed window fills the whole viewport, so the SDL window shows only this
    // content.
    ImGui::Begin("debug", nullptr,
                 ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoSavedSettings
                     | ImGuiWindowFlags_NoBringToFrontOnFocus);

    ImGui::Text("実行ファイル名：%s", model.scriptFile.c_str());
    ImGui::SameLine(300.0f);
    ImGui::Text("実行行数：%s", model.scriptLine.c_str());

    ImGui::TextUnformatted("ログ：");
    ImGui::SameLine(ImGui::GetWindowWidth() - 110.0f);
    if (ImGui::Button("ログクリア"))
        actions.clearLog = true;

    ImGui::BeginChild("log", ImVec2(0.0f, 180.0f), true, ImGuiWindowFlags_HorizontalScrollbar);
    ImGui::TextUnformatted(model.log.data(), model.log.data() + model.log.size());
    // The scroll to the bottom happens once per change, which leaves the player free to scroll
    // back afterwards.
    if (model.logChanged) {
        ImGui::SetScrollHereY(1.0f);
        model.logChanged = false;
    }
    ImGui::EndChild();

    const float column = ImGui::GetWindowWidth() / 2.0f;
    ImGui::TextUnformatted("グローバル");
    ImGui::SameLine(column);
    ImGui::TextUnformatted("ローカル");
    for (int i = 0; i < DebugWindowModel::WatchCount; ++i) {
        ImGui::PushID(i);
        WatchRow("g", model.globalNames, model.globalSelected[static_cast<size_t>(i)],
                 model.globalValues[static_cast<size_t>(i)]);
        ImGui::SameLine(column);
        WatchRow("l", model.localNames, model.localSelected[static_cast<size_t>(i)],
                 model.localValues[static_cast<size_t>(i)]);
        ImGui::PopID();
    }
    ImGui::End();

    ImGui::Render();
    SDL_SetRenderDrawColor(impl.renderer, 240, 240, 240, 255);
    SDL_RenderClear(impl.renderer);
    ImGui_ImplSDLRenderer_RenderDrawData(ImGui::GetDrawData());
    SDL_RenderPresent(impl.renderer);

    // OnRawEvent records Escape between draws; it is reported once here and then cleared.
    if (impl.escape) {
        impl.escape = false;
        actions.close = true;
    }
    return actions;
}

} // namespace Platform
