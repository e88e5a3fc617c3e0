// helpfile.cpp -- reading a help file (layout in helpfile.h) and finding
// its topics.
//
// The reader walks the bytes with a cursor that refuses to step past the
// end of what it was given; every count is checked against its limit
// before the loop it bounds, so a damaged file ends the walk early and is
// refused whole. Nothing here asserts on the file's bytes.
#include "win16/help/helpfile.h"

#include <algorithm>
#include <cstring>

#include "win16/kernel/file.h"
#include "win16/standin/bytereader.h"
#include "win16/kernel/strings.h"

namespace {

struct Cursor : ByteReader {
    // A text of `length` bytes; control characters are a fault.
    std::string Text(size_t length) {
        std::string s = ByteReader::Text(length);
        for (unsigned char c : s) {
            if (c < 0x20) ok = false;
        }
        return s;
    }
    // A text whose length comes first in one byte, within [least, most].
    std::string ShortText(size_t least, size_t most) {
        size_t n = Byte();
        if (n < least || n > most) ok = false;
        return Text(n);
    }
};

bool ReadSpan(Cursor* c, size_t topicCount, HelpSpan* span) {
    uint8_t kind = c->Byte();
    span->target = c->Word();
    size_t length = c->Word();
    if (length < 1 || length > kHelpMaxSpanText) return false;
    span->text = c->Text(length);
    if (kind == (uint8_t)HelpSpanKind::Text) {
        span->kind = HelpSpanKind::Text;
        return c->ok && span->target == 0;
    }
    span->kind = HelpSpanKind::Link;
    return c->ok && kind == (uint8_t)HelpSpanKind::Link && span->target < topicCount;
}

bool ReadBlock(Cursor* c, size_t topicCount, HelpBlock* block) {
    uint8_t kind = c->Byte();
    if (kind != (uint8_t)HelpBlockKind::Heading && kind != (uint8_t)HelpBlockKind::Paragraph) return false;
    block->kind = (HelpBlockKind)kind;
    size_t spans = c->Word();
    if (spans < 1 || spans > kHelpMaxSpans) return false;
    block->spans.resize(spans);
    for (HelpSpan& span : block->spans) {
        if (!ReadSpan(c, topicCount, &span)) return false;
    }
    return c->ok;
}

bool ReadTopicRecord(const uint8_t* bytes, size_t size, size_t topicCount, HelpTopic* topic) {
    Cursor c{{bytes, size}};
    topic->name = c.ShortText(0, kHelpMaxName);
    topic->title = c.ShortText(1, kHelpMaxTitle);
    size_t keywords = c.Word();
    if (!c.ok || keywords > kHelpMaxKeywords) return false;
    topic->keywords.resize(keywords);
    for (std::string& k : topic->keywords) k = c.ShortText(1, kHelpMaxKeyword);
    size_t blocks = c.Word();
    if (!c.ok || blocks > kHelpMaxBlocks) return false;
    topic->blocks.resize(blocks);
    for (HelpBlock& block : topic->blocks) {
        if (!ReadBlock(&c, topicCount, &block)) return false;
    }
    return c.ok && c.at == size;
}

// The directory entry of topic i: its record's bounds, checked against
// the file, and the topic's context number.
bool ReadDirectoryEntry(Cursor* c, size_t fileSize, HelpTopic* topic, uint32_t* offset, uint32_t* size) {
    topic->context = c->Long();
    uint16_t flags = c->Word();
    uint16_t zero = c->Word();
    *offset = c->Long();
    *size = c->Long();
    if (!c->ok || (flags & ~kHelpHasContext) != 0 || zero != 0) return false;
    topic->hasContext = (flags & kHelpHasContext) != 0;
    return *offset >= kHelpHeaderSize && *offset <= fileSize && *size <= fileSize - *offset;
}

bool ContextNumbersDiffer(const HelpFile& file) {
    for (size_t i = 0; i < file.topics.size(); ++i) {
        if (!file.topics[i].hasContext) continue;
        for (size_t j = i + 1; j < file.topics.size(); ++j) {
            if (file.topics[j].hasContext && file.topics[j].context == file.topics[i].context) return false;
        }
    }
    return true;
}

HelpFileErr ReadAll(const uint8_t* bytes, size_t size, HelpFile* file) {
    if (size > kHelpMaxFileSize) return HelpFileErr::TooLarge;
    if (size < kHelpHeaderSize || std::memcmp(bytes, kHelpMagic, sizeof kHelpMagic) != 0) {
        return HelpFileErr::NotHelpFile;
    }
    Cursor c{{bytes, size, sizeof kHelpMagic}};
    if (c.Word() != kHelpVersion) return HelpFileErr::NotHelpFile;
    size_t topicCount = c.Word();
    file->contentsTopic = c.Word();
    file->helpOnHelpTopic = c.Word();
    uint32_t directory = c.Long();
    uint32_t written = c.Long();
    size_t titleLength = c.Word();
    for (int i = 0; i < 6; ++i) {
        if (c.Byte() != 0) return HelpFileErr::Damaged;
    }
    if (topicCount < 1 || topicCount > kHelpMaxTopics || written != size || titleLength > kHelpMaxTitle) {
        return HelpFileErr::Damaged;
    }
    if (file->contentsTopic != kHelpNoTopic && file->contentsTopic >= topicCount) return HelpFileErr::Damaged;
    if (file->helpOnHelpTopic != kHelpNoTopic && file->helpOnHelpTopic >= topicCount) return HelpFileErr::Damaged;
    file->title = c.Text(titleLength);
    if (!c.ok || directory < c.at || directory > size) return HelpFileErr::Damaged;
    if ((size - directory) / kHelpDirectoryEntrySize < topicCount) return HelpFileErr::Damaged;

    Cursor d{bytes, size, directory};
    file->topics.resize(topicCount);
    for (HelpTopic& topic : file->topics) {
        uint32_t offset, length;
        if (!ReadDirectoryEntry(&d, size, &topic, &offset, &length)) return HelpFileErr::Damaged;
        if (!ReadTopicRecord(bytes + offset, length, topicCount, &topic)) return HelpFileErr::Damaged;
    }
    return ContextNumbersDiffer(*file) ? HelpFileErr::None : HelpFileErr::Damaged;
}

}  // namespace

HelpFileErr ReadHelpFile(const uint8_t* bytes, size_t size, HelpFile* file) {
    *file = HelpFile{};
    HelpFileErr err = bytes ? ReadAll(bytes, size, file) : HelpFileErr::NotHelpFile;
    if (err != HelpFileErr::None) *file = HelpFile{};
    return err;
}

HelpFileErr LoadHelpFile(const char* path, HelpFile* file) {
    *file = HelpFile{};
    HFILE f = _lopen(path, OF_READ | OF_SHARE_DENY_WRITE);
    if (f == HFILE_ERROR) return LastFileErrorCode() == 2 || LastFileErrorCode() == 3 ? HelpFileErr::NotFound
                                                                                        : HelpFileErr::ReadFailed;
    HelpFileErr err = HelpFileErr::ReadFailed;
    LONG size = _llseek(f, 0, 2);
    if (size >= 0 && (size_t)size > kHelpMaxFileSize) {
        err = HelpFileErr::TooLarge;
    } else if (size >= 0 && _llseek(f, 0, 0) == 0) {
        std::vector<uint8_t> bytes((size_t)size);
        size_t done = 0;
        while (done < bytes.size()) {
            UINT want = (UINT)std::min<size_t>(bytes.size() - done, 0x8000);
            UINT got = _lread(f, bytes.data() + done, want);
            if (got == (UINT)HFILE_ERROR || got == 0) break;
            done += got;
        }
        err = done == bytes.size() ? ReadHelpFile(bytes.data(), bytes.size(), file) : HelpFileErr::ReadFailed;
    }
    _lclose(f);
    return err;
}

int FindHelpTopicByContext(const HelpFile& file, uint32_t context) {
    for (size_t i = 0; i < file.topics.size(); ++i) {
        if (file.topics[i].hasContext && file.topics[i].context == context) return (int)i;
    }
    return -1;
}

std::vector<int> FindHelpTopicsByKeyword(const HelpFile& file, const char* key) {
    std::vector<int> found;
    if (!key || !*key) return found;
    for (size_t i = 0; i < file.topics.size(); ++i) {
        for (const std::string& k : file.topics[i].keywords) {
            if (lstrcmpi(k.c_str(), key) == 0) {
                found.push_back((int)i);
                break;
            }
        }
    }
    return found;
}

std::vector<std::string> ListHelpKeywords(const HelpFile& file) {
    std::vector<std::string> all;
    for (const HelpTopic& t : file.topics) all.insert(all.end(), t.keywords.begin(), t.keywords.end());
    auto less = [](const std::string& a, const std::string& b) { return lstrcmpi(a.c_str(), b.c_str()) < 0; };
    auto same = [](const std::string& a, const std::string& b) { return lstrcmpi(a.c_str(), b.c_str()) == 0; };
    std::stable_sort(all.begin(), all.end(), less);
    all.erase(std::unique(all.begin(), all.end(), same), all.end());
    return all;
}

int HelpContentsTopic(const HelpFile& file) {
    if (file.topics.empty()) return -1;
    return file.contentsTopic != kHelpNoTopic ? file.contentsTopic : 0;
}
