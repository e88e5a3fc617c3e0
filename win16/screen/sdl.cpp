// sdl.cpp -- the screen a person sees: one resizable SDL2 window that is
// the desktop.
//
// Pixels: the desktop surface is uploaded to a streaming texture of the
// same format (XRGB8888), only the dirty rectangle each time, and drawn
// scaled by a whole factor: 2x and more on a display of about 192 dpi and
// up, so the program keeps its 96-dpi layout and stays sharp. The window
// starts at 1024 x 768 desktop pixels, smaller when the display's usable
// area is; resizing the window resizes the desktop.
//
// Input: keys become Win16 virtual keys with PC scan codes (letters follow
// the keyboard layout, other keys their position on a UK keyboard); SDL's
// UTF-8 text input becomes Windows-1252 Char events; Ctrl+letter, Alt+key
// and the keys that type control characters get their Char from the key,
// as Windows' TranslateMessage gives them. Mouse positions are divided by
// the scale. Closing the window queues Quit. Waiting uses
// SDL_WaitEventTimeout, so an idle program sleeps.
//
// Clipboard text is converted between Windows-1252 with CR LF and UTF-8
// with LF. Dropped files arrive as one DropFiles event per drop, at the
// pointer's position.
//
// Sound: the beep is a short tone made in memory and queued to the default
// audio device, which is opened at the first beep. Where the audio system
// or a device cannot be had, the beep answers false (once tried, never
// again) and the program goes on without sound.
#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif
#include <SDL.h>

#include <cmath>
#include <string>
#include <vector>

#include "win16/kernel/strings.h"
#include "win16/screen/backend.h"

namespace {

const char kWindowTitle[] = "Morvantix";
const int kMinimumWidth = 320;
const int kMinimumHeight = 200;
// Room left for the window manager's frame and panels when the display
// is smaller than the start size.
const int kFrameAllowance = 64;

// The beep: a sine tone of kBeepHertz for kBeepMs, faded in and out over
// kBeepFadeMs so that it starts and stops without a click.
const int kBeepRate = 22050;
const double kBeepHertz = 880.0;
const int kBeepMs = 120;
const int kBeepFadeMs = 8;
const double kBeepLoudness = 0.3;  // of full scale

struct SdlScreen {
    SDL_AudioDeviceID audio = 0;  // 0: none open
    bool audioTried = false;      // the first beep tried to open one
    std::vector<int16_t> tone;    // the beep's samples, mono
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    SDL_Texture* texture = nullptr;
    int textureWidth = 0;
    int textureHeight = 0;
    int scale = 1;
    std::vector<std::string> drops;  // files of the drop in progress
};

SdlScreen gSdl;

// --- keys -------------------------------------------------------------------
struct SdlKey {
    SDL_Scancode sdl;
    UINT virtualKey;
    UINT numLockOffKey;  // keypad keys without Num Lock; 0 for the rest
    UINT scanCode;       // 0: the scan code of virtualKey
    bool extended;
};

const SdlKey kSdlKeys[] = {
    {SDL_SCANCODE_RETURN, VK_RETURN, 0, 0, false},
    {SDL_SCANCODE_ESCAPE, VK_ESCAPE, 0, 0, false},
    {SDL_SCANCODE_BACKSPACE, VK_BACK, 0, 0, false},
    {SDL_SCANCODE_TAB, VK_TAB, 0, 0, false},
    {SDL_SCANCODE_SPACE, VK_SPACE, 0, 0, false},
    {SDL_SCANCODE_1, '1', 0, 0, false}, {SDL_SCANCODE_2, '2', 0, 0, false},
    {SDL_SCANCODE_3, '3', 0, 0, false}, {SDL_SCANCODE_4, '4', 0, 0, false},
    {SDL_SCANCODE_5, '5', 0, 0, false}, {SDL_SCANCODE_6, '6', 0, 0, false},
    {SDL_SCANCODE_7, '7', 0, 0, false}, {SDL_SCANCODE_8, '8', 0, 0, false},
    {SDL_SCANCODE_9, '9', 0, 0, false}, {SDL_SCANCODE_0, '0', 0, 0, false},
    {SDL_SCANCODE_MINUS, VK_OEM_MINUS, 0, 0, false},
    {SDL_SCANCODE_EQUALS, VK_OEM_PLUS, 0, 0, false},
    {SDL_SCANCODE_LEFTBRACKET, VK_OEM_4, 0, 0, false},
    {SDL_SCANCODE_RIGHTBRACKET, VK_OEM_6, 0, 0, false},
    {SDL_SCANCODE_BACKSLASH, VK_OEM_7, 0, 0, false},  // "#~" where ISO boards have it
    {SDL_SCANCODE_NONUSHASH, VK_OEM_7, 0, 0, false},
    {SDL_SCANCODE_SEMICOLON, VK_OEM_1, 0, 0, false},
    {SDL_SCANCODE_APOSTROPHE, VK_OEM_3, 0, 0, false},
    {SDL_SCANCODE_GRAVE, VK_OEM_8, 0, 0, false},
    {SDL_SCANCODE_COMMA, VK_OEM_COMMA, 0, 0, false},
    {SDL_SCANCODE_PERIOD, VK_OEM_PERIOD, 0, 0, false},
    {SDL_SCANCODE_SLASH, VK_OEM_2, 0, 0, false},
    {SDL_SCANCODE_NONUSBACKSLASH, VK_OEM_5, 0, 0, false},
    {SDL_SCANCODE_CAPSLOCK, VK_CAPITAL, 0, 0, false},
    {SDL_SCANCODE_F1, VK_F1, 0, 0, false}, {SDL_SCANCODE_F2, VK_F2, 0, 0, false},
    {SDL_SCANCODE_F3, VK_F3, 0, 0, false}, {SDL_SCANCODE_F4, VK_F4, 0, 0, false},
    {SDL_SCANCODE_F5, VK_F5, 0, 0, false}, {SDL_SCANCODE_F6, VK_F6, 0, 0, false},
    {SDL_SCANCODE_F7, VK_F7, 0, 0, false}, {SDL_SCANCODE_F8, VK_F8, 0, 0, false},
    {SDL_SCANCODE_F9, VK_F9, 0, 0, false}, {SDL_SCANCODE_F10, VK_F10, 0, 0, false},
    {SDL_SCANCODE_F11, VK_F11, 0, 0, false}, {SDL_SCANCODE_F12, VK_F12, 0, 0, false},
    {SDL_SCANCODE_PRINTSCREEN, VK_SNAPSHOT, 0, 0, false},
    {SDL_SCANCODE_SCROLLLOCK, VK_SCROLL, 0, 0, false},
    {SDL_SCANCODE_PAUSE, VK_PAUSE, 0, 0, false},
    {SDL_SCANCODE_INSERT, VK_INSERT, 0, 0, false},
    {SDL_SCANCODE_HOME, VK_HOME, 0, 0, false},
    {SDL_SCANCODE_PAGEUP, VK_PRIOR, 0, 0, false},
    {SDL_SCANCODE_DELETE, VK_DELETE, 0, 0, false},
    {SDL_SCANCODE_END, VK_END, 0, 0, false},
    {SDL_SCANCODE_PAGEDOWN, VK_NEXT, 0, 0, false},
    {SDL_SCANCODE_RIGHT, VK_RIGHT, 0, 0, false},
    {SDL_SCANCODE_LEFT, VK_LEFT, 0, 0, false},
    {SDL_SCANCODE_DOWN, VK_DOWN, 0, 0, false},
    {SDL_SCANCODE_UP, VK_UP, 0, 0, false},
    {SDL_SCANCODE_NUMLOCKCLEAR, VK_NUMLOCK, 0, 0, false},
    {SDL_SCANCODE_KP_DIVIDE, VK_DIVIDE, 0, 0, false},
    {SDL_SCANCODE_KP_MULTIPLY, VK_MULTIPLY, 0, 0, false},
    {SDL_SCANCODE_KP_MINUS, VK_SUBTRACT, 0, 0, false},
    {SDL_SCANCODE_KP_PLUS, VK_ADD, 0, 0, false},
    {SDL_SCANCODE_KP_ENTER, VK_RETURN, 0, 0x1C, true},
    {SDL_SCANCODE_KP_1, VK_NUMPAD1, VK_END, 0x4F, false},
    {SDL_SCANCODE_KP_2, VK_NUMPAD2, VK_DOWN, 0x50, false},
    {SDL_SCANCODE_KP_3, VK_NUMPAD3, VK_NEXT, 0x51, false},
    {SDL_SCANCODE_KP_4, VK_NUMPAD4, VK_LEFT, 0x4B, false},
    {SDL_SCANCODE_KP_5, VK_NUMPAD5, VK_CLEAR, 0x4C, false},
    {SDL_SCANCODE_KP_6, VK_NUMPAD6, VK_RIGHT, 0x4D, false},
    {SDL_SCANCODE_KP_7, VK_NUMPAD7, VK_HOME, 0x47, false},
    {SDL_SCANCODE_KP_8, VK_NUMPAD8, VK_UP, 0x48, false},
    {SDL_SCANCODE_KP_9, VK_NUMPAD9, VK_PRIOR, 0x49, false},
    {SDL_SCANCODE_KP_0, VK_NUMPAD0, VK_INSERT, 0x52, false},
    {SDL_SCANCODE_KP_PERIOD, VK_DECIMAL, VK_DELETE, 0x53, false},
    {SDL_SCANCODE_LCTRL, VK_CONTROL, 0, 0x1D, false},
    {SDL_SCANCODE_RCTRL, VK_CONTROL, 0, 0x1D, true},
    {SDL_SCANCODE_LSHIFT, VK_SHIFT, 0, 0x2A, false},
    {SDL_SCANCODE_RSHIFT, VK_SHIFT, 0, 0x36, false},
    {SDL_SCANCODE_LALT, VK_MENU, 0, 0x38, false},
    {SDL_SCANCODE_RALT, VK_MENU, 0, 0x38, true},
};

uint8_t ModifiersNow() {
    SDL_Keymod mod = SDL_GetModState();
    uint8_t modifiers = 0;
    if (mod & KMOD_SHIFT) modifiers |= kScreenShift;
    if (mod & KMOD_CTRL) modifiers |= kScreenControl;
    if (mod & KMOD_ALT) modifiers |= kScreenAlt;
    return modifiers;
}

// Fills virtualKey, scanCode and extended; false for a key Windows 3.1
// has no code for (the Windows logo keys, media keys).
bool TranslateKey(const SDL_Keysym& key, ScreenEvent* event) {
    if (key.sym >= 'a' && key.sym <= 'z') {
        event->virtualKey = (UINT)(key.sym - 'a' + 'A');
        event->scanCode = ScanCodeFromVirtualKey(event->virtualKey, &event->extended);
        return true;
    }
    for (const SdlKey& k : kSdlKeys) {
        if (k.sdl != key.scancode)
            continue;
        bool numLockOff = !(key.mod & KMOD_NUM);
        event->virtualKey = (k.numLockOffKey && numLockOff) ? k.numLockOffKey : k.virtualKey;
        if (k.scanCode) {
            event->scanCode = k.scanCode;
            event->extended = k.extended;
        } else {
            event->scanCode = ScanCodeFromVirtualKey(k.virtualKey, &event->extended);
        }
        return true;
    }
    return false;
}

// The character that a key gives by itself (text input brings the rest).
BYTE CharacterOfKeyDown(const ScreenEvent& key, const SDL_Keysym& sym) {
    switch (key.virtualKey) {
    case VK_RETURN: return '\r';
    case VK_BACK: return 0x08;
    case VK_TAB: return '\t';
    case VK_ESCAPE: return 0x1B;
    }
    bool control = (sym.mod & KMOD_CTRL) != 0;
    bool leftAlt = (sym.mod & KMOD_LALT) != 0;
    if (control && !(sym.mod & KMOD_ALT) && key.virtualKey >= 'A' && key.virtualKey <= 'Z')
        return (BYTE)(key.virtualKey - 'A' + 1);
    if (leftAlt && !control && sym.sym >= 0x20 && sym.sym < 0x7F)
        return (BYTE)sym.sym;
    return 0;
}

// Text input is taken only when it is plain typing: Ctrl and left Alt
// combinations got their character from the key (AltGr still types).
bool TextInputIsTyping() {
    SDL_Keymod mod = SDL_GetModState();
    if (mod & KMOD_LALT)
        return false;
    if ((mod & KMOD_CTRL) && !(mod & KMOD_RALT))
        return false;
    return true;
}

void QueueKey(const SDL_KeyboardEvent& key) {
    ScreenEvent event;
    event.kind = key.type == SDL_KEYDOWN ? ScreenEventKind::KeyDown : ScreenEventKind::KeyUp;
    if (!TranslateKey(key.keysym, &event))
        return;
    event.repeat = key.repeat != 0;
    event.modifiers = ModifiersNow();
    QueueScreenEvent(event);
    if (event.kind != ScreenEventKind::KeyDown)
        return;
    BYTE character = CharacterOfKeyDown(event, key.keysym);
    if (!character)
        return;
    ScreenEvent typed;
    typed.kind = ScreenEventKind::Char;
    typed.character = character;
    typed.modifiers = event.modifiers;
    QueueScreenEvent(typed);
}

void QueueText(const char* utf8) {
    if (!TextInputIsTyping())
        return;
    size_t length = SDL_strlen(utf8);
    std::vector<char> text(length + 1);
    size_t count = Win1252FromUtf8(utf8, length, text.data(), text.size());
    for (size_t i = 0; i < count && text[i]; i++) {
        ScreenEvent typed;
        typed.kind = ScreenEventKind::Char;
        typed.character = (BYTE)text[i];
        // Typed text is plain typing, even with AltGr (right Alt) held.
        typed.modifiers = ModifiersNow() & kScreenShift;
        QueueScreenEvent(typed);
    }
}

// --- mouse --------------------------------------------------------------------
uint8_t TranslateButton(uint8_t sdlButton) {
    switch (sdlButton) {
    case SDL_BUTTON_LEFT: return kScreenButtonLeft;
    case SDL_BUTTON_RIGHT: return kScreenButtonRight;
    case SDL_BUTTON_MIDDLE: return kScreenButtonMiddle;
    }
    return 0;
}

void QueueMouse(ScreenEventKind kind, int windowX, int windowY, uint8_t button) {
    ScreenEvent event;
    event.kind = kind;
    event.x = windowX / gSdl.scale;
    event.y = windowY / gSdl.scale;
    event.button = button;
    event.modifiers = ModifiersNow();
    QueueScreenEvent(event);
}

void QueueWheel(const SDL_MouseWheelEvent& wheel) {
    int notches = wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -wheel.y : wheel.y;
    if (notches == 0)
        return;
    int x = 0;
    int y = 0;
    SDL_GetMouseState(&x, &y);
    ScreenEvent event;
    event.kind = ScreenEventKind::Wheel;
    event.x = x / gSdl.scale;
    event.y = y / gSdl.scale;
    event.wheelDelta = notches * 120;
    event.modifiers = ModifiersNow();
    QueueScreenEvent(event);
}

// --- window -------------------------------------------------------------------
void QueueResize(int windowWidth, int windowHeight) {
    ScreenEvent event;
    event.kind = ScreenEventKind::Resize;
    event.width = windowWidth / gSdl.scale;
    event.height = windowHeight / gSdl.scale;
    QueueScreenEvent(event);
}

void QueueSimple(ScreenEventKind kind) {
    ScreenEvent event;
    event.kind = kind;
    QueueScreenEvent(event);
}

void QueueDropComplete() {
    if (gSdl.drops.empty())
        return;
    int x = 0;
    int y = 0;
    SDL_GetMouseState(&x, &y);
    ScreenEvent event;
    event.kind = ScreenEventKind::DropFiles;
    event.x = x / gSdl.scale;
    event.y = y / gSdl.scale;
    event.files.swap(gSdl.drops);
    QueueScreenEvent(event);
}

void AddDroppedFile(const char* utf8) {
    size_t length = SDL_strlen(utf8);
    std::vector<char> path(length + 1);
    Win1252FromUtf8(utf8, length, path.data(), path.size());
    path[length] = 0;
    gSdl.drops.push_back(path.data());
}

// Shows the texture again (it still holds the last desktop).
void RenderTexture() {
    SDL_SetRenderDrawColor(gSdl.renderer, 0, 0, 0, 255);
    SDL_RenderClear(gSdl.renderer);
    SDL_Rect target = {0, 0, gSdl.textureWidth * gSdl.scale, gSdl.textureHeight * gSdl.scale};
    SDL_RenderCopy(gSdl.renderer, gSdl.texture, nullptr, &target);
    SDL_RenderPresent(gSdl.renderer);
}

void HandleWindowEvent(const SDL_WindowEvent& window) {
    switch (window.event) {
    case SDL_WINDOWEVENT_SIZE_CHANGED:
        QueueResize(window.data1, window.data2);
        break;
    case SDL_WINDOWEVENT_EXPOSED:
        if (gSdl.texture)
            RenderTexture();
        break;
    }
}

void HandleEvent(const SDL_Event& e) {
    switch (e.type) {
    case SDL_QUIT: QueueSimple(ScreenEventKind::Quit); break;
    case SDL_WINDOWEVENT: HandleWindowEvent(e.window); break;
    case SDL_KEYDOWN:
    case SDL_KEYUP: QueueKey(e.key); break;
    case SDL_TEXTINPUT: QueueText(e.text.text); break;
    case SDL_MOUSEMOTION:
        QueueMouse(ScreenEventKind::MouseMove, e.motion.x, e.motion.y, 0);
        break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
        uint8_t button = TranslateButton(e.button.button);
        if (button)
            QueueMouse(e.type == SDL_MOUSEBUTTONDOWN ? ScreenEventKind::ButtonDown
                                                     : ScreenEventKind::ButtonUp,
                       e.button.x, e.button.y, button);
        break;
    }
    case SDL_MOUSEWHEEL: QueueWheel(e.wheel); break;
    case SDL_DROPBEGIN: gSdl.drops.clear(); break;
    case SDL_DROPFILE:
        if (e.drop.file) {
            AddDroppedFile(e.drop.file);
            SDL_free(e.drop.file);
        }
        break;
    case SDL_DROPCOMPLETE: QueueDropComplete(); break;
    case SDL_CLIPBOARDUPDATE: QueueSimple(ScreenEventKind::ClipboardChanged); break;
    }
}

// --- the back end ---------------------------------------------------------------
// A whole factor of 96 dpi: 2 from about 192 dpi (180 and up), and so on.
int ScaleForDisplay() {
    float dpi = 0;
    if (SDL_GetDisplayDPI(0, &dpi, nullptr, nullptr) != 0 || dpi <= 0)
        return 1;
    int scale = (int)((dpi + 12.0f) / 96.0f);
    if (scale < 1) scale = 1;
    if (scale > 4) scale = 4;
    return scale;
}

void FitToDisplay(int* width, int* height) {
    SDL_Rect usable;
    if (SDL_GetDisplayUsableBounds(0, &usable) != 0)
        return;
    int most = (usable.w - kFrameAllowance) / gSdl.scale;
    if (*width > most) *width = most;
    most = (usable.h - kFrameAllowance) / gSdl.scale;
    if (*height > most) *height = most;
    if (*width < kMinimumWidth) *width = kMinimumWidth;
    if (*height < kMinimumHeight) *height = kMinimumHeight;
}

// The desktop's own libraries (X11, D-Bus, GL drivers that SDL loads and
// unloads) keep allocations of their own for the life of the process; under
// LeakSanitizer they are not counted as the program's.
#if defined(__SANITIZE_ADDRESS__)
struct DesktopLibraryAllocations {
    DesktopLibraryAllocations() { __lsan_disable(); }
    ~DesktopLibraryAllocations() { __lsan_enable(); }
};
#else
struct DesktopLibraryAllocations {};
#endif

std::vector<int16_t> MakeBeepTone() {
    const double pi = 3.14159265358979323846;
    int count = kBeepRate * kBeepMs / 1000;
    int fade = kBeepRate * kBeepFadeMs / 1000;
    std::vector<int16_t> samples((size_t)count);
    for (int i = 0; i < count; i++) {
        double envelope = 1.0;
        if (i < fade)
            envelope = (double)i / fade;
        else if (count - 1 - i < fade)
            envelope = (double)(count - 1 - i) / fade;
        double wave = std::sin(2.0 * pi * kBeepHertz * i / kBeepRate);
        samples[(size_t)i] = (int16_t)std::lround(wave * envelope * kBeepLoudness * 32767.0);
    }
    return samples;
}

// Opens the default audio device, once; SDL converts the tone to what the
// device takes.
bool OpenAudio() {
    if (gSdl.audioTried)
        return gSdl.audio != 0;
    gSdl.audioTried = true;
    DesktopLibraryAllocations desktopLibraries;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
        return false;
    SDL_AudioSpec want;
    SDL_zero(want);
    want.freq = kBeepRate;
    want.format = AUDIO_S16SYS;
    want.channels = 1;
    want.samples = 1024;
    gSdl.audio = SDL_OpenAudioDevice(nullptr, 0, &want, nullptr, 0);
    if (gSdl.audio == 0) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    gSdl.tone = MakeBeepTone();
    SDL_PauseAudioDevice(gSdl.audio, 0);
    return true;
}

void CloseAudio() {
    if (gSdl.audio != 0)
        SDL_CloseAudioDevice(gSdl.audio);
    if (SDL_WasInit(SDL_INIT_AUDIO))
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    gSdl.audio = 0;
}

// A beep that comes while one still plays starts it afresh.
bool BeepSdl() {
    if (!OpenAudio())
        return false;
    SDL_ClearQueuedAudio(gSdl.audio);
    return SDL_QueueAudio(gSdl.audio, gSdl.tone.data(),
                          (Uint32)(gSdl.tone.size() * sizeof(int16_t))) == 0;
}

void CloseSdl() {
    DesktopLibraryAllocations desktopLibraries;
    CloseAudio();
    if (gSdl.texture) SDL_DestroyTexture(gSdl.texture);
    if (gSdl.renderer) SDL_DestroyRenderer(gSdl.renderer);
    if (gSdl.window) SDL_DestroyWindow(gSdl.window);
    if (SDL_WasInit(SDL_INIT_VIDEO))
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    gSdl = SdlScreen();
}

bool OpenSdl(int* width, int* height) {
    DesktopLibraryAllocations desktopLibraries;
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "0");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
        return false;
    gSdl.scale = ScaleForDisplay();
    FitToDisplay(width, height);
    gSdl.window = SDL_CreateWindow(kWindowTitle, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                   *width * gSdl.scale, *height * gSdl.scale,
                                   SDL_WINDOW_RESIZABLE);
    if (gSdl.window) {
        SDL_SetWindowMinimumSize(gSdl.window, kMinimumWidth * gSdl.scale,
                                 kMinimumHeight * gSdl.scale);
        gSdl.renderer = SDL_CreateRenderer(gSdl.window, -1, 0);
        if (!gSdl.renderer)
            gSdl.renderer = SDL_CreateRenderer(gSdl.window, -1, SDL_RENDERER_SOFTWARE);
    }
    if (!gSdl.renderer) {
        CloseSdl();
        return false;
    }
    SDL_StartTextInput();
    return true;
}

bool MakeTexture(int width, int height) {
    if (gSdl.texture)
        SDL_DestroyTexture(gSdl.texture);
    gSdl.texture = SDL_CreateTexture(gSdl.renderer, SDL_PIXELFORMAT_RGB888,
                                     SDL_TEXTUREACCESS_STREAMING, width, height);
    gSdl.textureWidth = gSdl.texture ? width : 0;
    gSdl.textureHeight = gSdl.texture ? height : 0;
    return gSdl.texture != nullptr;
}

void PresentSdl(cairo_surface_t* surface, const RECT& dirty) {
    int width = cairo_image_surface_get_width(surface);
    int height = cairo_image_surface_get_height(surface);
    RECT r = dirty;
    if (width != gSdl.textureWidth || height != gSdl.textureHeight) {
        if (!MakeTexture(width, height))
            return;
        r = {0, 0, width, height};
    }
    int stride = cairo_image_surface_get_stride(surface);
    const unsigned char* pixels = cairo_image_surface_get_data(surface);
    SDL_Rect part = {r.left, r.top, r.right - r.left, r.bottom - r.top};
    SDL_UpdateTexture(gSdl.texture, &part, pixels + (size_t)r.top * stride + (size_t)r.left * 4,
                      stride);
    RenderTexture();
}

void PumpSdl(DWORD timeoutMs) {
    SDL_Event e;
    if (timeoutMs != 0 && SDL_WaitEventTimeout(&e, (int)timeoutMs))
        HandleEvent(e);
    while (SDL_PollEvent(&e))
        HandleEvent(e);
}

// Windows text ends lines with CR LF; the machine's clipboard with LF.
std::string GetSdlClipboard() {
    if (!SDL_HasClipboardText())
        return std::string();
    char* utf8 = SDL_GetClipboardText();
    if (!utf8)
        return std::string();
    std::string crlf;
    for (const char* p = utf8; *p; p++) {
        if (*p == '\n' && (p == utf8 || p[-1] != '\r'))
            crlf += '\r';
        crlf += *p;
    }
    SDL_free(utf8);
    std::vector<char> text(crlf.size() + 1);
    size_t count = Win1252FromUtf8(crlf.data(), crlf.size(), text.data(), text.size());
    if (count >= text.size())
        count = text.size() - 1;
    return std::string(text.data(), count);
}

void SetSdlClipboard(const std::string& win1252) {
    std::string lf;
    for (size_t i = 0; i < win1252.size(); i++) {
        if (win1252[i] == '\r' && i + 1 < win1252.size() && win1252[i + 1] == '\n')
            continue;
        lf += win1252[i];
    }
    std::vector<char> utf8(lf.size() * 3 + 1);
    size_t count = Utf8FromWin1252(lf.data(), lf.size(), utf8.data(), utf8.size());
    if (count >= utf8.size())
        count = utf8.size() - 1;
    utf8[count] = 0;
    SDL_SetClipboardText(utf8.data());
}

}  // namespace

extern const ScreenProcs kSdlScreenProcs = {
    "SDL", OpenSdl, CloseSdl, PresentSdl, PumpSdl, GetSdlClipboard, SetSdlClipboard, BeepSdl,
};
