// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Snapfit developers
#include "hall/page_files.h"

#include <zlib.h>

#include <cctype>
#include <fstream>
#include <sstream>

#include "hall/upload.h"

namespace hall {

namespace fs = std::filesystem;

namespace {

std::string type_of(const std::string& name) {
    static const std::map<std::string, std::string> types = {
        {".html", "text/html; charset=utf-8"},
        {".js", "text/javascript; charset=utf-8"},
        {".mjs", "text/javascript; charset=utf-8"},
        {".wasm", "application/wasm"},
        {".png", "image/png"},
        {".json", "application/json"},
        {".webmanifest", "application/manifest+json"},
        {".css", "text/css; charset=utf-8"},
        {".keys", "text/plain; charset=utf-8"},
        {".txt", "text/plain; charset=utf-8"},
    };
    const auto it = types.find(fs::path(name).extension().string());
    return it == types.end() ? "application/octet-stream" : it->second;
}

}  // namespace

std::string gzip(const std::string& bytes) {
    z_stream z{};
    // 15 window bits and 16 for the gzip wrapper.
    if (deflateInit2(&z, Z_BEST_COMPRESSION, Z_DEFLATED, 15 + 16, 9, Z_DEFAULT_STRATEGY) != Z_OK) return {};
    std::string out(deflateBound(&z, bytes.size()), '\0');
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
    z.avail_in = static_cast<uInt>(bytes.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = static_cast<uInt>(out.size());
    const int rc = deflate(&z, Z_FINISH);
    out.resize(z.total_out);
    deflateEnd(&z);
    return rc == Z_STREAM_END ? out : std::string();
}

bool accepts_gzip(const std::string& accept_encoding) {
    std::stringstream in(accept_encoding);
    std::string item;
    while (std::getline(in, item, ',')) {
        std::string token;
        std::string q;
        const size_t semicolon = item.find(';');
        for (const char c : item.substr(0, semicolon))
            if (!std::isspace(static_cast<unsigned char>(c))) token += static_cast<char>(std::tolower(c));
        if (semicolon != std::string::npos)
            for (const char c : item.substr(semicolon + 1))
                if (!std::isspace(static_cast<unsigned char>(c))) q += c;
        if ((token == "gzip" || token == "*") && q != "q=0" && q != "q=0.0" && q != "q=0.00" &&
            q != "q=0.000")
            return true;
    }
    return false;
}

bool PageFiles::load(const fs::path& folder, std::string& error) {
    files_.clear();
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        if (!it->is_regular_file(ec)) continue;
        const std::string name = it->path().filename().string();
        std::ifstream in(it->path(), std::ios::binary);
        std::stringstream bytes;
        bytes << in.rdbuf();
        if (!in) {
            error = "cannot read " + it->path().string();
            return false;
        }
        PageFile f{type_of(name), bytes.str(), {}, {}};
        f.etag = "\"" + sha256_hex(f.bytes).substr(0, 32) + "\"";
        const std::string small = gzip(f.bytes);
        if (!small.empty() && small.size() < f.bytes.size() * 9 / 10) f.gzip = small;
        files_.emplace(name, std::move(f));
    }
    if (ec) {
        error = "cannot read the page's folder " + folder.string() + ": " + ec.message();
        return false;
    }
    if (!files_.count("index.html") || !files_.count("snapfit.wasm")) {
        error = folder.string() +
                " holds no built page (no index.html and snapfit.wasm; scripts/web --build-only builds one)";
        files_.clear();
        return false;
    }
    return true;
}

const PageFile* PageFiles::find(const std::string& name) const {
    const auto it = files_.find(name.empty() ? "index.html" : name);
    return it == files_.end() ? nullptr : &it->second;
}

}  // namespace hall
