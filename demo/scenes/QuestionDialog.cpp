/*
 * Puts a yes/no question over the whole game screen. Install gives the scene manager a factory
 * that makes a new QuestionDialog, and Open lays out a board covering the screen, two boxes below
 * its center and the message text. A left-button release over a box sets m_result. Draw paints the
 * covering board, then the boxes, then the text, so the message sits on top; Update advances only
 * the text.
 */
#include "demo/scenes/QuestionDialog.h"

#include "data/SettingManager.h"
#include "graphics/DirectXGraphics.h"
#include "graphics/TextureBoard.h"
#include "graphics/TextureBoardManager.h"
#include "scene/SceneManager.h"

namespace Demo {
namespace {

constexpr int BoxWidth = 120;
constexpr int BoxHeight = 40;

// The box's x and y are its top-left corner and its size is fixed; right and bottom edges are
// outside, so a box at x 372 takes x 372 to 491. A null box or point is never inside.
bool Inside(const Objects::ColorBoard* box, const Utility::Point* p)
{
    return box != nullptr && p != nullptr && p->x >= static_cast<int>(box->x) && p->y >= static_cast<int>(box->y)
        && p->x < static_cast<int>(box->x) + BoxWidth && p->y < static_cast<int>(box->y) + BoxHeight;
}

} // namespace

QuestionDialog::QuestionDialog() = default;

QuestionDialog::~QuestionDialog()
{
    // A second Finalize finds every box pointer already reset and skips it, so running it again
    // here after an earlier call does no harm.
    Finalize();
}

void QuestionDialog::Install()
{
    if (Scenes::SceneManager* scenes = Scenes::SceneManager::GetInstance())
        scenes->SetDialogFactory([] { return new QuestionDialog(); });
}

std::unique_ptr<Objects::ColorBoard> QuestionDialog::MakeBox(int x, int y, int w, int h, uint32_t color)
{
    auto box = std::make_unique<Objects::ColorBoard>();
    Drawing::TextureBoardManager* boards = Drawing::TextureBoardManager::GetInstance();
    // Without a board manager the box comes back with no board and without its position or alpha
    // set.
    if (boards == nullptr)
        return box;
    if (Drawing::TextureBoard* board = boards->CreateBoard(w, h, 0)) {
        board->SetVertexColors(color, color, color, color, true);
        box->SetBoard(board);
    }
    box->x = static_cast<float>(x);
    box->y = static_cast<float>(y);
    box->alpha = 255;
    return box;
}

void QuestionDialog::Open(const std::string& name, const std::string& text)
{
    m_dialogName = name;
    const Drawing::DirectXGraphics* graphics = Drawing::DirectXGraphics::GetInstance();
    // Without graphics the layout falls back to 1024 by 576: yes then sits at x 512-120-20 = 372,
    // no at 532, both at y 288+40 = 328.
    const int w = graphics != nullptr ? graphics->GetGameWidth() : 1024;
    const int h = graphics != nullptr ? graphics->GetGameHeight() : 576;
    m_dim = MakeBox(0, 0, w, h, 0x80000000u);
    m_yes = MakeBox(w / 2 - BoxWidth - 20, h / 2 + 40, BoxWidth, BoxHeight, 0xFF3C9D5Du);
    m_no = MakeBox(w / 2 + 20, h / 2 + 40, BoxWidth, BoxHeight, 0xFFB5403Au);
    if (const Setting::SettingManager* settings = Setting::SettingManager::GetInstance()) {
        m_message.SetText(text, settings->Dialog.Font);
        m_message.x = static_cast<float>(settings->Dialog.Position.X);
        m_message.y = static_cast<float>(settings->Dialog.Position.Y);
    }
    m_message.alpha = 255;
}

void QuestionDialog::Finalize()
{
    for (auto* box : {&m_dim, &m_yes, &m_no}) {
        if (*box != nullptr) {
            (*box)->Finalize();
            box->reset();
        }
    }
    m_message.Finalize();
}

void QuestionDialog::Update()
{
    m_message.Update();
}

void QuestionDialog::Draw()
{
    for (auto* box : {&m_dim, &m_yes, &m_no})
        if (*box != nullptr)
            (*box)->Draw();
    m_message.Draw();
}

void QuestionDialog::OnLeftButtonUp(const Utility::Point* cursor)
{
    // Yes sets 2 and no sets 1; a release outside both boxes leaves m_result as it was.
    if (Inside(m_yes.get(), cursor))
        m_result = 2;
    else if (Inside(m_no.get(), cursor))
        m_result = 1;
}

} // namespace Demo
