// Tests of the program's resources as KERNEL and the later loaders read
// them, over a table compiled at build time from resource_test.rc.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "win16/kernel/progres.h"
#include "win16/kernel/resource.h"
#include "win16/standin/faults.h"
#include "win16/standin/handles.h"

extern const ProgramResourceTable kKernelTestResources;
extern const ProgramResourceTable kMorvntxResources;

namespace {

class ResourceTest : public testing::Test {
protected:
    void SetUp() override {
        ClearInjectedFaults();
        old_ = SetProgramResources(&kKernelTestResources);
    }
    void TearDown() override {
        SetProgramResources(old_);
        ClearInjectedFaults();
    }
    const ProgramResourceTable* old_ = nullptr;
};

const char kFilter[] = "MORVANTIX Data (*.DAT)\0*.DAT\0";  // and the NUL of the literal

}  // namespace

TEST(ProgramResources, LinkingTheTargetRegistersTheProgramTable) {
    EXPECT_EQ(GetProgramResources(), &kMorvntxResources);
}

struct LoadStringCase {
    UINT id;
    int size;
    int result;
    const char* text;  // the buffer afterwards
    const char* why;
};

// Windows: LoadString copies at most size - 1 characters and a NUL and
// answers the count; a missing string answers 0 and leaves the buffer.
TEST_F(ResourceTest, LoadStringCopiesCutsAndLeavesMissingStringsAlone) {
    const LoadStringCase kCases[] = {
        {1, 64, 21, "Press F1 to get help.", "whole string"},
        {1, 6, 5, "Press", "cut to size - 1"},
        {1, 22, 21, "Press F1 to get help.", "exactly enough room"},
        {1, 1, 0, "", "room for the NUL only"},
        {15, 64, 15, "Last of block 1", "last id of the first block"},
        {16, 64, 16, "First of block 2", "first id of the second block"},
        {300, 64, 16, "Price in \xA3 and \x80", "Windows-1252 text from the UTF-8 script"},
        {2, 64, 0, "API", "an id without a string in a block that exists"},
        {17, 64, 0, "API", "after the last string of its block"},
        {5000, 64, 0, "API", "no block at all"},
        {1, 0, 0, "API", "size 0"},
    };
    for (const LoadStringCase& c : kCases) {
        SCOPED_TRACE(c.why);
        char buffer[64];
        std::memset(buffer, 0xB0, sizeof buffer);
        std::strcpy(buffer, "API");
        EXPECT_EQ(LoadString(0, c.id, buffer, c.size), c.result);
        EXPECT_STREQ(buffer, c.text);
    }
}

TEST_F(ResourceTest, LoadStringFailsWhenTold) {
    char buffer[32] = "API";
    FailNextCalls("LoadString", 1);
    EXPECT_EQ(LoadString(0, 263, buffer, sizeof buffer), 0);
    EXPECT_STREQ(buffer, "API");
    EXPECT_EQ(LoadString(0, 263, buffer, sizeof buffer), 18);
    EXPECT_STREQ(buffer, "Call to %s failed.");
}

struct FindCase {
    LPCSTR name;
    LPCSTR type;
    bool found;
    const char* why;
};

TEST_F(ResourceTest, FindResourceByNameNumberAndType) {
    const FindCase kCases[] = {
        {"PICT1001A", RT_BITMAP, true, "name as written"},
        {"pict1001a", RT_BITMAP, true, "names ignore case"},
        {"PICT1001", RT_BITMAP, false, "no plain bitmap in this script"},
        {MAKEINTRESOURCE(7), RT_BITMAP, true, "by number"},
        {"#7", RT_BITMAP, true, "a \"#\" name is a number"},
        {"7", RT_BITMAP, false, "a name of digits is still a name"},
        {"PICT1001A", RT_ICON, false, "another type"},
        {MAKEINTRESOURCE(144), RT_RCDATA, true, "RCDATA by number"},
        {"#144", "#10", true, "the type as a \"#\" name"},
        {"MvtxMenu", RT_MENU, true, "a menu"},
        {MAKEINTRESOURCE(0), RT_BITMAP, false, "number 0 names nothing"},
    };
    for (const FindCase& c : kCases) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(FindResource(0, c.name, c.type) != 0, c.found);
    }
}

TEST_F(ResourceTest, FindResourceAnswersOneHandlePerResource) {
    HRSRC a = FindResource(0, "PICT1001A", RT_BITMAP);
    EXPECT_EQ(FindResource(0, "pict1001A", RT_BITMAP), a);
    EXPECT_NE(FindResource(0, MAKEINTRESOURCE(7), RT_BITMAP), a) << "another resource with the same bytes";
    FailNextCalls("FindResource", 1);
    EXPECT_EQ(FindResource(0, "PICT1001A", RT_BITMAP), 0);
}

// Windows: a resource loaded twice is one block with a load count; each
// FreeResource undoes one load and answers FALSE.
TEST_F(ResourceTest, LoadLockAndFreeCountLikeWindows) {
    HRSRC found = FindResource(0, MAKEINTRESOURCE(144), RT_RCDATA);
    ASSERT_NE(found, 0);
    EXPECT_EQ(SizeofResource(0, found), sizeof kFilter);
    int handlesBefore = CountStandInHandles(HandleKind::Resource);

    HGLOBAL first = LoadResource(0, found);
    ASSERT_NE(first, 0);
    EXPECT_EQ(LoadResource(0, found), first);
    char* bytes = (char*)LockResource(first);
    ASSERT_NE(bytes, nullptr);
    EXPECT_EQ(std::memcmp(bytes, kFilter, sizeof kFilter), 0);
    EXPECT_TRUE(LockResource(first) != nullptr);
    EXPECT_TRUE(UnlockResource(first)) << "one lock is left";
    EXPECT_FALSE(UnlockResource(first));

    bytes[0] = 'X';  // a private copy: the next load starts afresh
    EXPECT_FALSE(FreeResource(first));
    EXPECT_NE(LockResource(first), nullptr) << "still loaded once";
    EXPECT_FALSE(FreeResource(first));
    EXPECT_EQ(LockResource(first), nullptr) << "freed at the last FreeResource";
    EXPECT_TRUE(FreeResource(first)) << "a freed handle is refused";
    EXPECT_EQ(CountStandInHandles(HandleKind::Resource), handlesBefore);

    HGLOBAL again = LoadResource(0, found);
    EXPECT_EQ(((char*)LockResource(again))[0], 'M');
    FreeResource(again);
}

TEST_F(ResourceTest, BadHandlesAndInjectedFaults) {
    HRSRC found = FindResource(0, MAKEINTRESOURCE(144), RT_RCDATA);
    FailNextCalls("LoadResource", 1);
    EXPECT_EQ(LoadResource(0, found), 0);
    HGLOBAL loaded = LoadResource(0, found);
    EXPECT_EQ(LoadResource(0, loaded), 0) << "a loaded handle is not an HRSRC";
    EXPECT_EQ(LockResource(found), nullptr) << "an HRSRC is not a loaded handle";
    EXPECT_EQ(SizeofResource(0, loaded), 0u);
    EXPECT_EQ(LoadResource(0, 0), 0);
    FreeResource(loaded);
}

TEST_F(ResourceTest, BitmapDecodesToItsPixels) {
    ProgramImage image;
    ASSERT_TRUE(LoadProgramBitmap("pict1001a", &image));
    ASSERT_EQ(image.width, 3);
    ASSERT_EQ(image.height, 2);
    const uint32_t kPixels[] = {
        0xFFFF0000, 0xFF00FF00, 0xFF0000FF,  // red, green, blue
        0xFFFFFFFF, 0xFF000000, 0x80800000,  // white, black, red at alpha 128 (premultiplied)
    };
    for (int i = 0; i < 6; i++) EXPECT_EQ(image.pixels[i], kPixels[i]) << "pixel " << i;

    ProgramImage byNumber;
    EXPECT_TRUE(LoadProgramBitmap(MAKEINTRESOURCE(7), &byNumber));
    EXPECT_EQ(byNumber.pixels, image.pixels);
    ProgramImage icon;
    EXPECT_TRUE(LoadProgramIcon("MVTXICON", &icon));
    EXPECT_FALSE(LoadProgramBitmap("MvtxIcon", &icon)) << "an icon is not a bitmap";
    EXPECT_FALSE(LoadProgramCursor("MvtxIcon", &icon));
}

TEST_F(ResourceTest, BytesThatAreNoPngLeaveTheImageAlone) {
    ProgramImage image;
    image.width = 9;
    const uint8_t kNotPng[] = {0x89, 'P', 'N', 'G', 0, 0, 0, 0};
    EXPECT_FALSE(DecodePngImage(kNotPng, sizeof kNotPng, &image));
    EXPECT_FALSE(DecodePngImage(nullptr, 0, &image));
    EXPECT_EQ(image.width, 9);
}

TEST_F(ResourceTest, MenuParsesIntoATree) {
    ProgramMenu menu;
    ASSERT_TRUE(LoadProgramMenu("mvtxmenu", &menu));
    ASSERT_EQ(menu.items.size(), 2u);
    const ProgramMenuItem& file = menu.items[0];
    EXPECT_EQ(file.flags, 0x0010u) << "MF_POPUP, without MF_END";
    EXPECT_EQ(file.text, "&File");
    struct ItemCase { UINT flags, id; const char* text; };
    const ItemCase kFileItems[] = {
        {0x0000, 101, "&Open...\tCtrl+O"},
        {0x0001, 102, "&Save"},    // MF_GRAYED
        {0x0800, 0, ""},           // MF_SEPARATOR
        {0x0000, 103, "E&xit"},    // MF_END taken off
    };
    ASSERT_EQ(file.items.size(), 4u);
    for (int i = 0; i < 4; i++) {
        SCOPED_TRACE(i);
        EXPECT_EQ(file.items[i].flags, kFileItems[i].flags);
        EXPECT_EQ(file.items[i].id, kFileItems[i].id);
        EXPECT_EQ(file.items[i].text, kFileItems[i].text);
        EXPECT_TRUE(file.items[i].items.empty());
    }
    const ProgramMenuItem& help = menu.items[1];
    EXPECT_EQ(help.flags, 0x4010u) << "MF_HELP | MF_POPUP";
    ASSERT_EQ(help.items.size(), 1u);
    EXPECT_EQ(help.items[0].flags, 0x0008u) << "MF_CHECKED";
    EXPECT_EQ(help.items[0].id, 901u);
}

// Every cut of a template is refused: the readers never run past the bytes.
TEST_F(ResourceTest, CutTemplatesAreRefused) {
    const ProgramResource* menu = FindProgramResource(RT_MENU, "MvtxMenu");
    const ProgramResource* accel = FindProgramResource(RT_ACCELERATOR, "MvtxAccelerators");
    ASSERT_TRUE(menu && accel);
    for (uint32_t n = 0; n < menu->size; n++) {
        std::vector<uint8_t> cut(menu->bytes, menu->bytes + n);
        ProgramMenu parsed;
        EXPECT_FALSE(ParseMenuTemplate(cut.data(), cut.size(), &parsed)) << n << " bytes";
        EXPECT_TRUE(parsed.items.empty());
    }
    for (uint32_t n = 0; n < accel->size; n++) {
        std::vector<uint8_t> cut(accel->bytes, accel->bytes + n);
        std::vector<ProgramAccel> parsed;
        EXPECT_FALSE(ParseAcceleratorTemplate(cut.data(), cut.size(), &parsed)) << n << " bytes";
    }
}

TEST_F(ResourceTest, AcceleratorsParseIntoATable) {
    std::vector<ProgramAccel> table;
    ASSERT_TRUE(LoadProgramAccelerators("MvtxAccelerators", &table));
    struct AccelCase { BYTE flags; WORD key, command; const char* why; };
    const AccelCase kEntries[] = {
        {0x09, 'O', 101, "FVIRTKEY | FCONTROL"},
        {0x01, 0x70, 901, "VK_F1"},
        {0x00, 0x18, 103, "\"^X\" is the character 0x18; the end mark is taken off"},
    };
    ASSERT_EQ(table.size(), 3u);
    for (int i = 0; i < 3; i++) {
        SCOPED_TRACE(kEntries[i].why);
        EXPECT_EQ(table[i].flags, kEntries[i].flags);
        EXPECT_EQ(table[i].key, kEntries[i].key);
        EXPECT_EQ(table[i].command, kEntries[i].command);
    }
    EXPECT_FALSE(LoadProgramAccelerators("NoSuchTable", &table));
}

TEST_F(ResourceTest, DialogTemplateBytesAreThere) {
    const uint8_t* bytes = nullptr;
    uint32_t size = 0;
    ASSERT_TRUE(GetProgramDialogTemplate("ABOUTBOX", &bytes, &size));
    ASSERT_GT(size, 13u);
    uint32_t style = bytes[0] | bytes[1] << 8 | bytes[2] << 16 | (uint32_t)bytes[3] << 24;
    EXPECT_EQ(style, 0x80C000C0u) << "WS_POPUP | WS_CAPTION | DS_MODALFRAME | DS_SETFONT";
    EXPECT_EQ(bytes[4], 2) << "two controls";
    EXPECT_FALSE(GetProgramDialogTemplate("AboutBox2", &bytes, &size));
}

TEST_F(ResourceTest, NoTableMeansNothingIsFound) {
    SetProgramResources(nullptr);
    char buffer[8] = "API";
    EXPECT_EQ(LoadString(0, 1, buffer, sizeof buffer), 0);
    EXPECT_EQ(FindResource(0, "PICT1001A", RT_BITMAP), 0);
}
