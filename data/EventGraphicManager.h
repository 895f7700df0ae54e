#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "util/Singleton.h"

namespace GameData {

// Maps event-picture names to their gallery entries and marks a picture as
// seen through the system variable of its name when the scenario shows it.
class EventGraphicManager : public Utility::Singleton<EventGraphicManager> {
public:
    // One gallery entry of a picture.
    class Entry {
    public:
        virtual ~Entry() = default;
        std::string file;
    };

    EventGraphicManager() = default;
    ~EventGraphicManager() override = default;

    // Called with the file name of every event picture the scenario shows:
    // "name.png" sets the system variable "name" to 1 when the picture is
    // known here and the variable is exactly 0.
    void MarkSeen(const std::string& fileName);

    // Registers a picture (its entries may be added later).
    std::vector<std::unique_ptr<Entry>>& AddPicture(const std::string& name);
    bool HasPicture(const std::string& name) const { return m_pictures.count(name) != 0; }

private:
    std::map<std::string, std::vector<std::unique_ptr<Entry>>> m_pictures;
};

} // namespace GameData
