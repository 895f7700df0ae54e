/*
 * Changes a standing character's face. Execute finds the named object through the current object
 * manager and requires it to be a Character. It turns the type attribute into an index with
 * FaceIndex and calls SetFace. It acts only in the modes BuildsInThisMode allows.
 */
#include "scenario/commands/FaceChangeCommand.h"

#include "debug/DebugManager.h"
#include "objects/Character.h"
#include "objects/ObjectManager.h"
#include "scenario/Element.h"
#include "scenario/ScenarioScene.h"
#include "scenario/commands/CommandSupport.h"
#include "scenario/commands/LoaderSupport.h"

namespace Scenario {
namespace {

const CommandRegistrar<FaceChangeCommand> s_registerFaceChangeCommand("facechange");

constexpr std::string_view kFaceWord = "表情";
// A full-width digit is three bytes in UTF-8: EF BC 90 + n.
constexpr size_t kDigitBytes = 3;

// Gives 0..9 when the first three bytes are a full-width digit, e.g. EF BC 93 gives 3, and -1
// otherwise.
int FullWidthDigit(std::string_view text)
{
    if (text.size() < kDigitBytes || text[0] != '\xEF' || text[1] != '\xBC')
        return -1;
    const auto last = static_cast<unsigned char>(text[2]);
    return last >= 0x90 && last <= 0x99 ? last - 0x90 : -1;
}

} // namespace

int FaceChangeCommand::FaceIndex(std::string_view faceName)
{
    if (faceName.substr(0, kFaceWord.size()) != kFaceWord)
        return -1;
    std::string_view digits = faceName.substr(kFaceWord.size());
    // Only one or two full-width digits are accepted: exactly 3 or 6 bytes after the word.
    if (digits.empty() || digits.size() % kDigitBytes != 0 || digits.size() > 2 * kDigitBytes)
        return -1;
    int number = 0;
    for (size_t at = 0; at < digits.size(); at += kDigitBytes) {
        const int digit = FullWidthDigit(digits.substr(at, kDigitBytes));
        // A leading full-width zero is refused, so "表情０" and "表情０５" both give -1.
        if (digit < 0 || (at == 0 && digit == 0))
            return -1;
        number = number * 10 + digit;
    }
    // One-based names become zero-based: "表情１２" reads 12 and returns 11.
    return number - 1;
}

ScenarioStateId FaceChangeCommand::Execute(Scenes::Scene& scene, const Element& element)
{
    Scenes::ScenarioScene* owner = AsScenarioScene(scene);
    if (owner == nullptr || !BuildsInThisMode(owner->GetConductor()))
        return 1;
    const std::string& name = element.GetAttribute("object");
    if (name.empty()) {
        Debug::DebugManager::Log("<facechange>：objectの指定が必要です。");
        return 1;
    }
    Objects::ObjectManager* manager = ManagerOrCurrent(nullptr);
    // A found object that is not a Character is reported as not found.
    auto* character = dynamic_cast<Objects::Character*>(manager != nullptr ? manager->Find(name) : nullptr);
    if (character == nullptr) {
        Debug::DebugManager::LogF("<facechange>：キャラクターが見つかりません。(%s)", name.c_str());
        return 1;
    }
    const std::string& type = element.GetAttribute("type");
    const int index = FaceIndex(type);
    if (index < 0) {
        Debug::DebugManager::LogF("<facechange>：無効なインデックスが指定されました。(%s)", type.c_str());
        return 1;
    }
    character->SetFace(index);
    return 1;
}

} // namespace Scenario
