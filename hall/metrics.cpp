// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Snapfit developers
#include "hall/metrics.h"

#include <cstdio>

namespace hall {

namespace {

std::string number(double v) {
    char text[32];
    std::snprintf(text, sizeof text, "%.9g", v);
    return text;
}

std::string with(const std::string& labels, const std::string& more) {
    return "{" + labels + (labels.empty() ? "" : ",") + more + "}";
}

void head(std::string& out, const char* name, const char* type, const char* help) {
    out += std::string("# HELP ") + name + " " + help + "\n# TYPE " + name + " " + type + "\n";
}

}  // namespace

void Histogram::observe(double seconds) {
    for (size_t i = 0; i < bounds.size(); ++i)
        if (seconds <= bounds[i]) ++counts_[i];
    ++count_;
    sum_ += seconds;
}

std::string Histogram::text(const std::string& name, const std::string& labels) const {
    std::string out;
    for (size_t i = 0; i < bounds.size(); ++i)
        out += name + "_bucket" + with(labels, "le=\"" + number(bounds[i]) + "\"") + " " +
               std::to_string(counts_[i]) + "\n";
    out += name + "_bucket" + with(labels, "le=\"+Inf\"") + " " + std::to_string(count_) + "\n";
    const std::string braces = labels.empty() ? "" : "{" + labels + "}";
    out += name + "_sum" + braces + " " + number(sum_) + "\n";
    out += name + "_count" + braces + " " + std::to_string(count_) + "\n";
    return out;
}

void Metrics::request(const std::string& handler, int status, double seconds) {
    const std::lock_guard lock(mutex_);
    requests_[handler].observe(seconds);
    ++answers_[{handler, status}];
}

void Metrics::verification(bool verified, double seconds) {
    const std::lock_guard lock(mutex_);
    verifications_.observe(seconds);
    ++(verified ? verified_ : refused_);
}

std::string Metrics::text(const std::optional<Counts>& counts) const {
    std::string out;
    head(out, "snapfit_hall_database_up", "gauge", "Whether the database answered this scrape.");
    out += std::string("snapfit_hall_database_up ") + (counts ? "1" : "0") + "\n";
    if (counts) {
        head(out, "snapfit_hall_queue_length", "gauge",
             "Replays waiting or being verified, in the database.");
        out += "snapfit_hall_queue_length " + std::to_string(counts->queued) + "\n";
        head(out, "snapfit_hall_replays", "gauge", "Replays in the database by their verdict.");
        out += "snapfit_hall_replays{state=\"verified\"} " + std::to_string(counts->verified) + "\n";
        out += "snapfit_hall_replays{state=\"refused\"} " + std::to_string(counts->refused) + "\n";
        head(out, "snapfit_hall_entries", "gauge", "Entries of the tables, in the database.");
        out += "snapfit_hall_entries " + std::to_string(counts->entries) + "\n";
    }
    const std::lock_guard lock(mutex_);
    head(out, "snapfit_hall_verifications_total", "counter",
         "Verdicts this process's workers recorded, by outcome.");
    out += "snapfit_hall_verifications_total{outcome=\"verified\"} " + std::to_string(verified_) + "\n";
    out += "snapfit_hall_verifications_total{outcome=\"refused\"} " + std::to_string(refused_) + "\n";
    head(out, "snapfit_hall_verification_seconds", "histogram",
         "Wall-clock time of this process's verifications whose verdict was recorded.");
    out += verifications_.text("snapfit_hall_verification_seconds", "");
    head(out, "snapfit_hall_requests_total", "counter",
         "Requests this process answered, by handler and status.");
    for (const auto& [key, n] : answers_)
        out += "snapfit_hall_requests_total{handler=\"" + key.first + "\",code=\"" +
               std::to_string(key.second) + "\"} " + std::to_string(n) + "\n";
    head(out, "snapfit_hall_request_seconds", "histogram",
         "Time from a request's head read to its answer, by handler.");
    for (const auto& [handler, h] : requests_)
        out += h.text("snapfit_hall_request_seconds", "handler=\"" + handler + "\"");
    return out;
}

}  // namespace hall
