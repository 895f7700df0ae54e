/*
 * Exercises link checking and opening with a fake opener. PathOverride puts a temporary folder
 * first on PATH so that the shell script WriteFakeOpener writes there is found as xdg-open. The
 * script records its argument count and arguments in a file, which the test reads only after
 * WaitForLinkOpeners returns. The tests check that only well-formed http(s) links are accepted,
 * that the link arrives as a single argument, that the child is reaped, and that refused links
 * never start the opener.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/OpenLink.h"
#include "tests/support/TestSupport.h"

namespace {

// PATH replaced while it lives: a folder of the test's own first, the rest
// kept only when asked.
class PathOverride {
public:
    // With keepRest and PATH set, the folder is prepended: "/tmp/t/bin" and "/usr/bin" give
    // "/tmp/t/bin:/usr/bin"; otherwise PATH is the folder alone.
    PathOverride(const std::string& folder, bool keepRest)
    {
        const char* old = std::getenv("PATH");
        m_wasSet = old != nullptr;
        m_previous = old != nullptr ? old : "";
        const std::string value = keepRest && m_wasSet ? folder + ":" + m_previous : folder;
        setenv("PATH", value.c_str(), 1);
    }
    ~PathOverride()
    {
        // m_wasSet keeps an unset PATH apart from an empty one, so an unset PATH is unset again
        // rather than set to "".
        if (m_wasSet)
            setenv("PATH", m_previous.c_str(), 1);
        else
            unsetenv("PATH");
    }

private:
    std::string m_previous;
    bool m_wasSet = false;
};

std::string ReadAll(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// A fake opener that writes its argument count and arguments, one a line.
std::filesystem::path WriteFakeOpener(const Testing::TempDir& dir)
{
    const std::filesystem::path record = dir.Path() / "args.txt";
    const std::filesystem::path opener =
        dir.Write("bin/xdg-open", "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$@\" > '" + record.string() + "'\n");
    // owner_all gives the owner read, write and execute permission, which the script needs to be
    // run.
    std::filesystem::permissions(opener, std::filesystem::perms::owner_all);
    return record;
}

TEST(OpenLink, OnlyHttpLinksWithAHostAndNoBlanksAreOpenable)
{
    struct Case {
        std::string link;
        bool openable;
    } cases[] = {
        {"https://example.com/", true},
        {"HTTP://example.com", true},
        {"https://user@example.com:8080/a?b#c", true},
        {"https://[::1]/", true},
        {"https://例え.テスト/ページ", true},
        {"file:///etc/passwd", false},
        {"javascript:x", false},
        {"-h", false},
        {"https://a b", false},
        {"https://example.com/\nrm", false},
        {"https://example.com/\x7f", false},
        {"https://example.com/\xc2\x85", false},  // a C1 control
        {"https://example.com/\xff", false},      // not UTF-8
        {"https://example.com/\xe3\x81", false},  // cut short
        {"https://", false},
        {"https:///path", false},
        {"https://:80/", false},
        {"https://user@/", false},
        {"ftp://example.com/", false},
        {"", false},
        {"https://example.com/" + std::string(5000, 'a'), false},
        {"https://example.com/" + std::string(Platform::MaxLinkBytes - 20, 'a'), true},
        {"https://example.com/" + std::string(Platform::MaxLinkBytes - 19, 'a'), false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Platform::IsOpenableLink(c.link), c.openable) << c.link.substr(0, 60);
}

// The opener gets the link as its one argument, is reaped, and a refused
// link never starts it.
TEST(OpenLink, TheOpenerGetsTheLinkAsItsOneArgumentAndIsReaped)
{
    Testing::TempDir dir;
    const std::filesystem::path record = WriteFakeOpener(dir);
    PathOverride path((dir.Path() / "bin").string(), true);
    for (const std::string link : {"https://example.com/a?b=c&d", "https://例え.テスト/"}) {
        // Removing the record keeps a previous link's file from satisfying the check.
        std::filesystem::remove(record);
        pid_t child = 0;
        ASSERT_EQ(Platform::OpenLink(link, &child), Platform::LinkResult::Opened) << link;
        ASSERT_TRUE(Platform::WaitForLinkOpeners(10000)) << link;
        // A count of 1 shows that '&' and the non-ASCII host did not split the link.
        EXPECT_EQ(ReadAll(record), "1\n" + link + "\n");
        // Reaped, not a zombie: the process id no longer exists.
        EXPECT_EQ(kill(child, 0), -1);
        EXPECT_EQ(errno, ESRCH);
    }
    // The existence check at the end then proves that no refused link ran the script.
    std::filesystem::remove(record);
    for (const std::string link : {"file:///etc/passwd", "javascript:x", "-h", "https://a b", "https://x/\n"})
        EXPECT_EQ(Platform::OpenLink(link), Platform::LinkResult::Refused) << link;
    EXPECT_TRUE(Platform::WaitForLinkOpeners(10000));
    EXPECT_FALSE(std::filesystem::exists(record));
}

TEST(OpenLink, WithoutAnOpenerNothingStarts)
{
    Testing::TempDir empty;
    // With keepRest false, PATH holds only the empty folder, so no opener can be found.
    PathOverride path(empty.Str(), false);
    EXPECT_EQ(Platform::OpenLink("https://example.com/"), Platform::LinkResult::NotStarted);
    EXPECT_TRUE(Platform::WaitForLinkOpeners(1000));
}

} // namespace
