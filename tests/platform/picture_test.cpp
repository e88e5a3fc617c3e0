// Tests of pictures: recording into memory and disk metafiles, playing at
// a rectangle, bitmaps kept in the recording, the numbering of temporary
// files and their removal.
#include <gtest/gtest.h>

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "platform/draw.h"
#include "platform/picture.h"
#include "platform/port.h"
#include "tests/platform/porttest.h"
#include "win16/gdi/metarec.h"

namespace {

class Pictures : public PortTest {
protected:
    void SetUp() override {
        PortTest::SetUp();
        MakeDrawingBrushes();
        SetPort(window);
        ClearWindow();
    }
    void TearDown() override {
        DeleteDrawingBrushes();
        PortTest::TearDown();
    }
    // A picture of a solid 8 x 8 square at (2, 2) in a frame at (0, 0).
    Picture RecordSquare(Picture (*open)(const RECT*)) {
        RECT frame{0, 0, 20, 20};
        Picture picture = open(&frame);
        uint8_t solid[8];
        GetIndPattern(solid, 0, 1);
        RECT square{2, 2, 10, 10};
        FillRectPattern(&square, solid);
        ClosePicture();
        return picture;
    }
};

PictureRecord* Record(Picture p) {
    return reinterpret_cast<PictureRecord*>(p);
}

TEST_F(Pictures, PlaysAtTheRectanglesTopLeftAtItsRecordedSize) {
    for (Picture (*open)(const RECT*) : {OpenPicture, OpenPictureFile}) {
        ClearWindow();
        Picture picture = RecordSquare(open);
        ASSERT_NE(picture, nullptr);
        HGLOBAL bits = GetMetaFileBits(CopyMetaFile(Record(picture)->metafile, nullptr));
        const uint8_t* header = static_cast<const uint8_t*>(GlobalLock(bits));
        EXPECT_EQ(Record(picture)->size, header[6] + (header[7] << 8) + (header[8] << 16) + 9)
            << "mtSize + mtHeaderSize";
        EXPECT_EQ(header[2], 9);
        GlobalUnlock(bits);
        GlobalFree(bits);
        RECT at{50, 40, 60, 45};  // smaller than the picture: no scaling
        DrawPicture(picture, &at);
        EXPECT_EQ(Pixel(52, 42), kBlackPixel);
        EXPECT_EQ(Pixel(59, 49), kBlackPixel);
        EXPECT_EQ(Pixel(51, 42), kWhitePixel);
        EXPECT_EQ(Pixel(60, 49), kWhitePixel);
        EXPECT_EQ(Pixel(2, 2), kWhitePixel) << "nothing at the recorded place";
        KillPicture(picture);
    }
}

TEST_F(Pictures, RecordingMakesItsPortCurrentAndGivesItBack) {
    RECT frame{0, 0, 100, 100};
    Picture picture = OpenPicture(&frame);
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(OpenPictureHandle, picture);
    EXPECT_EQ(PictureSavedPort, window);
    HDC recording = Record(picture)->metafile;
    EXPECT_EQ(CurrentPort, recording);
    EXPECT_EQ(CurrentDC, recording);
    EXPECT_EQ(GetPortFontId(recording), 0) << "no font until the recorder sets one";
    EXPECT_EQ(GetPortFontSize(recording), 0);
    EXPECT_EQ(LookupPort(recording)->font, 0);
    EXPECT_EQ(OpenPicture(&frame), nullptr) << "one picture at a time";
    TextFontFaceSize(0, kStyleBold, 10);  // realised on a screen DC
    EXPECT_NE(LookupPort(recording)->font, 0);
    TextOut(CurrentDC, 0, 0, "Page 1", 6);
    ClosePicture();
    EXPECT_EQ(OpenPictureHandle, nullptr);
    EXPECT_EQ(CurrentPort, window);
    EXPECT_EQ(FindPort(recording), nullptr) << "the recording port is disposed";
    EXPECT_EQ(Record(picture)->frame.right, 100);
    KillPicture(picture);
}

TEST_F(Pictures, BitmapsAreRecordedWithTheirPixels) {
    HDC screen = GetDC(0);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, 4, 4);
    ReleaseDC(0, screen);
    HDC memory = CreateCompatibleDC(0);
    HGDIOBJ old = SelectObject(memory, bitmap);
    RECT all{0, 0, 4, 4};
    HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
    FillRect(memory, &all, red);
    DeleteObject(red);
    SelectObject(memory, old);
    DeleteDC(memory);

    RECT frame{0, 0, 20, 20};
    Picture picture = OpenPicture(&frame);
    RECT place{5, 5, 8, 8};
    DrawBitmap(bitmap, &place);
    ClosePicture();
    DeleteObject(bitmap);  // gone before the picture plays, as a printed page's may be
    RECT at{0, 0, 20, 20};
    DrawPicture(picture, &at);
    EXPECT_EQ(Pixel(5, 5), RGB(255, 0, 0));
    EXPECT_EQ(Pixel(8, 8), RGB(255, 0, 0));
    EXPECT_EQ(Pixel(9, 9), kWhitePixel);
    KillPicture(picture);
}

TEST_F(Pictures, DiskPicturesAreNumberedAndNeverInTheCurrentFolder) {
    int16_t first = PictureFileCounter;
    Picture a = RecordSquare(OpenPictureFile);
    Picture b = RecordSquare(OpenPictureFile);
    Picture m = RecordSquare(OpenPicture);
    EXPECT_EQ(Record(a)->fileNumber, first);
    EXPECT_EQ(Record(b)->fileNumber, first + 1);
    EXPECT_EQ(Record(m)->fileNumber, -1);
    KillPicture(a);
    Picture c = RecordSquare(OpenPictureFile);
    EXPECT_EQ(Record(c)->fileNumber, first + 2) << "numbers are not reused within a run";
    for (int16_t n = first; n <= first + 2; ++n) {
        char name[16];
        std::snprintf(name, sizeof name, "%hX.TMP", static_cast<unsigned short>(n));
        struct stat st;
        EXPECT_NE(stat(name, &st), 0) << name << " must not be in the current folder";
    }
    KillPicture(b);
    KillPicture(c);
    KillPicture(m);
}

bool PictureFileExists(uint16_t number) {
    char name[16];
    std::snprintf(name, sizeof name, "%hX.TMP", static_cast<unsigned short>(number));
    bool temporary = false;
    struct stat st;
    return stat(MetaFilePath(name, &temporary).c_str(), &st) == 0;
}

// The counter wraps, but a number whose file a live picture holds is
// passed over, and so is FFFF (which would read as a picture in memory):
// no two pictures share a file, so killing one never takes another's.
TEST_F(Pictures, AWrappedCounterPassesOverTheFilesOfLivePictures) {
    struct Case {
        uint16_t live;
        uint16_t counter;
        uint16_t next;
        const char* why;
    };
    const Case kCases[] = {
        {5, 5, 6, "the live picture's number is passed over"},
        {0x8000, 0x8000, 0x8001, "also above 7FFF, where the number reads as negative"},
        {0xFFFE, 0xFFFE, 0, "FFFF is no file's number: the counter wraps to 0"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        PictureFileCounter = static_cast<int16_t>(c.live);
        Picture live = RecordSquare(OpenPictureFile);
        ASSERT_NE(live, nullptr);
        EXPECT_EQ(static_cast<uint16_t>(Record(live)->fileNumber), c.live);
        PictureFileCounter = static_cast<int16_t>(c.counter);
        Picture next = RecordSquare(OpenPictureFile);
        ASSERT_NE(next, nullptr);
        EXPECT_EQ(static_cast<uint16_t>(Record(next)->fileNumber), c.next);
        KillPicture(next);
        EXPECT_TRUE(PictureFileExists(c.live)) << "the live picture keeps its file";
        KillPicture(live);
        EXPECT_FALSE(PictureFileExists(c.live));
    }
}

int CountEntries(const std::string& folder) {
    DIR* dir = opendir(folder.c_str());
    if (dir == nullptr) return -1;
    int n = 0;
    while (dirent* e = readdir(dir)) {
        std::string name = e->d_name;
        if (name != "." && name != "..") ++n;
    }
    closedir(dir);
    return n;
}

void RecordAndExit(const std::string& tmp, bool kill) {
    setenv("TMPDIR", tmp.c_str(), 1);
    RECT frame{0, 0, 10, 10};
    Picture kept = OpenPictureFile(&frame);
    ClosePicture();
    Picture killed = OpenPictureFile(&frame);
    ClosePicture();
    if (CountEntries(tmp) != 1) std::_Exit(3);  // one private folder
    KillPicture(killed);
    if (kill) KillPicture(kept);
    std::exit(0);
}

// A fresh process per run, so that the private folder is made under the
// TMPDIR the test sets.
TEST_F(Pictures, TemporaryFilesAreRemovedWhenKilledAndAtExit) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    std::string tmp = std::string(::testing::TempDir()) + "pictures-" + std::to_string(getpid());
    mkdir(tmp.c_str(), 0700);
    EXPECT_EXIT(RecordAndExit(tmp, false), ::testing::ExitedWithCode(0), "");
    EXPECT_EQ(CountEntries(tmp), 0) << "a picture left alive loses its file at exit";
    EXPECT_EXIT(RecordAndExit(tmp, true), ::testing::ExitedWithCode(0), "");
    EXPECT_EQ(CountEntries(tmp), 0);
    rmdir(tmp.c_str());
}

}  // namespace
