// metafile.cpp -- metafile handles and files: copying, reading,
// turning into global memory and back, deleting.
//
// An HMETAFILE holds the whole metafile (header and records) in memory;
// a disk metafile also names its file, which it was written to when
// recording ended. Bytes that come from outside (a file, a global block)
// are checked before they become a metafile: a header, then records whose
// sizes chain inside the bytes to the end record.
//
// Temporary metafiles (a bare file name) live in one private folder per
// process, made with mkdtemp under $TMPDIR, and are removed with their
// handle and at exit (the folder, once empty).
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "win16/gdi/metafile.h"
#include "win16/gdi/metarec.h"
#include "win16/kernel/dosname.h"
#include "win16/kernel/memory.h"
#include "win16/standin/bytereader.h"
#include "win16/standin/faults.h"
#include "win16/standin/handles.h"

namespace {

constexpr size_t kHeaderBytes = 18;

struct MetaFileObject {
    std::vector<uint8_t> bytes;     // header and records
    std::string path;               // a disk metafile's file, else ""
    bool temporary;
};

// --- the private folder of temporary metafiles -----------------------------

std::string gTempFolder;

void RemoveTempFolder() {
    if (!gTempFolder.empty()) {
        rmdir(gTempFolder.c_str());  // fails harmlessly while files remain
    }
}

const std::string& TempFolder() {
    if (gTempFolder.empty()) {
        const char* base = std::getenv("TMPDIR");
        std::string pattern = std::string(base != nullptr && *base != '\0' ? base : "/tmp") + "/mvtx-meta-XXXXXX";
        std::vector<char> buffer(pattern.begin(), pattern.end());
        buffer.push_back('\0');
        if (mkdtemp(buffer.data()) != nullptr) {
            gTempFolder = buffer.data();
            std::atexit(RemoveTempFolder);
        }
    }
    return gTempFolder;
}

}  // namespace

std::string MetaFilePath(LPCSTR name, bool* temporary) {
    *temporary = !DosNameHasFolder(name);
    if (!*temporary) {
        return LinuxPathOfDosName(name);
    }
    const std::string& folder = TempFolder();
    if (folder.empty()) {
        return "";
    }
    // A bare name has no folder part, so it stays inside the folder.
    std::string leaf = Utf8FromWin1252String(name);
    if (leaf.empty() || leaf == "." || leaf == "..") {
        return "";
    }
    return folder + "/" + leaf;
}

bool WriteMetaFileBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
    int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0) {
        return false;
    }
    size_t done = 0;
    bool ok = true;
    while (done < bytes.size()) {
        ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
        if (n <= 0) {
            ok = false;
            break;
        }
        done += static_cast<size_t>(n);
    }
    if (close(fd) != 0) {
        ok = false;
    }
    return ok;
}

namespace {

bool ReadWholeFile(const std::string& path, std::vector<uint8_t>* bytes) {
    FILE* f = std::fopen(path.c_str(), "rb");
    if (f == nullptr) {
        return false;
    }
    uint8_t buffer[65536];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) {
        bytes->insert(bytes->end(), buffer, buffer + n);
    }
    bool ok = std::ferror(f) == 0;
    std::fclose(f);
    return ok;
}

// True when bytes hold a header and a chain of records that ends with the
// end record inside them.
bool IsMetaFileImage(const std::vector<uint8_t>& b) {
    ByteReader r{b.data(), b.size()};
    uint16_t type = r.Word();
    if ((type != 1 && type != 2) || r.Word() != 9) {
        return false;
    }
    r.Skip(kHeaderBytes - 4);
    while (r.ok) {
        size_t record = r.at;
        uint32_t words = r.Long();
        uint16_t function = r.Word();
        if (!r.ok || words < 3 || words > (b.size() - record) / 2) {
            return false;
        }
        if (function == 0) {
            return true;
        }
        r.at = record + static_cast<size_t>(words) * 2;
    }
    return false;
}

}  // namespace

HMETAFILE NewMetaFileHandle(std::vector<uint8_t> bytes, std::string path, bool temporary) {
    MetaFileObject* m = new MetaFileObject{std::move(bytes), std::move(path), temporary};
    HMETAFILE h = NewStandInHandle(HandleKind::MetaFile, m);
    if (h == 0) {
        delete m;
    }
    return h;
}

namespace {

MetaFileObject* MetaFileFromHandle(HMETAFILE h) {
    return static_cast<MetaFileObject*>(StandInHandleObject(h, HandleKind::MetaFile));
}

// The bytes with the header's type set for memory (1) or disk (2).
std::vector<uint8_t> WithType(std::vector<uint8_t> bytes, WORD type) {
    bytes[0] = static_cast<uint8_t>(type);
    bytes[1] = 0;
    return bytes;
}

}  // namespace

const std::vector<uint8_t>* MetaFileBytes(HMETAFILE metafile) {
    MetaFileObject* m = MetaFileFromHandle(metafile);
    return m == nullptr ? nullptr : &m->bytes;
}

HMETAFILE CopyMetaFile(HMETAFILE source, LPCSTR fileName) {
    MetaFileObject* m = MetaFileFromHandle(source);
    if (m == nullptr || ShouldFailCall("CopyMetaFile")) {
        return 0;
    }
    if (fileName == nullptr) {
        return NewMetaFileHandle(WithType(m->bytes, 1), "", false);
    }
    bool temporary = false;
    std::string path = MetaFilePath(fileName, &temporary);
    std::vector<uint8_t> bytes = WithType(m->bytes, 2);
    if (path.empty() || !WriteMetaFileBytes(path, bytes)) {
        return 0;
    }
    return NewMetaFileHandle(std::move(bytes), path, temporary);
}

HMETAFILE GetMetaFile(LPCSTR fileName) {
    if (fileName == nullptr || ShouldFailCall("GetMetaFile")) {
        return 0;
    }
    bool temporary = false;
    std::string path = MetaFilePath(fileName, &temporary);
    std::vector<uint8_t> bytes;
    if (path.empty() || !ReadWholeFile(path, &bytes) || !IsMetaFileImage(bytes)) {
        return 0;
    }
    return NewMetaFileHandle(std::move(bytes), path, false);
}

HGLOBAL GetMetaFileBits(HMETAFILE metafile) {
    MetaFileObject* m = MetaFileFromHandle(metafile);
    if (m == nullptr) {
        return 0;
    }
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, static_cast<DWORD>(m->bytes.size()));
    void* p = block != 0 ? GlobalLock(block) : nullptr;
    if (p == nullptr) {
        if (block != 0) {
            GlobalFree(block);
        }
        return 0;
    }
    std::memcpy(p, m->bytes.data(), m->bytes.size());
    GlobalUnlock(block);
    FreeStandInHandle(metafile, HandleKind::MetaFile);
    delete m;
    return block;
}

HMETAFILE SetMetaFileBits(HGLOBAL bits) {
    DWORD size = bits != 0 ? GlobalSize(bits) : 0;
    const uint8_t* p = size != 0 ? static_cast<const uint8_t*>(GlobalLock(bits)) : nullptr;
    if (p == nullptr) {
        return 0;
    }
    std::vector<uint8_t> bytes(p, p + size);
    GlobalUnlock(bits);
    if (!IsMetaFileImage(bytes)) {
        return 0;
    }
    HMETAFILE h = NewMetaFileHandle(std::move(bytes), "", false);
    if (h != 0) {
        GlobalFree(bits);
    }
    return h;
}

BOOL DeleteMetaFile(HMETAFILE metafile) {
    MetaFileObject* m = MetaFileFromHandle(metafile);
    if (m == nullptr) {
        return FALSE;
    }
    if (m->temporary && !m->path.empty()) {
        unlink(m->path.c_str());
    }
    FreeStandInHandle(metafile, HandleKind::MetaFile);
    delete m;
    return TRUE;
}
