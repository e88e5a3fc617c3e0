// rescompile.h -- the compiler and the dumper as library calls, used by
// tools/rescomp, tools/resdump and by tests that build a small .RES from
// text of their own.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct SourceText {
    std::string name;   // shown in messages ("alerts.mvr")
    std::string text;   // UTF-8
};

// Compiles the sources into one file image. False with every error (each
// "file:line: message") when anything is wrong; nothing is produced then.
bool CompileSources(const std::vector<SourceText>& sources, std::vector<uint8_t>* image,
                    std::vector<std::string>* errors);

// Reads the named files and compiles them.
bool CompileSourceFiles(const std::vector<std::string>& paths, std::vector<uint8_t>* image,
                        std::vector<std::string>* errors);

// Prints a file image as source text that compiles back to the same bytes.
// False with a reason when the file's header or map is damaged.
bool DumpResImage(const std::vector<uint8_t>& image, std::string* text, std::string* error);

// The shortest way for a test: compiles one text; on failure the errors
// are joined into *errors (one a line) and the image is empty.
std::vector<uint8_t> CompileResText(const std::string& text, std::string* errors);
