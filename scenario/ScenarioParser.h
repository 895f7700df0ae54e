#pragma once

#include <cstdint>
#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "data/StdioFileMediator.h"
#include "scenario/ElementCollector.h"
#include "scenario/ElementParser.h"

namespace Scenario {

// Reads one script file line by line into element queues, a chunk at a time:
// a chunk is whole lines up to and including the first line that yields a
// "pb" or a "wait", or up to the end of the file, where a "scenarioend"
// element closes the script.
//
// Owned by the conductor. A chunk may be parsed on the parse worker: what it
// needs from the game (the player names, whether the owner is a scenario
// scene) is handed to it in a ChunkContext taken on the main thread, and its
// messages come back in the same context, so the parser itself touches no
// service while it reads.
class ScenarioParser {
public:
    struct ChunkContext {
        std::string givenName;
        std::string familyName;
        // Whether the owning scene plays scenarios; nothing is parsed otherwise.
        bool scenarioScene = true;
        // What went wrong while reading, in script order, for the owner of the
        // log to write once the chunk is back on the main thread.
        std::vector<std::string> messages;
        // Shown every element as it is read, on the reading thread, to name
        // the pictures the chunk will show before it plays.
        std::function<void(const Element&)> readAhead;
        // Set by the owner when nobody will play the chunk any more (its
        // script is being closed): the reading stops at the next line.
        const std::atomic<bool>* dropped = nullptr;
    };

    ScenarioParser();
    virtual ~ScenarioParser();
    ScenarioParser(const ScenarioParser&) = delete;
    ScenarioParser& operator=(const ScenarioParser&) = delete;

    // Opens "<scenario folder>/<name>.qv" (from the archives when the setting
    // Pack is 2) and records its text lines for the read marks. A name that
    // would leave the scenario folder is refused and opens nothing.
    // 1 opened, 0 failed (logged).
    int Open(const std::string& scriptName);
    // Opens a script by name into `source` the way Open does, so that every
    // reader of a script (the block search too) counts the same lines of the
    // same file. False, nothing logged, when it does not open; an empty file
    // does not open either. `why`, when given, then names the file that is
    // there but empty or unreadable (left as it is for one that is not there).
    static bool OpenScriptFile(const std::string& scriptName, IO::StdioFileMediator& source,
                               std::string* why = nullptr);
    // Logs why a script did not open: a refused name (absolute, or leaving
    // the scenario folder) reads differently from a file that is not there,
    // and a file that is there says what is wrong with it.
    static void LogOpenFailure(const std::string& scriptName, const std::string& why = {});
    // Whether a script opens, asked before the player is taken to it (a load,
    // a replay, a new game); a script that does not is logged.
    static bool CanOpen(const std::string& scriptName);
    // Opens a script to read its first tags ahead of a jump into it, on any
    // thread: its read marks are left alone (the jump scans them when it
    // runs) and nothing is logged. 1 opened, 0 not.
    int OpenToReadAhead(const std::string& scriptName);
    bool IsOpen() const { return m_source.GetMode() != IO::StdioFileMediator::None && m_open; }
    void Close();

    // Parses the next chunk into `fill`: 1 when it ended at a page break or a
    // wait, 0 when the file ended (the file is then closed) or nothing is open.
    int ParseChunk(ChunkContext& context, ElementCollector& fill);
    // Reads and discards lines until the next line to read is `line` or the
    // file ends; never goes back.
    void SkipToLine(std::uint32_t line);
    std::uint32_t GetNextLine() const { return m_nextLine; }

    // "%name%" then "%family%" replaced, each in one pass, unless the line
    // starts with the speaker mark; the names go through FilterPlayerName.
    static std::string ReplacePlayerNames(std::string_view line, std::string_view givenName,
                                          std::string_view familyName);

private:
    void ParseLine(std::string& text, std::uint32_t index, ChunkContext& context, ElementCollector& out) const;

    std::uint32_t m_nextLine = 0;
    IO::StdioFileMediator m_source;
    bool m_open = false;
    std::unique_ptr<ElementParser> m_elementParser;
};

// A player name as script text: the characters that the name entry refuses
// ("＠", "/", "<", ">"), '"', the condition operators "&", "|", "=", "!",
// the plate's cut mark "%" and every control character become "・", so that
// a name edited in a save cannot open a tag, close an attribute value, change
// a condition or split a line or a backlog record. A name typed in the game
// passes unchanged. Every substitution of a player name goes through it.
std::string FilterPlayerName(std::string_view name);

} // namespace Scenario
