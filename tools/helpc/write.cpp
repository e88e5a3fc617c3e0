// write.cpp -- a help file's bytes, laid out as win16/help/helpfile.h
// draws them: header and title, the topic directory, then the topic
// records in topic order.
#include <cassert>

#include "tools/helpc/helpc.h"

namespace {

struct Bytes {
    std::vector<uint8_t> v;
    void Byte(uint8_t b) { v.push_back(b); }
    void Word(size_t w) {
        assert(w <= 0xFFFF);
        Byte((uint8_t)(w & 0xFF));
        Byte((uint8_t)(w >> 8));
    }
    void Long(uint32_t l) {
        Word(l & 0xFFFF);
        Word(l >> 16);
    }
    void Text(const std::string& s) { v.insert(v.end(), s.begin(), s.end()); }
    void ShortText(const std::string& s) {
        assert(s.size() <= 0xFF);
        Byte((uint8_t)s.size());
        Text(s);
    }
    void PutLong(size_t at, uint32_t l) {
        for (int i = 0; i < 4; ++i) v[at + i] = (uint8_t)(l >> (8 * i));
    }
};

std::vector<uint8_t> TopicRecord(const HelpTopic& t) {
    Bytes b;
    b.ShortText(t.name);
    b.ShortText(t.title);
    b.Word(t.keywords.size());
    for (const std::string& k : t.keywords) b.ShortText(k);
    b.Word(t.blocks.size());
    for (const HelpBlock& block : t.blocks) {
        b.Byte((uint8_t)block.kind);
        b.Word(block.spans.size());
        for (const HelpSpan& span : block.spans) {
            b.Byte((uint8_t)span.kind);
            b.Word(span.kind == HelpSpanKind::Link ? span.target : 0);
            b.Word(span.text.size());
            b.Text(span.text);
        }
    }
    return b.v;
}

}  // namespace

std::vector<uint8_t> WriteHelpFileBytes(const HelpFile& file) {
    assert(!file.topics.empty() && file.topics.size() <= kHelpMaxTopics);
    Bytes b;
    b.v.insert(b.v.end(), kHelpMagic, kHelpMagic + sizeof kHelpMagic);
    b.Word(kHelpVersion);
    b.Word(file.topics.size());
    b.Word(file.contentsTopic);
    b.Word(file.helpOnHelpTopic);
    size_t directoryAt = b.v.size();
    b.Long(0);   // directory offset, filled in below
    size_t sizeAt = b.v.size();
    b.Long(0);   // file size, filled in below
    b.Word(file.title.size());
    for (int i = 0; i < 6; ++i) b.Byte(0);
    b.Text(file.title);

    size_t directory = b.v.size();
    b.PutLong(directoryAt, (uint32_t)directory);
    b.v.resize(directory + file.topics.size() * kHelpDirectoryEntrySize);
    for (size_t i = 0; i < file.topics.size(); ++i) {
        const HelpTopic& t = file.topics[i];
        std::vector<uint8_t> record = TopicRecord(t);
        size_t entry = directory + i * kHelpDirectoryEntrySize;
        b.PutLong(entry, t.context);
        b.v[entry + 4] = t.hasContext ? (uint8_t)kHelpHasContext : 0;
        b.PutLong(entry + 8, (uint32_t)b.v.size());
        b.PutLong(entry + 12, (uint32_t)record.size());
        b.v.insert(b.v.end(), record.begin(), record.end());
    }
    b.PutLong(sizeAt, (uint32_t)b.v.size());
    return b.v;
}
