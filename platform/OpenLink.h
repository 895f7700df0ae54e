#pragma once

#include <string>
#include <sys/types.h>

namespace Platform {

enum class LinkResult {
    // Handed to the desktop's opener.
    Opened,
    // Not an http(s) link the engine hands on.
    Refused,
    // The opener could not be started (none installed).
    NotStarted,
};

// True for a link the desktop may be asked to open: "http://" or "https://"
// (scheme in any case) with a host, valid UTF-8, no control character or
// blank, at most MaxLinkBytes bytes.
constexpr size_t MaxLinkBytes = 2048;
bool IsOpenableLink(const std::string& link);

// Hands an accepted link to the desktop's browser through "xdg-open", started
// directly with the link as its one argument (no shell, so nothing in the
// link is read as a command or an option). Returns at once; a detached
// thread reaps the opener when it ends. `child` receives its process id.
LinkResult OpenLink(const std::string& link, pid_t* child = nullptr);

// Waits until every opener started so far has ended and been reaped, at
// most `timeoutMs`; true when none is left. For shutdown and tests.
bool WaitForLinkOpeners(int timeoutMs);

} // namespace Platform
