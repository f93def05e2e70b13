// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Snapfit developers
#pragma once
// The game's page (the folder scripts/web builds), read whole at start and kept in memory with
// a gzip copy of each file that compresses, so that no request reaches the disk and no path of
// a request is ever opened.
#include <filesystem>
#include <map>
#include <optional>
#include <string>

namespace hall {

struct PageFile {
    std::string type;  // its Content-Type
    std::string bytes;
    std::string gzip;  // empty when the file does not get smaller
    std::string etag;  // of its bytes, quoted
};

class PageFiles {
  public:
    // The regular files of the folder (one level, as the page is built); false with a message
    // when the folder holds no page.
    bool load(const std::filesystem::path& folder, std::string& error);
    // The file a request's path names under the page ("" is index.html), if there is one.
    const PageFile* find(const std::string& name) const;
    bool empty() const { return files_.empty(); }

  private:
    std::map<std::string, PageFile> files_;
};

// The gzip form of bytes.
std::string gzip(const std::string& bytes);

// Whether a request's Accept-Encoding takes gzip.
bool accepts_gzip(const std::string& accept_encoding);

}  // namespace hall
