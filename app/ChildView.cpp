#include "app/ChildView.h"

#include "app/MainFrame.h"
#include <exception>
#include <string>
#include <thread>
#include <vector>

#include "data/DataBaseManager.h"
#include "data/FileManager.h"
#include "data/SaveDataBaseCheck.h"
#include "debug/DebugManager.h"
#include "data/SettingManager.h"
#include "graphics/DirectXGraphics.h"
#include "input/InputManager.h"
#include "platform/FontCatalog.h"
#include "platform/GlyphRasterizer.h"
#include "platform/MediaLibraries.h"
#include "platform/ThreadPriority.h"
#include "scene/SceneManager.h"

CChildView::CChildView() = default;

CChildView::~CChildView()
{
    ShutDown();
}

bool CChildView::OnCreate(CMainFrame* frame)
{
    return StartUp(frame);
}

void CChildView::OnDestroy()
{
    ShutDown();
}

bool CChildView::StartUp(CMainFrame* frame)
{
    if (m_started)
        return true;

    // This thread updates and draws every frame: favoured before it starts
    // any worker, which then begins at the usual priority.
    if (std::string whyNot; !Platform::FavourFrameWork(Platform::FrameWork::Drawing, &whyNot))
        Debug::DebugManager::LogF("frame thread left at the usual priority (%s)\n", whyNot.c_str());

    // (The Windows build raised the multimedia timer's resolution here; the
    // clock of the window layer is always millisecond-exact.)
    m_fileManager = m_gameFolder.empty() ? std::make_unique<IO::FileManager>()
                                         : std::make_unique<IO::FileManager>(m_gameFolder);

    m_settings = std::make_unique<Setting::SettingManager>();
    if (!m_settings->LoadAtStartUp(m_fileManager->GameFolder())) {
        // The settings error box has been shown; a game cannot run on
        // half-read settings.
        m_settings.reset();
        m_fileManager.reset();
        return false;
    }

    // The engine's own face aliases ("メイリオ" and the other Windows faces
    // the settings name) are loaded once here, before any letter is drawn.
    Platform::FontCatalog::Get();
    // The text boxes' fonts are read now, so that the first page's letters
    // do not wait for a font file, which takes longer to open than a frame
    // has. They are read beside the drawing device and the databases, not
    // before them, and are open when the start-up returns (whichever way).
    std::vector<std::string> faces;
    for (const Setting::TextBoxItem& item : m_settings->TextBox.TextBox) {
        faces.push_back(item.Font.Name);
        faces.push_back(item.NameFont.Name);
    }
    const std::jthread fontOpener([faces = std::move(faces)] {
        for (const std::string& face : faces)
            Platform::GlyphRasterizer::Get().OpenFaces(face);
    });

    // The save database's full check reads the whole file, which on a large
    // save file takes longer than a frame: it runs beside the drawing device
    // too, and the start-up takes its answer when it opens the file.
    // Without a save folder there is nothing to check (and no file in the
    // working folder is taken for the save database).
    const IO::DataBaseManager::Config saveConfig = IO::DataBaseManager::ConfigFromServices();
    IO::SaveDataBaseCheck saveCheck(saveConfig.saveFolder.empty() ? std::string()
                                                                  : IO::DataBaseManager::SaveDataBasePath(saveConfig));

    // The first frame is due one frame after this, not after the whole
    // start-up: the rest of the start-up is the wait.
    m_pacer.Arm(m_settings->System.GameFps);

    const auto& window = m_settings->System.Window;
    const Utility::Size game{window.Size.Width, window.Size.Height};
    if (frame != nullptr)
        frame->OnSettingsRead(window.Title, game);

    // The result is not tested: without a device the engine runs and draws nothing.
    m_graphics = std::make_unique<Drawing::DirectXGraphics>();
    m_graphics->SetBackgroundColor(static_cast<uint32_t>(m_settings->System.BackgroundColor));
    m_graphics->Initialize(frame != nullptr ? frame->GetWindow().Native() : nullptr, game.width, game.height);

    m_input = std::make_unique<Input::InputManager>();
    m_input->Initialize();
    m_input->SetViewState(false, game, game);

    // The movie libraries open on a thread of their own while the start
    // scene is set up (the program has started them already; a view made on
    // its own starts them here).
    Platform::MediaLibraries::Preload();

    m_sceneManager = std::make_unique<Scenes::SceneManager>();
    if (m_sceneManagerHook)
        m_sceneManagerHook(*m_sceneManager);
    m_started = true;
    m_sceneManager->GetServices().SetSaveCheck(&saveCheck);
    m_sceneManager->Initialize();
    m_sceneManager->GetServices().SetSaveCheck(nullptr);
    if (!m_sceneManager->CanSave()) {
        // A game that cannot save must not let the player play on as if it
        // could: the error box, then a clean end. A save database that is
        // there but damaged or unreadable is named, with what to do; a save
        // folder that cannot be made or written is named with the system's
        // reason; only save folder names the settings give and the engine
        // refuses are the settings error box.
        const IO::DataBaseManager* databases = IO::DataBaseManager::GetInstance();
        const std::string damaged = databases != nullptr ? databases->GetSaveOpenErrorMessage() : std::string();
        const IO::SaveFolderLookup lookup = m_fileManager->FindSaveFolder();
        std::string folder = lookup.path;
        if (!damaged.empty()) {
            Setting::SettingManager::ShowErrorBox(damaged);
        } else if (lookup.namesRefused) {
            Setting::SettingManager::ShowSaveFolderError(m_fileManager->DescribeSaveFolder(), lookup.error);
        } else {
            std::string reason = lookup.error;
            if (reason.empty() && databases != nullptr)
                reason = databases->GetSaveFolderError();
            if (reason.empty())
                reason = "the save database cannot be written";
            if (folder.empty())
                folder = m_fileManager->DescribeSaveFolder();
            Setting::SettingManager::ShowErrorBox(
                "セーブフォルダに書き込めません。フォルダを確認してから再度起動してください。\nSave Folder:" + folder +
                "\nError Message:" + reason);
        }
        ShutDown();
        return false;
    }

    return true;
}

void CChildView::ShutDown()
{
    if (!m_started)
        return;
    m_started = false;
    m_sceneManager->Finalize();
    m_sceneManager.reset();
    m_input.reset();
    m_graphics->Release();
    m_graphics.reset();
    m_settings.reset();
    m_fileManager.reset();
}

void CChildView::Tick()
{
    if (!m_started || !m_pacer.IsFrameDue())
        return;
    ++m_frameCount;
    try {
        m_input->Update();
        m_sceneManager->Update();
        m_sceneManager->Draw();
        m_pacer.CountFrame();
    } catch (const std::exception& e) {
        // The frame that threw is simply incomplete; the pacer has already
        // advanced and the next due frame runs normally.
        Debug::DebugManager::LogF("Tick: frame aborted.(%s)\n", e.what());
    } catch (...) {
        Debug::DebugManager::Log("Tick: frame aborted.\n");
    }
}
