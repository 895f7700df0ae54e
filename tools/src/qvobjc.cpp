// qvobjc: builds the engine's binary definition files from a readable JSON form.
//
//   qvobjc INPUT.json OUTPUT [INPUT.json OUTPUT ...]
//
// The engine never reads the JSON; it reads only what this tool writes. The
// "kind" member of the top-level object chooses the file:
//
//   "character", "accessory", "button", "scrollbar"  -> object definition (.qvobj)
//   "layout"                                          -> layout (.qvlay)
//   "frm"                                             -> stop-motion frame table (.frm)
//
// Rectangles are written [u, v, w, h]; points [x, y]. Every integer is
// little-endian signed 32-bit; strings are an int32 byte count followed by
// UTF-8 bytes, except the picture name of a frame table, which is stored in
// code page 932 as the engine reads it raw. Members, in file order:
//
//   character: name, sheet, anchor [x, y], body [rect], faces, eyes, cheeks,
//              mouths (body-part lists), backAnimations, frontAnimations
//              (animation lists)
//   accessory: name, picture, anchor, rect, animations
//   button:    name, picture, sound (optional), normal, hover, pressed,
//              disabled; optionally effect (e.g. "拡大") and effectExtra
//   scrollbar: name, picture, orientation (1 vertical), travel [start, end],
//              track, knob, knobDragged
//   layout:    records: [{reserved?, x, y, type, ...}] where type "board" has
//              name, picture, rect and "accessory", "button", "scrollbar" have
//              file ("ok.qvobj", "ok.qvobj#adv_no")
//   frm:       picture, sheetWidth, reserved?, frameWidth, frameHeight,
//              frames: [duration, ...] or [{duration, reserved}, ...]
//
//   body part: {reserved?, name, x, y, frames: [rect, ...]}
//   animation: {name, x, y, frames: [{reserved?, duration, rect}, ...]}
//
// For fixtures of broken files: "<list>Count" (e.g. "frontAnimationsCount",
// "framesCount", "recordsCount") writes a count other than the number of
// entries, "truncateTo": N keeps only the first N bytes, and "brokenOnPurpose":
// true silences the warnings about what the engine will refuse.

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <stdexcept>
#include <string>

#include <nlohmann/json.hpp>

#include "util/Cp932.h"

using nlohmann::json;

namespace {

class CompileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class Writer {
public:
    void Int(int64_t value)
    {
        if (value < INT32_MIN || value > INT32_MAX)
            throw CompileError("integer out of the 32-bit range: " + std::to_string(value));
        const uint32_t v = static_cast<uint32_t>(static_cast<int32_t>(value));
        for (int i = 0; i < 4; ++i)
            m_bytes.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
    }
    void Bytes(const std::string& bytes)
    {
        Int(static_cast<int64_t>(bytes.size()));
        m_bytes += bytes;
    }
    const std::string& Data() const { return m_bytes; }

private:
    std::string m_bytes;
};

std::string Where(const std::string& path, const std::string& key)
{
    return path.empty() ? key : path + "." + key;
}

const json& Member(const json& object, const std::string& key, const std::string& path)
{
    if (!object.is_object() || !object.contains(key))
        throw CompileError("missing member " + Where(path, key));
    return object.at(key);
}

int64_t IntOf(const json& value, const std::string& path)
{
    if (!value.is_number_integer())
        throw CompileError(path + " must be an integer");
    return value.get<int64_t>();
}

std::string StringOf(const json& value, const std::string& path)
{
    if (!value.is_string())
        throw CompileError(path + " must be a string");
    return value.get<std::string>();
}

int64_t IntMember(const json& object, const std::string& key, const std::string& path, int64_t fallback, bool required)
{
    if (!object.contains(key)) {
        if (required)
            throw CompileError("missing member " + Where(path, key));
        return fallback;
    }
    return IntOf(object.at(key), Where(path, key));
}

std::string StringMember(const json& object, const std::string& key, const std::string& path, bool required = true)
{
    if (!object.contains(key)) {
        if (required)
            throw CompileError("missing member " + Where(path, key));
        return {};
    }
    return StringOf(object.at(key), Where(path, key));
}

void WriteInts(Writer& out, const json& value, size_t count, const std::string& path)
{
    if (!value.is_array() || value.size() != count)
        throw CompileError(path + " must be an array of " + std::to_string(count) + " integers");
    for (size_t i = 0; i < count; ++i)
        out.Int(IntOf(value[i], path + "[" + std::to_string(i) + "]"));
}

void WriteRect(Writer& out, const json& object, const std::string& key, const std::string& path)
{
    WriteInts(out, Member(object, key, path), 4, Where(path, key));
}

void WritePoint(Writer& out, const json& object, const std::string& key, const std::string& path)
{
    WriteInts(out, Member(object, key, path), 2, Where(path, key));
}

const json& ArrayMember(const json& object, const std::string& key, const std::string& path)
{
    const json& list = Member(object, key, path);
    if (!list.is_array())
        throw CompileError(Where(path, key) + " must be an array");
    return list;
}

// An optional "count" member lets a fixture state a count other than the
// number of entries (a file whose count runs past its end).
int64_t ListCount(const json& holder, const std::string& countKey, size_t actual, const std::string& path)
{
    return IntMember(holder, countKey, path, static_cast<int64_t>(actual), false);
}

void WriteBodyPartList(Writer& out, const json& object, const std::string& key, const std::string& path)
{
    const json& list = ArrayMember(object, key, path);
    out.Int(ListCount(object, key + "Count", list.size(), path));
    for (size_t i = 0; i < list.size(); ++i) {
        const std::string at = Where(path, key) + "[" + std::to_string(i) + "]";
        const json& part = list[i];
        out.Int(IntMember(part, "reserved", at, 0, false));
        out.Bytes(StringMember(part, "name", at));
        out.Int(IntMember(part, "x", at, 0, true));
        out.Int(IntMember(part, "y", at, 0, true));
        const json& frames = ArrayMember(part, "frames", at);
        out.Int(ListCount(part, "framesCount", frames.size(), at));
        for (size_t f = 0; f < frames.size(); ++f)
            WriteInts(out, frames[f], 4, Where(at, "frames") + "[" + std::to_string(f) + "]");
    }
}

void WriteAnimationList(Writer& out, const json& object, const std::string& key, const std::string& path)
{
    const json& list = ArrayMember(object, key, path);
    out.Int(ListCount(object, key + "Count", list.size(), path));
    for (size_t i = 0; i < list.size(); ++i) {
        const std::string at = Where(path, key) + "[" + std::to_string(i) + "]";
        const json& animation = list[i];
        out.Bytes(StringMember(animation, "name", at));
        out.Int(IntMember(animation, "x", at, 0, true));
        out.Int(IntMember(animation, "y", at, 0, true));
        const json& frames = ArrayMember(animation, "frames", at);
        out.Int(ListCount(animation, "framesCount", frames.size(), at));
        for (size_t f = 0; f < frames.size(); ++f) {
            const std::string fat = Where(at, "frames") + "[" + std::to_string(f) + "]";
            out.Int(IntMember(frames[f], "reserved", fat, 0, false));
            out.Int(IntMember(frames[f], "duration", fat, 0, true));
            WriteRect(out, frames[f], "rect", fat);
        }
    }
}

void CompileCharacter(Writer& out, const json& in)
{
    out.Bytes("character");
    out.Bytes(StringMember(in, "name", ""));
    out.Bytes(StringMember(in, "sheet", ""));
    WritePoint(out, in, "anchor", "");
    WriteRect(out, in, "body", "");
    WriteBodyPartList(out, in, "faces", "");
    WriteBodyPartList(out, in, "eyes", "");
    WriteBodyPartList(out, in, "cheeks", "");
    WriteBodyPartList(out, in, "mouths", "");
    WriteAnimationList(out, in, "backAnimations", "");
    WriteAnimationList(out, in, "frontAnimations", "");
}

void CompileAccessory(Writer& out, const json& in)
{
    out.Bytes("accessory");
    out.Bytes(StringMember(in, "name", ""));
    out.Bytes(StringMember(in, "picture", ""));
    WritePoint(out, in, "anchor", "");
    WriteRect(out, in, "rect", "");
    WriteAnimationList(out, in, "animations", "");
}

void CompileButton(Writer& out, const json& in)
{
    out.Bytes("button");
    out.Bytes(StringMember(in, "name", ""));
    out.Bytes(StringMember(in, "picture", ""));
    out.Bytes(StringMember(in, "sound", "", false));
    WriteRect(out, in, "normal", "");
    WriteRect(out, in, "hover", "");
    WriteRect(out, in, "pressed", "");
    WriteRect(out, in, "disabled", "");
    // The click effect and the string after it are optional and come as a
    // pair: a file that ends after the rectangles is a button without one.
    if (in.contains("effect")) {
        out.Bytes(StringMember(in, "effect", ""));
        out.Bytes(StringMember(in, "effectExtra", "", false));
    }
}

void CompileScrollbar(Writer& out, const json& in)
{
    out.Bytes("scrollbar");
    out.Bytes(StringMember(in, "name", ""));
    out.Bytes(StringMember(in, "picture", ""));
    out.Int(IntMember(in, "orientation", "", 1, true));
    WritePoint(out, in, "travel", "");
    WriteRect(out, in, "track", "");
    WriteRect(out, in, "knob", "");
    WriteRect(out, in, "knobDragged", "");
}

void CompileLayout(Writer& out, const json& in)
{
    const json& records = ArrayMember(in, "records", "");
    const bool brokenOnPurpose = in.value("brokenOnPurpose", false);
    out.Int(ListCount(in, "recordsCount", records.size(), ""));
    for (size_t i = 0; i < records.size(); ++i) {
        const std::string at = "records[" + std::to_string(i) + "]";
        const json& record = records[i];
        out.Int(IntMember(record, "reserved", at, 0, false));
        out.Int(IntMember(record, "x", at, 0, true));
        out.Int(IntMember(record, "y", at, 0, true));
        const std::string type = StringMember(record, "type", at);
        out.Bytes(type);
        if (type == "board") {
            out.Bytes(StringMember(record, "name", at));
            out.Bytes(StringMember(record, "picture", at));
            WriteRect(out, record, "rect", at);
        } else if (type == "accessory" || type == "button" || type == "scrollbar") {
            // The definition file name with its extension; a button may add
            // "#" and a name that replaces the one in the file.
            out.Bytes(StringMember(record, "file", at));
        } else if (!brokenOnPurpose) {
            // Kept so that fixtures can hold a record the engine refuses.
            std::cerr << "qvobjc: warning: " << at << " has type \"" << type
                      << "\", which the engine does not read\n";
        }
    }
}

void CompileFrameTable(Writer& out, const json& in)
{
    // The engine takes these bytes as they are, in code page 932.
    out.Bytes(Utility::Utf8ToCp932(StringMember(in, "picture", "")));
    out.Int(IntMember(in, "sheetWidth", "", 0, true));
    out.Int(IntMember(in, "reserved", "", 0, false));
    out.Int(IntMember(in, "frameWidth", "", 0, true));
    out.Int(IntMember(in, "frameHeight", "", 0, true));
    const json& frames = ArrayMember(in, "frames", "");
    out.Int(ListCount(in, "framesCount", frames.size(), ""));
    for (size_t i = 0; i < frames.size(); ++i) {
        const std::string at = "frames[" + std::to_string(i) + "]";
        const json& frame = frames[i];
        if (frame.is_number_integer()) {
            out.Int(IntOf(frame, at));
            out.Int(0);
        } else {
            out.Int(IntMember(frame, "duration", at, 0, true));
            out.Int(IntMember(frame, "reserved", at, 0, false));
        }
    }
}

std::string Compile(const json& in)
{
    Writer out;
    const std::string kind = StringMember(in, "kind", "");
    if (kind == "character")
        CompileCharacter(out, in);
    else if (kind == "accessory")
        CompileAccessory(out, in);
    else if (kind == "button")
        CompileButton(out, in);
    else if (kind == "scrollbar")
        CompileScrollbar(out, in);
    else if (kind == "layout")
        CompileLayout(out, in);
    else if (kind == "frm")
        CompileFrameTable(out, in);
    else
        throw CompileError("unknown kind \"" + kind + "\"");
    std::string bytes = out.Data();
    // Fixtures of files cut short: keep only the first N bytes.
    if (in.contains("truncateTo")) {
        const int64_t keep = IntOf(in.at("truncateTo"), "truncateTo");
        if (keep >= 0 && static_cast<size_t>(keep) < bytes.size())
            bytes.resize(static_cast<size_t>(keep));
    }
    return bytes;
}

bool CompileFile(const std::string& input, const std::string& output)
{
    std::ifstream file(input, std::ios::binary);
    if (!file) {
        std::cerr << "qvobjc: " << input << ": cannot open\n";
        return false;
    }
    std::string bytes;
    try {
        const json in = json::parse(file, nullptr, true, /*ignore_comments=*/true);
        bytes = Compile(in);
    } catch (const json::exception& e) {
        std::cerr << "qvobjc: " << input << ": " << e.what() << "\n";
        return false;
    } catch (const CompileError& e) {
        std::cerr << "qvobjc: " << input << ": " << e.what() << "\n";
        return false;
    }
    // Written beside the target and renamed, so that a failed build never
    // leaves a half-written file that looks current.
    const std::string temporary = output + ".tmp";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        // The bytes reach the disk at the flush of close: only then does the
        // stream know whether they were written.
        out.close();
        if (!out) {
            std::cerr << "qvobjc: " << output << ": cannot write\n";
            std::remove(temporary.c_str());
            return false;
        }
    }
    if (std::rename(temporary.c_str(), output.c_str()) != 0) {
        std::cerr << "qvobjc: " << output << ": cannot write\n";
        std::remove(temporary.c_str());
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 3 || (argc - 1) % 2 != 0) {
        std::cerr << "usage: qvobjc INPUT.json OUTPUT [INPUT.json OUTPUT ...]\n";
        return 2;
    }
    bool ok = true;
    for (int i = 1; i + 1 < argc; i += 2)
        ok = CompileFile(argv[i], argv[i + 1]) && ok;
    return ok ? 0 : 1;
}
