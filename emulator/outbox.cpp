/*
 * Keeps each outgoing byte with its leave time in one vector sorted by that time, so taking is a
 * scan from the front and merging two outboxes is a two-pointer walk.
 */
#include "emulator/outbox.h"

#include <algorithm>

namespace emulator {

void Outbox::send(std::string_view bytes, int64_t due) {
    // Inserting after the last entry due at or before due keeps arrival order: with times 5, 5, 9,
    // sending "ab" at 5 puts a and b third and fourth, before the 9.
    auto at = std::upper_bound(out_.begin(), out_.end(), due, [](int64_t d, const auto& e) { return d < e.first; });
    for (char c : bytes) at = out_.insert(at, {due, c}) + 1;
}

std::string Outbox::take(int64_t now_ms) {
    std::string out;
    size_t n = 0;
    while (n < out_.size() && out_[n].first <= now_ms) out += out_[n++].second;
    out_.erase(out_.begin(), out_.begin() + static_cast<long>(n));
    return out;
}

void Outbox::drop_after(int64_t now_ms) {
    auto first_late = std::upper_bound(out_.begin(), out_.end(), now_ms, [](int64_t t, const auto& e) { return t < e.first; });
    out_.erase(first_late, out_.end());
}

std::string Outbox::take_merged(Outbox& a, Outbox& b, int64_t now_ms) {
    std::string out;
    size_t i = 0, j = 0;
    while (true) {
        bool from_a = i < a.out_.size() && a.out_[i].first <= now_ms;
        bool from_b = j < b.out_.size() && b.out_[j].first <= now_ms;
        // On equal times the byte of a goes first.
        if (from_a && from_b) from_a = a.out_[i].first <= b.out_[j].first;
        if (!from_a && !from_b) break;
        out += from_a ? a.out_[i++].second : b.out_[j++].second;
    }
    a.out_.erase(a.out_.begin(), a.out_.begin() + static_cast<long>(i));
    b.out_.erase(b.out_.begin(), b.out_.begin() + static_cast<long>(j));
    return out;
}

}  // namespace emulator
