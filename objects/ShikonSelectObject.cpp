/*
 * Runs a choice list whose boxes may each carry one of four souls. Create parses the choices and
 * places one box on each numbered layout placeholder. Update then drives the list from FadingIn to
 * Waiting, and from there either to FadingOut or to ChosenSequence and then FadingOut, ending in
 * Finished. Input handlers act only while Waiting, and a box's Click reaches OnBoxClicked, which
 * records the cursor and soul. SequenceStep wipes the link picture in, then has MakeEmblems clone
 * the gray and circle pictures, which grow and fade. The boxes are owned raw pointers and the
 * emblems owned boards; Finalize and the destructor free both.
 */
#include "objects/ShikonSelectObject.h"

#include <algorithm>
#include <string>
#include <vector>

#include "audio/SoundManager.h"
#include "audio/SoundType.h"
#include "debug/DebugManager.h"
#include "graphics/TextureBoard.h"
#include "graphics/TextureBoardManager.h"
#include "input/KeyCode.h"
#include "input/MouseDecorater.h"
#include "objects/BoardMatrix.h"
#include "objects/BoardObject.h"
#include "objects/ShikonSelectBoxParts.h"
#include "util/StringUtility.h"

namespace Objects {

const char* const ShikonSelectObject::LayoutName = "ADV_magatama";
const char* const ShikonSelectObject::PlaceholderNameFormat = "adv_magatamaselect_box%d";
const char* const ShikonSelectObject::LinkNameFormat = "magatama_link_%d";
const char* const ShikonSelectObject::GrayEmblemName = "magatama_gray";
const char* const ShikonSelectObject::CircleEmblemName = "magatama_circle";
const char* const ShikonSelectObject::OpenSound = "S_se_011";
const char* const ShikonSelectObject::ChoiceSound = "S_se_012";

namespace {

constexpr int kSouls = 4;
// In soul order 幸, 和, 荒, 奇.
const char* const kSoulNames[kSouls] = {"幸", "和", "荒", "奇"};
const char* const kSoulSounds[kSouls] = {"S_se_015", "S_se_016", "S_se_016", "S_se_015"};
const int kGrayEmblems[kSouls][2] = {{348, 408}, {464, 408}, {116, 408}, {232, 408}};
const int kCircleEmblems[kSouls][2] = {{0, 0}, {347, 261}, {0, 261}, {0, 522}};
// Link pictures: a column per soul, a row per box.
const int kLinkColumns[kSouls] = {580, 790, 580, 790};
const int kLinkRows[kSouls][4] = {{0, 90, 170, 250}, {0, 90, 170, 250}, {350, 440, 520, 600}, {350, 440, 520, 600}};

} // namespace

// Starts with the opening and choice sounds and appends each soul sound not yet listed; the soul
// table repeats two names, so the result has four entries.
std::vector<std::string> ShikonSelectObject::Sounds()
{
    std::vector<std::string> sounds = {OpenSound, ChoiceSound};
    for (const char* soul : kSoulSounds)
        if (std::find(sounds.begin(), sounds.end(), soul) == sounds.end())
            sounds.emplace_back(soul);
    return sounds;
}

ShikonSelectObject::ShikonSelectObject()
{
    // Nothing is hovered until the pointer or a key says so.
    cursor = -1;
}

// Frees boxes and emblems only; unlike Finalize it does not call SelectObject::Finalize.
ShikonSelectObject::~ShikonSelectObject()
{
    DeleteShikonBoxes();
    ReleaseEmblems();
}

int ShikonSelectObject::ParseChoice(const std::string& choice, std::string& text)
{
    const size_t mark = choice.find(';');
    // No ';' or more than one gives NoSoul, and the whole trimmed string is the text, so "a;b;c"
    // keeps "a;b;c" as its text.
    if (mark == std::string::npos || choice.find(';', mark + 1) != std::string::npos) {
        text = std::string(Utility::Trim(choice));
        return ShikonSelectBoxParts::NoSoul;
    }
    text = std::string(Utility::Trim(choice.substr(0, mark)));
    const std::string soul = std::string(Utility::Trim(choice.substr(mark + 1)));
    // The soul is its index in kSoulNames, so "Go ; 和" gives text "Go" and soul 1.
    for (int i = 0; i < kSouls; ++i)
        if (soul == kSoulNames[i])
            return i;
    Debug::DebugManager::LogF("ShikonSelectObject: unknown soul.(%s)\n", choice.c_str());
    return ShikonSelectBoxParts::NoSoul;
}

bool ShikonSelectObject::LinkSourcePosition(int soul, int box, int& u, int& v)
{
    // The box limit of 4 is the width of each kLinkRows row.
    if (soul < 0 || soul >= kSouls || box < 0 || box >= 4)
        return false;
    u = kLinkColumns[soul];
    // Soul 2 with box 1 gives u 580 and v 440.
    v = kLinkRows[soul][box];
    return true;
}

void ShikonSelectObject::DeleteShikonBoxes()
{
    // m_boxes is emptied by the swap before any box is finalized or deleted.
    std::vector<ShikonSelectBoxParts*> old;
    old.swap(m_boxes);
    for (ShikonSelectBoxParts* box : old) {
        box->Finalize();
        delete box;
    }
}

void ShikonSelectObject::ReleaseEmblems()
{
    m_grayEmblem.Reset();
    m_circleEmblem.Reset();
}

void ShikonSelectObject::Finalize()
{
    DeleteShikonBoxes();
    ReleaseEmblems();
    SelectObject::Finalize();
}

void ShikonSelectObject::PlaySe(const char* name)
{
    Audio::SoundManager* sounds = Audio::SoundManager::GetInstance();
    if (sounds != nullptr && sounds->Load(name, Audio::Se, false, true))
        sounds->Play(name, false);
}

void ShikonSelectObject::Create(const std::vector<std::string>& choices)
{
    // The old boxes and emblems are released before their pointers are
    // forgotten, and the old layout's children go with them.
    Finalize();
    cursor = -1;
    m_linkWidth = 0;
    m_linkOriginX = 0;
    m_chosenSoul = ShikonSelectBoxParts::NoSoul;
    // Visible but at alpha 0, so FadingIn raises everything by FadeStep each frame.
    visible = 1;
    alpha = 0;
    state = FadingIn;
    decidePending = 0;
    layout.Load(LayoutName);
    layout.alpha = 0;

    // A choice keeps its number whether or not its placeholder exists, so
    // the number the list reports is the choice's own.
    int number = 0;
    for (const std::string& choice : choices) {
        ++number;
        const Object* place = layout.FindChild(Utility::FormatNumbered(PlaceholderNameFormat, number));
        if (place == nullptr)
            continue;
        auto* box = new ShikonSelectBoxParts();
        box->soul = ParseChoice(choice, box->choiceText);
        box->Initialize();
        box->alpha = 0;
        // The box keeps the placeholder's name, which OnBoxClicked reads the choice number back
        // from, and MoveBy shifts it by the placeholder's position.
        box->name = Utility::FormatNumbered(PlaceholderNameFormat, number);
        box->MoveBy(static_cast<int>(place->x), static_cast<int>(place->y));
        m_boxes.push_back(box);
        box->SetEventHandler(Controls::Click, Controls::Bind(this, &ShikonSelectObject::OnBoxClicked));
    }

    if (m_boxes.empty()) {
        // Nothing can be chosen: finish at once so the scenario goes on.
        Debug::DebugManager::LogF("select object has no choice box.(%s, %d choices)\n", LayoutName,
                                  static_cast<int>(choices.size()));
        layout.Finalize();
        visible = 0;
        state = Finished;
        cursor = 0;
        return;
    }

    // Every link picture starts hidden; only the chosen box's link is shown, by OnBoxClicked.
    for (int k = 1; k <= 4; ++k)
        if (Object* link = layout.FindChild(Utility::FormatNumbered(LinkNameFormat, k)))
            link->visible = 0;
    PlaySe(OpenSound);
}

BoardObject* ShikonSelectObject::FindLink(int number) const
{
    return dynamic_cast<BoardObject*>(layout.FindChild(Utility::FormatNumbered(LinkNameFormat, number)));
}

void ShikonSelectObject::OnBoxClicked(Controls::Control* sender)
{
    // One decision per list: a second Click in the same frame (Enter and a
    // release) must not restart the sequence.
    if (sender == nullptr || state != Waiting)
        return;
    // The name was built from PlaceholderNameFormat in Create; a result below 1 is ignored,
    // otherwise k less one is the cursor.
    const int k = NumberIn(sender->name, PlaceholderNameFormat);
    if (k < 1)
        return;
    if (Input::MouseDecorater* decorater = Input::MouseDecorater::GetInstance())
        decorater->SetCursorKind(Input::MouseDecorater::Arrow);
    PlaySe(ChoiceSound);
    cursor = k - 1;
    decidePending = 1;
    // A sender that is not a ShikonSelectBoxParts counts as having no soul.
    const auto* box = dynamic_cast<const ShikonSelectBoxParts*>(sender);
    m_chosenSoul = box != nullptr ? box->soul : ShikonSelectBoxParts::NoSoul;
    if (m_chosenSoul == ShikonSelectBoxParts::NoSoul) {
        state = FadingOut;
        return;
    }
    state = ChosenSequence;
    // The link is pushed right by its own width so SequenceStep can slide it back to
    // m_linkOriginX: origin 100 and width 200 put it at 300.
    if (BoardObject* link = FindLink(k)) {
        m_linkWidth = link->GetWidth();
        m_linkOriginX = static_cast<int>(link->x);
        link->visible = 1;
        link->x += static_cast<float>(m_linkWidth);
    }
    PlaySe(kSoulSounds[m_chosenSoul]);
}

void ShikonSelectObject::SetAlphaAll(int value)
{
    alpha = value;
    layout.alpha = value;
    for (ShikonSelectBoxParts* box : m_boxes)
        box->alpha = value;
}

void ShikonSelectObject::Update()
{
    // Children update first, so the box modes read by the Waiting scan are this frame's.
    layout.Update();
    for (ShikonSelectBoxParts* box : m_boxes)
        box->Update();
    switch (state) {
    case FadingIn:
        // With FadeStep 5 the alpha reaches 255 in 51 frames; min keeps it from passing 255.
        SetAlphaAll(std::min(255, alpha + FadeStep));
        if (alpha == 255)
            state = Waiting;
        break;
    case Waiting: {
        // Recomputed each frame from the box modes: the first Hovered box, or -1 when none is.
        cursor = -1;
        for (size_t i = 0; i < m_boxes.size(); ++i)
            if (m_boxes[i]->mode == ShikonSelectBoxParts::Hovered) {
                cursor = static_cast<int>(i);
                break;
            }
        break;
    }
    case FadingOut:
        // Clamped at 0, so an alpha of 3 becomes 0 rather than -2.
        SetAlphaAll(alpha < FadeStep + 1 ? 0 : alpha - FadeStep);
        if (alpha == 0)
            state = Finished;
        break;
    case ChosenSequence: SequenceStep(); break;
    default: break;
    }
}

void ShikonSelectObject::SequenceStep()
{
    // The cursor is a 0-based box index and link numbers start at 1.
    BoardObject* link = FindLink(cursor + 1);
    int u = 0, v = 0;
    if (link == nullptr || !LinkSourcePosition(m_chosenSoul, cursor, u, v)) {
        // Without its link picture the sequence has nothing to show.
        state = FadingOut;
        return;
    }
    const int origin = m_linkOriginX;
    int c = static_cast<int>(link->x);
    // The wipe phase lasts while the link is still right of its origin.
    if (origin < c) {
        // Each frame moves the link WipeStep pixels left; the step that reaches the origin clamps
        // there and builds the emblems, once.
        c -= WipeStep;
        if (c <= origin) {
            c = origin;
            MakeEmblems();
        }
        link->x = static_cast<float>(c);
        // The quad keeps only the part uncovered so far, cut from the same
        // place of the picture: the link appears from its right edge.
        if (Drawing::TextureBoard* board = link->GetBoard(); board != nullptr && board->quad) {
            // With origin 100, width 200 and c 292 after the first step, the quad is 8 wide and
            // its source starts at u plus 192: the picture's rightmost 8 columns at x 292.
            board->quad->width = origin + m_linkWidth - c;
            board->SetSourcePosition(c + u - origin, v);
        }
        return;
    }
    // The wipe is done. Without a gray emblem (a layout without it, a link
    // 0 pixels wide) there is no fade to wait for.
    if (m_grayEmblem == nullptr || m_grayEmblem->quad == nullptr) {
        state = FadingOut;
        return;
    }
    // Both emblems take the gray one's faded alpha, so they fade in step while growing by
    // EmblemGrowth each frame.
    const int a = m_grayEmblem->quad->alpha;
    const auto faded = static_cast<uint8_t>(a < FadeStep + 1 ? 0 : a - FadeStep);
    for (Drawing::TextureBoard* emblem : {m_grayEmblem.Get(), m_circleEmblem.Get()}) {
        if (emblem == nullptr || emblem->quad == nullptr)
            continue;
        emblem->scale += EmblemGrowth;
        emblem->quad->alpha = faded;
    }
    // True once the gray alpha has reached 0 this frame.
    if (a <= FadeStep)
        state = FadingOut;
}

Drawing::TextureBoard* ShikonSelectObject::MakeEmblem(const char* childName, int u, int v)
{
    // Null when the child, its board, the manager or the clone is missing.
    auto* picture = dynamic_cast<BoardObject*>(layout.FindChild(childName));
    Drawing::TextureBoard* board = picture != nullptr ? picture->GetBoard() : nullptr;
    auto* boards = Drawing::TextureBoardManager::GetInstance();
    if (board == nullptr || boards == nullptr)
        return nullptr;
    // The layout picture's own board is moved to the same source position as the clone.
    board->SetSourcePosition(u, v);
    Drawing::TextureBoard* emblem = boards->CloneBoard(board);
    if (emblem == nullptr)
        return nullptr;
    // The clone draws additively at the layout picture's position.
    emblem->blendMode = Drawing::TextureBoard::BlendAdd;
    emblem->SetSourcePosition(u, v);
    emblem->x = static_cast<int32_t>(picture->x);
    emblem->y = static_cast<int32_t>(picture->y);
    return emblem;
}

void ShikonSelectObject::MakeEmblems()
{
    ReleaseEmblems();
    // An out-of-range soul leaves both emblems released.
    if (m_chosenSoul < 0 || m_chosenSoul >= kSouls)
        return;
    m_grayEmblem.Reset(MakeEmblem(GrayEmblemName, kGrayEmblems[m_chosenSoul][0], kGrayEmblems[m_chosenSoul][1]));
    m_circleEmblem.Reset(
        MakeEmblem(CircleEmblemName, kCircleEmblems[m_chosenSoul][0], kCircleEmblems[m_chosenSoul][1]));
}

void ShikonSelectObject::DrawWithTransform(const glm::mat4* parent)
{
    if (visible != 1)
        return;
    layout.Draw();
    for (ShikonSelectBoxParts* box : m_boxes)
        box->Draw();
    // Without a parent the emblems draw with no matrix.
    const Drawing::Matrix m = parent != nullptr ? ToBoardMatrix(*parent) : Drawing::Matrix();
    for (Drawing::TextureBoard* emblem : {m_grayEmblem.Get(), m_circleEmblem.Get()})
        if (emblem != nullptr)
            emblem->Draw(parent != nullptr ? &m : nullptr);
}

void ShikonSelectObject::OnKeyDown(int key)
{
    if (state != Waiting || m_boxes.empty())
        return;
    const int last = static_cast<int>(m_boxes.size()) - 1;
    switch (key) {
    case Input::DIK_RETURN:
    case Input::DIK_NUMPADENTER:
        // Enter with no box hovered does nothing.
        if (cursor >= 0 && cursor <= last)
            m_boxes[static_cast<size_t>(cursor)]->Choose();
        return;
    case Input::DIK_UP:
    // From no hover (-1), Up and Left go to the last box and Right and Down to the first;
    // otherwise each steps by one and stops at the ends.
    case Input::DIK_LEFT: cursor = cursor < 0 ? last : std::max(0, cursor - 1); break;
    case Input::DIK_RIGHT:
    case Input::DIK_DOWN: cursor = cursor < 0 ? 0 : std::min(last, cursor + 1); break;
    default: return;
    }
    // Only the cursor's box is set Hovered, which Update's scan then reads back as the cursor.
    for (size_t i = 0; i < m_boxes.size(); ++i)
        m_boxes[i]->SetMode(static_cast<int>(i) == cursor ? ShikonSelectBoxParts::Hovered
                                                          : ShikonSelectBoxParts::Normal);
}

void ShikonSelectObject::OnLeftButtonDown(const Utility::Point* point)
{
    if (state != Waiting)
        return;
    for (ShikonSelectBoxParts* box : m_boxes)
        box->OnLeftButtonDown(point);
}

void ShikonSelectObject::OnLeftButtonUp(const Utility::Point* point)
{
    if (state != Waiting)
        return;
    // Stop at the first box that was chosen: boxes that overlap it must not
    // show a choice the list will not take.
    for (size_t i = 0; i < m_boxes.size() && state == Waiting; ++i)
        m_boxes[i]->OnLeftButtonUp(point);
}

void ShikonSelectObject::OnMouseMove(const Utility::Point* point)
{
    if (state != Waiting)
        return;
    for (ShikonSelectBoxParts* box : m_boxes)
        box->OnMouseMove(point);
}

} // namespace Objects
