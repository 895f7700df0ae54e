#pragma once

#include <map>
#include <string>

namespace Variable {

// Named values of one kind, kept in name order; that order is also the order
// in which the rows are written back. Names match exactly (byte for byte,
// case-sensitive). A value, once added, is changed only through Set.
template <class T>
class VariableCollector {
public:
    using Map = std::map<std::string, T>;

    virtual ~VariableCollector() = default;

    bool Contains(const std::string& name) const { return !name.empty() && m_values.count(name) != 0; }

    // Inserts only a new, non-empty name; an existing value is never overwritten.
    bool Add(const std::string& name, const T& value)
    {
        if (name.empty())
            return false;
        return m_values.emplace(name, value).second;
    }

    // Copies the stored value into value; leaves value as it was when the name is absent.
    void Get(const std::string& name, T& value) const
    {
        const auto it = m_values.find(name);
        if (it != m_values.end())
            value = it->second;
    }

    // Sets an existing name; an unknown name changes nothing. True when set.
    bool Set(const std::string& name, const T& value)
    {
        const auto it = m_values.find(name);
        if (it == m_values.end())
            return false;
        it->second = value;
        return true;
    }

    void Clear() { m_values.clear(); }
    size_t Size() const { return m_values.size(); }
    const Map& GetAll() const { return m_values; }

private:
    Map m_values;
};

} // namespace Variable
