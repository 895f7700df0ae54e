#include "data/SQLitePreparedStatement.h"

#include <sqlite3.h>

#include "data/SQLiteConnection.h"
#include "debug/DebugManager.h"

namespace SQLite {

PreparedStatement::PreparedStatement(sqlite3_stmt* handle, const Connection* owner)
    : m_handle(handle), m_owner(owner)
{
    if (m_owner != nullptr)
        m_owner->Register(this);
}

PreparedStatement::~PreparedStatement()
{
    Finalize();
    Detach();
}

int PreparedStatement::Finalize()
{
    if (m_handle == nullptr)
        return SQLITE_OK;
    const int result = sqlite3_finalize(m_handle);
    m_handle = nullptr;
    return result;
}

void PreparedStatement::Release() { m_handle = nullptr; }

void PreparedStatement::Detach()
{
    if (m_owner != nullptr)
        m_owner->Unregister(this);
    m_owner = nullptr;
}

StepResult PreparedStatement::Step()
{
    if (m_handle == nullptr) {
        m_failed = true;
        return StepResult::Error;
    }
    const int result = sqlite3_step(m_handle);
    if (result == SQLITE_ROW) {
        m_failed = false;
        return StepResult::Row;
    }
    if (result == SQLITE_DONE) {
        m_failed = false;
        return StepResult::Done;
    }
    m_failed = true;
    sqlite3* db = sqlite3_db_handle(m_handle);
    Debug::DebugManager::LogF("sqlite3 step error(%d): %s", result, db != nullptr ? sqlite3_errmsg(db) : "");
    return StepResult::Error;
}

bool PreparedStatement::Execute()
{
    const StepResult result = Step();
    if (result.IsRow()) {
        // A statement meant to return nothing produced a row: the caller ran
        // the wrong statement, which is as much a failure as an error.
        m_failed = true;
        Debug::DebugManager::Log("sqlite3 step error: statement returned a row");
        return false;
    }
    return result.IsDone();
}

bool PreparedStatement::Reset()
{
    if (m_handle == nullptr)
        return false;
    // sqlite3_reset repeats the last step's error; the statement itself is
    // reset either way, so only a null handle counts as failure here.
    sqlite3_reset(m_handle);
    m_failed = false;
    return true;
}

bool PreparedStatement::ClearBindings()
{
    return m_handle != nullptr && sqlite3_clear_bindings(m_handle) == SQLITE_OK;
}

bool PreparedStatement::BindInt(int index, int value)
{
    return m_handle != nullptr && sqlite3_bind_int(m_handle, index, value) == SQLITE_OK;
}

bool PreparedStatement::BindInt64(int index, int64_t value)
{
    return m_handle != nullptr && sqlite3_bind_int64(m_handle, index, static_cast<sqlite3_int64>(value)) == SQLITE_OK;
}

bool PreparedStatement::BindDouble(int index, double value)
{
    return m_handle != nullptr && sqlite3_bind_double(m_handle, index, value) == SQLITE_OK;
}

bool PreparedStatement::BindText(int index, std::string_view text)
{
    if (m_handle == nullptr)
        return false;
    // A zero-length bind with a null pointer would store NULL; give SQLite a
    // real (empty) buffer so the column holds ''.
    const char* data = text.data() != nullptr ? text.data() : "";
    return sqlite3_bind_text64(m_handle, index, data, static_cast<sqlite3_uint64>(text.size()), SQLITE_TRANSIENT,
                               SQLITE_UTF8) == SQLITE_OK;
}

bool PreparedStatement::BindNull(int index)
{
    return m_handle != nullptr && sqlite3_bind_null(m_handle, index) == SQLITE_OK;
}

int PreparedStatement::GetColumnCount() const
{
    return m_handle != nullptr ? sqlite3_column_count(m_handle) : 0;
}

bool PreparedStatement::IsColumnNull(int column) const
{
    return m_handle == nullptr || sqlite3_column_type(m_handle, column) == SQLITE_NULL;
}

int PreparedStatement::GetColumnInt(int column) const
{
    return m_handle != nullptr ? sqlite3_column_int(m_handle, column) : 0;
}

int64_t PreparedStatement::GetColumnInt64(int column) const
{
    return m_handle != nullptr ? static_cast<int64_t>(sqlite3_column_int64(m_handle, column)) : 0;
}

double PreparedStatement::GetColumnDouble(int column) const
{
    return m_handle != nullptr ? sqlite3_column_double(m_handle, column) : 0.0;
}

bool PreparedStatement::GetColumnText(int column, std::string& text) const
{
    if (m_handle == nullptr)
        return false;
    const unsigned char* data = sqlite3_column_text(m_handle, column);
    // The length must be asked after the text, as SQLite documents: the
    // conversion to text may change it.
    const int size = sqlite3_column_bytes(m_handle, column);
    if (data == nullptr || size <= 0)
        text.clear();
    else
        text.assign(reinterpret_cast<const char*>(data), static_cast<size_t>(size));
    return true;
}

std::string PreparedStatement::GetColumnText(int column) const
{
    std::string text;
    GetColumnText(column, text);
    return text;
}

} // namespace SQLite
