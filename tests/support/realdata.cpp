#include "support/realdata.h"

#include <zlib.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "support/support.h"

namespace {

const char* const checkoutFolder = ZARVEX_SOURCE_DIR "/tests/data/real";

bool endsWith(const std::string& text, const std::string& end) {
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// Inflates a gzip file to a plain one; false on any error, leaving no half file.
bool inflateTo(const std::string& from, const std::string& to) {
    gzFile in = gzopen(from.c_str(), "rb");
    if (!in) return false;
    std::ofstream out(to, std::ios::binary);
    char buffer[1 << 16];
    int n;
    while ((n = gzread(in, buffer, sizeof buffer)) > 0) out.write(buffer, n);
    const bool ok = n == 0 && gzclose(in) == Z_OK && out.good();
    out.close();
    if (!ok) std::remove(to.c_str());
    return ok;
}

std::string materialise() {
    namespace fs = std::filesystem;
    std::error_code error;
    if (!fs::is_directory(checkoutFolder, error)) return checkoutFolder;
    const std::string folder = freshDirectory() + "/real";
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(checkoutFolder, error)) {
        const fs::path relative = fs::relative(entry.path(), checkoutFolder, error);
        fs::path target = fs::path(folder) / relative;
        if (entry.is_directory()) {
            fs::create_directories(target, error);
            continue;
        }
        fs::create_directories(target.parent_path(), error);
        const std::string name = entry.path().string();
        if (endsWith(name, ".gz")) {
            target.replace_extension();
            inflateTo(name, target.string());
        } else {
            fs::copy_file(entry.path(), target, error);
        }
    }
    return folder;
}

}  // namespace

const std::string& realDataDir() {
    static const std::string folder = materialise();
    return folder;
}

std::string realDataFile(const std::string& name) { return realDataDir() + "/" + name; }
