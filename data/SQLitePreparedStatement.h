#pragma once

#include <cstdint>
#include <string>
#include <string_view>

struct sqlite3_stmt;

namespace SQLite {

class Connection;

// What one step of a statement gave. True exactly when a row is ready, so
// `while (statement->Step())` reads every row; after the loop IsError tells a
// failed statement from one that simply ran out of rows.
class StepResult {
public:
    enum Code { Row, Done, Error };

    constexpr StepResult(Code code) : m_code(code) {}
    explicit constexpr operator bool() const { return m_code == Row; }
    constexpr bool IsRow() const { return m_code == Row; }
    constexpr bool IsDone() const { return m_code == Done; }
    constexpr bool IsError() const { return m_code == Error; }
    constexpr Code GetCode() const { return m_code; }

private:
    Code m_code;
};

// One compiled statement, owned by the operation that prepared it through
// Connection::Prepare; no statement outlives that operation. Text crosses the
// boundary as UTF-8, which is what the engine holds in memory.
class PreparedStatement {
public:
    // A statement made by Connection::Prepare is known to its connection, so
    // that closing the connection finalizes it and leaves this object with a
    // null handle instead of one that points at freed memory.
    explicit PreparedStatement(sqlite3_stmt* handle = nullptr, const Connection* owner = nullptr);
    virtual ~PreparedStatement();
    PreparedStatement(const PreparedStatement&) = delete;
    PreparedStatement& operator=(const PreparedStatement&) = delete;

    // The raw handle, for the rare caller that needs a SQLite call not folded
    // in here. A caller that finalizes it itself must call Release afterwards.
    sqlite3_stmt* GetHandle() const { return m_handle; }
    void Release();

    // Advances to the next row. A failure (anything but a row or the end) is
    // written to the debug log with SQLite's own text and remembered.
    StepResult Step();
    // Runs a statement that returns no rows (INSERT, UPDATE, DELETE): true
    // only when SQLite reports it done. A row or an error is a failure.
    bool Execute();
    // True when the last Step or Execute failed with an error.
    bool HasFailed() const { return m_failed; }

    // Makes the statement ready to run again; the bindings stay.
    bool Reset();
    bool ClearBindings();

    // Parameters are 1-based. Each bind returns false on a null handle or when
    // SQLite refuses it (an index out of range, for instance).
    bool BindInt(int index, int value);
    bool BindInt64(int index, int64_t value);
    bool BindDouble(int index, double value);
    // SQLite takes its own copy, so the text need not outlive the call. An
    // empty text binds an empty string, never NULL.
    bool BindText(int index, std::string_view text);
    bool BindNull(int index);
    // An ARGB colour is stored zero-extended, so it reads back as a
    // non-negative integer in the table.
    bool BindColor(int index, uint32_t argb) { return BindInt64(index, static_cast<int64_t>(argb)); }

    // Columns are 0-based and read from the current row.
    int GetColumnCount() const;
    bool IsColumnNull(int column) const;
    int GetColumnInt(int column) const;
    int64_t GetColumnInt64(int column) const;
    double GetColumnDouble(int column) const;
    // Keeps the low 32 bits, the inverse of BindColor.
    uint32_t GetColumnColor(int column) const { return static_cast<uint32_t>(GetColumnInt64(column)); }
    // False on a null handle (text untouched); a NULL column gives "".
    bool GetColumnText(int column, std::string& text) const;
    std::string GetColumnText(int column) const;

    // Finalizes now; later calls see a null handle. Returns SQLite's result.
    int Finalize();

private:
    friend class Connection;
    void Detach();

    sqlite3_stmt* m_handle;
    const Connection* m_owner;
    bool m_failed = false;
};

} // namespace SQLite
