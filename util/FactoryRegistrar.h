#pragma once

#include <cstddef>
#include <mutex>
#include <new>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace Utility {

// Classes created by name at run time (scenes, screen effects, tag commands)
// register a creator during static initialisation. The records live in a
// function-local static, built on first use, so the order in which translation
// units initialise does not matter and nothing leaves the process: no file,
// and no code address is ever read back from outside.
//
// One registry per product type: FactoryRegistry<Scenes::Scene>,
// FactoryRegistry<Effects::Effect>, FactoryRegistry<Scenario::ScriptCommand>.
template <class Product>
class FactoryRegistry {
public:
    using Creator = Product* (*)();

    struct Record {
        std::string name;
        Creator creator = nullptr;
    };

    // Appends a record. A failure (out of memory) is swallowed: static
    // initialisation must never end the process, and the manager that reads
    // the registry reports the names it cannot create.
    static void Register(std::string_view name, Creator creator) noexcept
    {
        try {
            std::lock_guard<std::mutex> lock(Mutex());
            // A name is cut at a zero byte, as it would be read back from text.
            const size_t zero = name.find('\0');
            Records().push_back(Record{std::string(name.substr(0, zero)), creator});
        } catch (...) {
        }
    }

    // Every record in registration order, appended to `out`. Managers build
    // their maps from it, keeping the first creator of a name.
    static void ReadAll(std::vector<Record>& out)
    {
        std::lock_guard<std::mutex> lock(Mutex());
        out.insert(out.end(), Records().begin(), Records().end());
    }

    // The creator registered first under the name, or null.
    static Creator Find(std::string_view name)
    {
        std::lock_guard<std::mutex> lock(Mutex());
        for (const Record& record : Records())
            if (record.name == name)
                return record.creator;
        return nullptr;
    }

    // A new instance of the class registered first under the name, or null.
    static Product* Create(std::string_view name)
    {
        const Creator creator = Find(name);
        return creator != nullptr ? creator() : nullptr;
    }

    static size_t Count()
    {
        std::lock_guard<std::mutex> lock(Mutex());
        return Records().size();
    }

private:
    static std::vector<Record>& Records()
    {
        static std::vector<Record> records;
        return records;
    }
    static std::mutex& Mutex()
    {
        static std::mutex mutex;
        return mutex;
    }
};

// A static object per registered class, e.g.
//   static Utility::FactoryRegistrar<Scenes::Scene> s_register("TitleScene",
//       []() -> Scenes::Scene* { return new TitleScene(); });
template <class Product>
class FactoryRegistrar {
public:
    using Creator = typename FactoryRegistry<Product>::Creator;

    FactoryRegistrar(std::string_view name, Creator creator) noexcept
    {
        FactoryRegistry<Product>::Register(name, creator);
    }
};

// The usual case: the creator is `new Class()`.
template <class Product, class Class>
Product* CreateInstance()
{
    return new Class();
}

} // namespace Utility
