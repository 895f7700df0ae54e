#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace Platform {

// A file opened for reading, closed when the object goes. Reads name their
// position (pread), so one open archive serves several threads at once and no
// read moves a shared file position.
class ReadOnlyFile {
public:
    ReadOnlyFile() = default;
    ~ReadOnlyFile();
    ReadOnlyFile(const ReadOnlyFile&) = delete;
    ReadOnlyFile& operator=(const ReadOnlyFile&) = delete;
    ReadOnlyFile(ReadOnlyFile&& other) noexcept;
    ReadOnlyFile& operator=(ReadOnlyFile&& other) noexcept;

    // False when the path cannot be opened or is not a regular file.
    bool Open(const std::string& path);
    void Close();
    bool IsOpen() const { return m_fd >= 0; }
    // The size when the file was opened.
    std::uint64_t Size() const { return m_size; }

    // Reads exactly `size` bytes at `offset`; false when fewer arrive (end of
    // file or an error), so a short read is never taken for data.
    bool ReadAt(std::uint64_t offset, void* buffer, std::size_t size) const;

private:
    int m_fd = -1;
    std::uint64_t m_size = 0;
};

} // namespace Platform
