// helpfile.h -- the help file: its byte layout, its topics in memory, and
// reading it back with every field checked.
//
// A help file is our own simple format, written by tools/helpc from text
// topics and read here by the viewer. All numbers are little-endian; every
// text is Windows-1252 without a terminator, its length given before it.
//
//   Header (32 bytes, then the file's title)
//     0   8  magic "MVTXHELP"
//     8   2  version, 1
//    10   2  topic count, 1 to kHelpMaxTopics
//    12   2  the Contents topic (index), 0xFFFF when none (the first topic
//            serves)
//    14   2  the How to Use Help topic (index), 0xFFFF when none
//    16   4  offset of the topic directory
//    20   4  size of the whole file, as written
//    24   2  length of the file's title (at most kHelpMaxTitle)
//    26   6  zero
//    32      the file's title (the viewer's caption)
//
//   Topic directory: topic count entries of 16 bytes
//     0   4  context number
//     4   2  flags: bit 0 set when the topic has a context number
//     6   2  zero
//     8   4  offset of the topic record
//    12   4  size of the topic record
//
//   Topic record
//     1 + n  name (n <= kHelpMaxName): what links by name refer to
//     1 + n  title (1 <= n <= kHelpMaxTitle)
//     2      keyword count (<= kHelpMaxKeywords), then each: 1 + n text
//            (1 <= n <= kHelpMaxKeyword)
//     2      block count (<= kHelpMaxBlocks), then each block:
//              1  kind: 1 heading, 2 paragraph
//              2  span count (1 to kHelpMaxSpans), then each span:
//                   1  kind: 0 text, 1 link
//                   2  the linked topic (index); 0 for text
//                   2 + n  text (1 <= n <= kHelpMaxSpanText)
//     The record ends exactly where its size says.
//
// Reading trusts nothing: a file larger than kHelpMaxFileSize, a count,
// offset or length outside the file or the limits, a link to a topic that
// does not exist, a control character in a text, or a record with bytes
// left over is refused as damaged before any topic is used. Two topics may
// not share a context number.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

inline constexpr char kHelpMagic[8] = {'M', 'V', 'T', 'X', 'H', 'E', 'L', 'P'};
inline constexpr uint16_t kHelpVersion = 1;
inline constexpr size_t kHelpHeaderSize = 32;
inline constexpr size_t kHelpDirectoryEntrySize = 16;
inline constexpr uint16_t kHelpNoTopic = 0xFFFF;
inline constexpr uint16_t kHelpHasContext = 0x0001;

inline constexpr size_t kHelpMaxFileSize = 8u * 1024 * 1024;
inline constexpr size_t kHelpMaxTopics = 4096;
inline constexpr size_t kHelpMaxName = 64;
inline constexpr size_t kHelpMaxTitle = 128;
inline constexpr size_t kHelpMaxKeywords = 256;
inline constexpr size_t kHelpMaxKeyword = 80;
inline constexpr size_t kHelpMaxBlocks = 4096;
inline constexpr size_t kHelpMaxSpans = 1024;
inline constexpr size_t kHelpMaxSpanText = 4096;

enum class HelpBlockKind : uint8_t { Heading = 1, Paragraph = 2 };
enum class HelpSpanKind : uint8_t { Text = 0, Link = 1 };

struct HelpSpan {
    HelpSpanKind kind = HelpSpanKind::Text;
    uint16_t target = 0;   // Link: index of the linked topic
    std::string text;      // Windows-1252
};

struct HelpBlock {
    HelpBlockKind kind = HelpBlockKind::Paragraph;
    std::vector<HelpSpan> spans;
};

struct HelpTopic {
    bool hasContext = false;
    uint32_t context = 0;   // the context number WinHelp asks for
    std::string name;
    std::string title;
    std::vector<std::string> keywords;
    std::vector<HelpBlock> blocks;
};

struct HelpFile {
    std::string title;
    uint16_t contentsTopic = kHelpNoTopic;
    uint16_t helpOnHelpTopic = kHelpNoTopic;
    std::vector<HelpTopic> topics;
    // Every link target, contentsTopic and helpOnHelpTopic is a valid index
    // (or kHelpNoTopic for the last two); ReadHelpFile checks it.
};

enum class HelpFileErr : uint8_t {
    None,
    NotFound,     // no file of that name
    ReadFailed,   // it exists but cannot be read
    TooLarge,     // larger than kHelpMaxFileSize
    NotHelpFile,  // wrong magic or version
    Damaged,      // a field outside its bounds
};

// Reads a help file from memory; on any fault `file` is left empty and the
// fault is answered.
HelpFileErr ReadHelpFile(const uint8_t* bytes, size_t size, HelpFile* file);

// Reads the file at a Linux path (Windows-1252, as GetModuleFileName
// answers it) through the stand-in's file calls.
HelpFileErr LoadHelpFile(const char* path, HelpFile* file);

// Index of the topic with that context number, or -1.
int FindHelpTopicByContext(const HelpFile& file, uint32_t context);

// Indexes of the topics with a keyword equal to `key` (ignoring case, by
// lstrcmpi), in file order.
std::vector<int> FindHelpTopicsByKeyword(const HelpFile& file, const char* key);

// Every keyword of the file once (equal ones ignoring case are one, the
// first written kept), sorted by lstrcmpi.
std::vector<std::string> ListHelpKeywords(const HelpFile& file);

// The topic the Contents button and HELP_CONTENTS show.
int HelpContentsTopic(const HelpFile& file);
