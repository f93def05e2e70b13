// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Snapfit developers
#include "hosts/headless/wav_writer.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace host {

namespace {

constexpr size_t header_size = 44;

void put16(uint8_t* p, uint16_t v) {
    p[0] = static_cast<uint8_t>(v & 0xFF);
    p[1] = static_cast<uint8_t>(v >> 8);
}
void put32(uint8_t* p, uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}

std::array<uint8_t, header_size> header(uint32_t rate, uint32_t data_bytes) {
    std::array<uint8_t, header_size> h{};
    std::memcpy(&h[0], "RIFF", 4);
    put32(&h[4], 36 + data_bytes);
    std::memcpy(&h[8], "WAVEfmt ", 8);
    put32(&h[16], 16);
    put16(&h[20], 1);  // PCM
    put16(&h[22], 1);  // mono
    put32(&h[24], rate);
    put32(&h[28], rate * 2);
    put16(&h[32], 2);
    put16(&h[34], 16);
    std::memcpy(&h[36], "data", 4);
    put32(&h[40], data_bytes);
    return h;
}

}  // namespace

bool WavWriter::open(const std::string& path, uint32_t sample_rate, std::string& error) {
    rate_ = sample_rate;
    // The sizes go into the header last, so the file must be one that can be gone back in; it
    // appears at its path only when it is whole.
    if (!out_.open(path, OutputFile::Kind::whole, /*seekable=*/true, error)) return false;
    const auto h = header(sample_rate, 0);
    if (std::fwrite(h.data(), 1, h.size(), out_.file()) != h.size()) out_.fail(errno);
    return true;
}

void WavWriter::write(const int16_t* samples, size_t count) {
    if (!out_.is_open() || count == 0) return;
    std::array<uint8_t, 2048> bytes{};
    while (count > 0) {
        const size_t n = std::min(count, bytes.size() / 2);
        for (size_t i = 0; i < n; ++i) put16(&bytes[2 * i], static_cast<uint16_t>(samples[i]));
        if (std::fwrite(bytes.data(), 2, n, out_.file()) != n) out_.fail(errno);
        samples += n;
        count -= n;
        samples_ += n;
    }
}

bool WavWriter::close(std::string& error) {
    if (!out_.is_open()) return true;
    // A RIFF file holds at most 4 GiB; a longer run keeps its first part's sizes.
    const uint64_t bytes = std::min<uint64_t>(samples_ * 2, 0xFFFFFFFFull - 36);
    const auto h = header(rate_, static_cast<uint32_t>(bytes));
    std::FILE* f = out_.file();
    if (std::fseek(f, 0, SEEK_SET) != 0 || std::fwrite(h.data(), 1, h.size(), f) != h.size())
        out_.fail(errno);
    return out_.finish(error);
}

}  // namespace host
