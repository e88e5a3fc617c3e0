// bytereader.h -- the one reader of bytes from outside (files, resources,
// templates): little-endian numbers for the stand-in's own formats and the
// data file, big-endian ones for MVTXRES.RES, and texts, never reading
// past the end of what it was given.
//
// Every read first asks Need; once a read would pass the end, `ok` turns
// false for good and every later read answers 0 (or an empty text), so a
// caller may read a whole record and test `ok` once at the end. AtEnd
// says that every byte was read and none was missing.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

struct ByteReader {
    const uint8_t* bytes;
    size_t size;
    size_t at = 0;
    bool ok = true;

    bool Need(size_t n) {
        if (!ok || at > size || size - at < n) ok = false;
        return ok;
    }
    bool AtEnd() const { return ok && at == size; }
    void Skip(size_t n) {
        if (Need(n)) at += n;
    }

    uint8_t Byte() { return Need(1) ? bytes[at++] : 0; }
    // Little-endian.
    uint16_t Word() {
        if (!Need(2)) return 0;
        uint16_t v = (uint16_t)(bytes[at] | (bytes[at + 1] << 8));
        at += 2;
        return v;
    }
    uint32_t Long() {
        if (!Need(4)) return 0;
        uint32_t lo = Word();
        return lo | ((uint32_t)Word() << 16);
    }
    // Big-endian.
    uint16_t WordBE() {
        if (!Need(2)) return 0;
        uint16_t v = (uint16_t)((bytes[at] << 8) | bytes[at + 1]);
        at += 2;
        return v;
    }
    uint32_t LongBE() {
        if (!Need(4)) return 0;
        uint32_t hi = WordBE();
        return (hi << 16) | WordBE();
    }

    // `n` bytes as they stand.
    std::string Text(size_t n) {
        if (!Need(n)) return {};
        std::string s((const char*)bytes + at, n);
        at += n;
        return s;
    }
    // A text that ends with a NUL, which is read but not kept; a text
    // without its NUL is a fault.
    std::string NulText() {
        const void* nul = ok && at < size ? std::memchr(bytes + at, 0, size - at) : nullptr;
        if (nul == nullptr) {
            ok = false;
            return {};
        }
        size_t n = (size_t)((const uint8_t*)nul - (bytes + at));
        std::string s = Text(n);
        ++at;
        return s;
    }
    // A length byte, then that many bytes.
    std::string CountedText() {
        size_t n = Byte();
        return Text(n);
    }
};
