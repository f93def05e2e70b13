// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Snapfit developers
#pragma once
// A 16-bit mono PCM WAV file written as the samples come; the sizes in the header are
// filled in when it is closed, and only then does the file stand at its path.
#include <cstdint>
#include <string>

#include "hosts/core/output_file.h"

namespace host {

class WavWriter {
  public:
    WavWriter() = default;
    // A writer never closed leaves no file.
    ~WavWriter() = default;
    WavWriter(const WavWriter&) = delete;
    WavWriter& operator=(const WavWriter&) = delete;

    bool open(const std::string& path, uint32_t sample_rate, std::string& error);
    void write(const int16_t* samples, size_t count);
    // Completes the header. False (with a message) if any write failed.
    bool close(std::string& error);
    bool is_open() const { return out_.is_open(); }

  private:
    OutputFile out_;
    uint32_t rate_ = 0;
    uint64_t samples_ = 0;
};

}  // namespace host
