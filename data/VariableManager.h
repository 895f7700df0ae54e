#pragma once

#include <string>

#include "data/VariableCollector.h"
#include "util/Singleton.h"

namespace SQLite { class Connection; }

namespace Variable {

// Integer variables of the current play-through, reset from the game database
// when a run starts and stored per save slot ("playvariable").
class VariableManager : public Utility::Singleton<VariableManager> {
public:
    // A play variable whose name holds this fragment is mirrored into the
    // system variable of the photo gallery.
    static constexpr const char* kPhotoWord = "フォト";

    VariableManager() = default;
    ~VariableManager() override = default;

    // Resets to the game database's initial set.
    void Initialize(SQLite::Connection& game);
    // The slot's rows. Serialize replaces them in one transaction, so a failed
    // insert leaves the slot's old rows in place. False on failure.
    bool Delete(SQLite::Connection& save, int playdataId);
    bool Serialize(SQLite::Connection& save, int playdataId);
    void Deserialize(SQLite::Connection& save, int playdataId);

    void SetValue(const std::string& name, int value);
    int GetValue(const std::string& name) const;

    VariableCollector<int>& GetValues() { return m_values; }
    const VariableCollector<int>& GetValues() const { return m_values; }

private:
    VariableCollector<int> m_values;
};

} // namespace Variable
