// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Snapfit developers
// The BIOS type-ahead buffer and DOS console input.
#include "pc/machine.h"

namespace pc {

bool Machine::push_key(KeyStroke key) {
    if (key_count_ >= type_ahead_size) return false;
    keys_[(key_head_ + key_count_) % type_ahead_size] = key;
    ++key_count_;
    return true;
}

std::vector<KeyStroke> Machine::type_ahead() const {
    std::vector<KeyStroke> keys;
    for (size_t i = 0; i < key_count_; ++i) keys.push_back(keys_[(key_head_ + i) % type_ahead_size]);
    return keys;
}

uint8_t Machine::dos_direct_input() {
    service_close_request();
    if (host_ != nullptr) host_->keyboard_read(*this);
    if (key_source_) key_source_(*this);
    charge(Cost::poll);
    if (pending_scan_ != 0) {
        const uint8_t scan = pending_scan_;
        pending_scan_ = 0;
        return scan;
    }
    if (key_count_ == 0) return 0;
    const KeyStroke k = keys_[key_head_];
    key_head_ = (key_head_ + 1) % type_ahead_size;
    --key_count_;
    if (k.ascii == 0) {
        pending_scan_ = k.scan;
        return 0;
    }
    return k.ascii;
}

void Machine::dos_flush_input() {
    // The flush ends in a console read, so it is taken as one: a close request is served, and
    // the host admits the keys whose time has come, so that everything typed so far is dropped.
    // The key source of tests is left out: it types at reads.
    service_close_request();
    if (host_ != nullptr) host_->keyboard_read(*this);
    charge(Cost::poll);
    key_head_ = 0;
    key_count_ = 0;
    pending_scan_ = 0;
    // The direct input that follows the flush finds the buffer empty; its character is dropped.
}

}  // namespace pc
