#include "data/SettingManager.h"

namespace Setting {

SettingManager::SettingManager() = default;
SettingManager::~SettingManager() = default;

bool SettingManager::Load() { return false; }
bool SettingManager::Load(const std::filesystem::path&) { return false; }
bool SettingManager::LoadAtStartUp() { return Load(); }
bool SettingManager::LoadAtStartUp(const std::filesystem::path& folder) { return Load(folder); }
std::string SettingManager::GetLoadErrorMessage() const { return {}; }

} // namespace Setting
