// command.cpp -- the progrc command line, as RunProgrc.
//
//   progrc [--symbol NAME] [--register] [--depfile FILE] -o OUT.cpp SCRIPT.rc...
//
// Compiles the scripts as one and writes OUT.cpp, whose table is named
// NAME (kProgramResources by default) and, with --register, becomes the
// program's resources when linked. --depfile writes the scripts and every
// image they read as dependencies of OUT.cpp for the build. The folders of
// OUT.cpp and FILE are made when missing. On any error nothing is written
// (a stale OUT.cpp is removed) and the exit code is 1.
#include <cstdio>
#include <set>

#include "tools/outputfile.h"
#include "tools/progrc/progrc.h"

namespace {

struct Options {
    std::string symbol = "kProgramResources";
    bool registerTable = false;
    std::string depfile;
    std::string output;
    std::vector<std::string> scripts;
};

bool ParseOptions(const std::vector<std::string>& args, Options* o, std::string* errors) {
    for (size_t i = 0; i < args.size(); i++) {
        const std::string& a = args[i];
        bool takesValue = a == "--symbol" || a == "--depfile" || a == "-o";
        if (takesValue && i + 1 >= args.size()) {
            *errors += "progrc: " + a + " needs a value\n";
            return false;
        }
        if (a == "--symbol") o->symbol = args[++i];
        else if (a == "--depfile") o->depfile = args[++i];
        else if (a == "-o") o->output = args[++i];
        else if (a == "--register") o->registerTable = true;
        else if (!a.empty() && a[0] == '-') {
            *errors += "progrc: unknown option " + a + "\n";
            return false;
        } else {
            o->scripts.push_back(a);
        }
    }
    if (o->output.empty()) {
        *errors += "usage: progrc [--symbol NAME] [--register] [--depfile FILE] -o OUT.cpp SCRIPT.rc...\n";
        return false;
    }
    return true;
}

bool WriteWholeFile(const std::string& path, const std::string& text) {
    return WriteOutputFile(path, text.data(), text.size());
}

std::string DepfilePath(const std::string& path) {
    std::string out;
    for (char c : path) {
        if (c == ' ' || c == '#') out += '\\';
        if (c == '$') out += '$';
        out += c;
    }
    return out;
}

}  // namespace

int RunProgrc(const std::vector<std::string>& args, std::string* errors) {
    Options o;
    if (!ParseOptions(args, &o, errors)) return 1;
    std::vector<ScriptFile> files;
    for (const std::string& path : o.scripts) {
        std::vector<uint8_t> bytes;
        if (!ReadFileFromDisk(path, &bytes)) {
            *errors += path + ": error: cannot read the file\n";
            continue;
        }
        files.push_back({path, std::string(bytes.begin(), bytes.end())});
    }
    CompileResult result;
    bool ok = errors->empty() && CompileScripts(files, ReadFileFromDisk, &result);
    for (const std::string& e : result.errors) *errors += e + "\n";
    if (!ok) {
        std::remove(o.output.c_str());
        return 1;
    }
    if (!WriteWholeFile(o.output, EmitResourceSource(result, o.symbol, o.registerTable, o.scripts))) {
        *errors += o.output + ": error: cannot write the file\n";
        return 1;
    }
    if (!o.depfile.empty()) {
        std::string deps = DepfilePath(o.output) + ":";
        for (const std::string& s : o.scripts) deps += " \\\n  " + DepfilePath(s);
        std::set<std::string> images(result.inputs.begin(), result.inputs.end());
        for (const std::string& s : images) deps += " \\\n  " + DepfilePath(s);
        if (!WriteWholeFile(o.depfile, deps + "\n")) {
            *errors += o.depfile + ": error: cannot write the file\n";
            return 1;
        }
    }
    return 0;
}
