// bytereader.h -- reading little-endian bytes from outside without ever
// reading past their end.
//
// Every read first asks Need; once a read would pass the end, `ok` turns
// false for good and every later read answers 0, so a caller may read a
// whole record and test `ok` once at the end.
#pragma once

#include <cstddef>
#include <cstdint>

struct ByteReader {
    const uint8_t* bytes;
    size_t size;
    size_t at = 0;
    bool ok = true;

    bool Need(size_t n) {
        if (!ok || size - at < n) ok = false;
        return ok;
    }
    uint8_t Byte() { return Need(1) ? bytes[at++] : 0; }
    uint16_t Word() {
        if (!Need(2)) return 0;
        uint16_t v = (uint16_t)(bytes[at] | (bytes[at + 1] << 8));
        at += 2;
        return v;
    }
    uint32_t Long() {
        uint32_t lo = Word();
        return lo | ((uint32_t)Word() << 16);
    }
};
