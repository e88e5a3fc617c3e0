// picture.cpp -- recording drawing into metafiles and playing it back.
//
//   closed -OpenPicture(File)-> recording -ClosePicture-> recorded
//   recorded -DrawPicture-> recorded; -KillPicture-> gone
//
// While recording, the picture's port (keyed by the recording DC) is
// current, so every drawing routine records into it. A disk picture's
// file is a bare name ("%hX.TMP"), which the metafile layer keeps in the
// process's private temporary folder and removes with DeleteMetaFile; the
// disk pictures still alive when the program exits are deleted then, so
// no file outlives the run. The live disk pictures are listed with their
// numbers, so that a counter that has wrapped never names a live file.
#include "platform/picture.h"

#include <cassert>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/guarded.h"
#include "platform/port.h"

Picture OpenPictureHandle = nullptr;
int16_t PictureFileCounter = 0;
HANDLE PictureSavedPort = 0;

namespace {

constexpr uint16_t kInMemory = 0xFFFF;  // the fileNumber -1 of a picture in memory

PictureRecord* RecordOf(Picture picture) {
    return reinterpret_cast<PictureRecord*>(picture);
}

// A disk picture not yet killed: its metafile and its file's number.
struct LiveDiskPicture {
    HMETAFILE metafile;
    uint16_t number;
};

std::vector<LiveDiskPicture>& LiveDiskPictures() {
    static std::vector<LiveDiskPicture>* files = new std::vector<LiveDiskPicture>();
    return *files;
}

void DeleteLiveDiskMetaFiles() {
    for (const LiveDiskPicture& live : LiveDiskPictures()) {
        DeleteMetaFile(live.metafile);
    }
    LiveDiskPictures().clear();
}

void ForgetDiskMetaFile(HMETAFILE metafile) {
    std::vector<LiveDiskPicture>& files = LiveDiskPictures();
    for (size_t i = 0; i < files.size(); ++i) {
        if (files[i].metafile == metafile) {
            files.erase(files.begin() + static_cast<long>(i));
            return;
        }
    }
}

bool NumberIsLive(uint16_t number) {
    for (const LiveDiskPicture& live : LiveDiskPictures()) {
        if (live.number == number) return true;
    }
    return false;
}

// The counter's next number whose file no live picture holds. The counter
// is 16 bits wide and wraps; 0xFFFF is passed over, since as a fileNumber
// it reads as -1, a picture in memory. False when every number is taken.
bool TakeFileNumber(uint16_t* number) {
    for (uint32_t tries = 0; tries <= 0xFFFF; ++tries) {
        uint16_t candidate = static_cast<uint16_t>(PictureFileCounter);
        PictureFileCounter = static_cast<int16_t>(candidate + 1);
        if (candidate != kInMemory && !NumberIsLive(candidate)) {
            *number = candidate;
            return true;
        }
    }
    return false;
}

bool IsDiskPicture(const PictureRecord* record) { return record->fileNumber != static_cast<int16_t>(kInMemory); }

// Registered after the metafile layer made its temporary folder, so that
// the files go before it removes the (then empty) folder.
void RemoveFilesAtExit() {
    static bool registered = false;
    if (!registered) {
        registered = true;
        std::atexit(DeleteLiveDiskMetaFiles);
    }
}

Picture StartPicture(const RECT* frame, const char* fileName, int16_t fileNumber) {
    if (OpenPictureHandle != nullptr) {
        return nullptr;
    }
    PictureSavedPort = GetPort(nullptr);
    Picture picture = NewHandle(sizeof(PictureRecord));
    PictureRecord* record = RecordOf(picture);
    std::memset(record, 0, sizeof(PictureRecord));
    record->frame = *frame;
    record->fileNumber = fileNumber;
    HDC dc = CheckedCreateMetaFile(fileName);
    record->metafile = dc;
    NewRecordingPort(dc);
    SetPort(dc);
    OpenPictureHandle = picture;
    return picture;
}

int32_t MetaFileSize(HMETAFILE metafile) {
    // The size is mtSize + mtHeaderSize as the header gives them (words),
    // the value the picture record has always carried.
    HMETAFILE copy = CopyMetaFile(metafile, nullptr);
    if (copy == 0) {
        return 0;
    }
    HGLOBAL bits = GetMetaFileBits(copy);
    int32_t size = 0;
    const uint8_t* bytes = bits != 0 ? static_cast<const uint8_t*>(GlobalLock(bits)) : nullptr;
    if (bytes != nullptr && GlobalSize(bits) >= 10) {
        uint32_t headerWords = static_cast<uint32_t>(bytes[2]) | static_cast<uint32_t>(bytes[3]) << 8;
        uint32_t words = static_cast<uint32_t>(bytes[6]) | static_cast<uint32_t>(bytes[7]) << 8 |
                         static_cast<uint32_t>(bytes[8]) << 16 | static_cast<uint32_t>(bytes[9]) << 24;
        size = static_cast<int32_t>(words + headerWords);
    }
    if (bits != 0) {
        GlobalUnlock(bits);
        GlobalFree(bits);
    }
    return size;
}

}  // namespace

Picture OpenPicture(const RECT* frame) {
    return StartPicture(frame, nullptr, static_cast<int16_t>(kInMemory));
}

Picture OpenPictureFile(const RECT* frame) {
    uint16_t number = 0;
    if (OpenPictureHandle != nullptr || !TakeFileNumber(&number)) {
        return nullptr;
    }
    char name[16];
    std::snprintf(name, sizeof name, "%hX.TMP", static_cast<unsigned short>(number));
    Picture picture = StartPicture(frame, name, static_cast<int16_t>(number));
    RemoveFilesAtExit();
    return picture;
}

void ClosePicture() {
    if (OpenPictureHandle == nullptr) {
        return;
    }
    PictureRecord* record = RecordOf(OpenPictureHandle);
    HDC dc = record->metafile;
    DisposePort(dc);  // deselects the pen and releases it
    HMETAFILE metafile = CheckedCloseMetaFile(dc);
    record->metafile = metafile;
    record->size = MetaFileSize(metafile);
    if (IsDiskPicture(record)) {
        LiveDiskPictures().push_back({metafile, static_cast<uint16_t>(record->fileNumber)});
    }
    OpenPictureHandle = nullptr;
    SetPort(PictureSavedPort);
}

void DrawPicture(Picture picture, const RECT* rect) {
    if (picture == nullptr) {
        return;
    }
    const PictureRecord* record = RecordOf(picture);
    bool created = false;
    HDC dc = GetPortDC(&created);
    int saved = SavePortDC(dc);
    // Move the window origin so that the picture's frame origin lands on
    // rect's top-left; the mapping mode in force applies, no scaling.
    POINT origin[2] = {{record->frame.left, record->frame.top}, {rect->left, rect->top}};
    OffsetWindowOrg(dc, origin[0].x - origin[1].x, origin[0].y - origin[1].y);
    PlayMetaFile(dc, record->metafile);
    RestorePortDC(dc, saved);
    if (created) {
        ReleasePortDC(CurrentPort);
    }
}

void KillPicture(Picture picture) {
    if (picture == nullptr) {
        return;
    }
    PictureRecord* record = RecordOf(picture);
    assert(picture != OpenPictureHandle);
    if (IsDiskPicture(record)) {
        ForgetDiskMetaFile(record->metafile);
    }
    DeleteMetaFile(record->metafile);  // a temporary file goes with it
    DisposHandle(picture);
}
