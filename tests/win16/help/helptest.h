// helptest.h -- small fixtures of the help tests: topics compiled in
// process from text written in the test, and the shipped topics.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tools/helpc/helpc.h"
#include "win16/help/helpfile.h"

// Compiles one source named "test.txt"; a failure fails the test.
inline std::vector<uint8_t> CompileText(const std::string& text, const std::string& title = "Test Help") {
    HelpFile file;
    std::vector<std::string> errors;
    bool ok = CompileHelpSources({{"test.txt", text}}, title, &file, &errors);
    EXPECT_TRUE(ok) << (errors.empty() ? "" : errors.front());
    return ok ? WriteHelpFileBytes(file) : std::vector<uint8_t>{};
}

inline void WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write((const char*)bytes.data(), (std::streamsize)bytes.size());
}

// Every resources/help/*.txt, as the build compiles them.
inline std::vector<HelpSource> ShippedSources() {
    std::vector<std::string> paths;
    for (const auto& e : std::filesystem::directory_iterator(MVTX_SOURCE_DIR "/resources/help")) {
        if (e.path().extension() == ".txt" && e.path().filename() != "CMakeLists.txt") paths.push_back(e.path());
    }
    std::sort(paths.begin(), paths.end());
    std::vector<HelpSource> sources;
    for (const std::string& p : paths) {
        std::ifstream in(p, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        sources.push_back({p, text.str()});
    }
    return sources;
}

// Three topics that link to each other by name and by number; "Ledgers"
// is long enough to scroll.
inline const char* kThreeTopics = R"(.topic Contents
.title Contents
.contents
.keywords contents; index
# Welcome
See {the Command Centre|0} or {VAT returns|VatReturns}.

.topic Centre
.context 0
.title The Command Centre
.keywords centres; vat
Start here. Back to {Contents|Contents}.

.topic VatReturns
.context 89
.title VAT Returns
.keywords vat; returns
.helponhelp
# VAT
Value added tax is charged at 17.5 % on most sales.
)";
