// rescompile.cpp -- parsing every source, encoding every resource, the
// checks across resources, and writing the file; and the way back for the
// dumper.
//
// The dumper prints a resource in its structured form only when encoding
// that form gives the same bytes again; otherwise it prints raw bytes. So
// a dump always compiles back to the file it came from.
#include "tools/reslib/rescompile.h"

#include <fstream>
#include <map>
#include <sstream>

#include "tools/reslib/rescheck.h"
#include "tools/reslib/resfile.h"
#include "tools/reslib/restext.h"
#include "tools/reslib/restypes.h"

namespace {

std::string Where(const ResSource& r) { return r.file + ":" + std::to_string(r.lineNo); }

void CheckUniqueIds(const std::vector<ResSource>& resources, Diagnostics* diag) {
    std::map<std::pair<std::string, int16_t>, const ResSource*> seen;
    for (const ResSource& r : resources) {
        auto [it, fresh] = seen.insert({{r.type, r.id}, &r});
        if (!fresh)
            diag->Error(r.file, r.lineNo,
                        r.type + " " + std::to_string(r.id) + " is defined twice; the first is at " +
                            Where(*it->second));
    }
}

}  // namespace

bool CompileSources(const std::vector<SourceText>& sources, std::vector<uint8_t>* image,
                    std::vector<std::string>* errors) {
    Diagnostics diag;
    std::vector<ResSource> resources;
    std::vector<CheckDirective> checks;
    for (const SourceText& s : sources) ParseSourceText(s.text, s.name, &resources, &checks, &diag);

    std::vector<ResEntry> entries;
    for (const ResSource& r : resources) {
        const ResTypeProcs* procs = r.raw ? RawResType() : FindResType(r.type);
        ResEntry e;
        e.type = r.type;
        e.id = r.id;
        e.hasName = r.hasName;
        e.name = r.name;
        procs->Encode(r, &e.data, &diag);
        if (e.data.size() > kMaxResourceBytes)
            diag.Error(r.file, r.lineNo, r.type + " " + std::to_string(r.id) + " holds " +
                                             std::to_string(e.data.size()) + " bytes; at most " +
                                             std::to_string(kMaxResourceBytes) + " fit");
        entries.push_back(std::move(e));
    }
    CheckUniqueIds(resources, &diag);
    CheckResources(resources, checks, &diag);

    std::string error;
    if (!diag.Failed() && !WriteResFile(entries, image, &error))
        diag.messages.push_back("the resource file cannot be written: " + error);
    *errors = diag.messages;
    if (diag.Failed()) image->clear();
    return !diag.Failed();
}

bool CompileSourceFiles(const std::vector<std::string>& paths, std::vector<uint8_t>* image,
                        std::vector<std::string>* errors) {
    std::vector<SourceText> sources;
    for (const std::string& path : paths) {
        std::ifstream in(path, std::ios::binary);
        if (!in) {
            errors->assign(1, path + ": cannot be read");
            return false;
        }
        std::stringstream text;
        text << in.rdbuf();
        std::string name = path;
        size_t slash = name.find_last_of('/');
        if (slash != std::string::npos) name = name.substr(slash + 1);
        sources.push_back({name, text.str()});
    }
    return CompileSources(sources, image, errors);
}

bool DumpResImage(const std::vector<uint8_t>& image, std::string* text, std::string* error) {
    std::vector<ResEntry> entries;
    if (!ReadResFile(image.data(), image.size(), &entries, error)) return false;
    std::string out;
    for (const ResEntry& e : entries) {
        ResSource r;
        r.type = e.type;
        r.id = e.id;
        r.hasName = e.hasName;
        r.name = e.name;
        r.file = "(dump)";
        const ResTypeProcs* procs = FindResType(e.type);
        bool structured = false;
        if (procs && procs->Decode(e.data.data(), e.data.size(), &r)) {
            FillSingleLines(*procs->schema, &r);
            std::vector<uint8_t> again;
            Diagnostics diag;
            procs->Encode(r, &again, &diag);
            structured = !diag.Failed() && again == e.data;
        }
        if (!structured) {
            r.lines.clear();
            r.raw = true;
            RawResType()->Decode(e.data.data(), e.data.size(), &r);
        }
        if (!out.empty()) out += "\n";
        if (e.attributes) out += "# attributes " + std::to_string(e.attributes) + " are not kept\n";
        out += PrintResource(r);
    }
    *text = out;
    return true;
}

std::vector<uint8_t> CompileResText(const std::string& text, std::string* errors) {
    std::vector<uint8_t> image;
    std::vector<std::string> messages;
    CompileSources({{"test.mvr", text}}, &image, &messages);
    errors->clear();
    for (const std::string& m : messages) *errors += m + "\n";
    return image;
}
