#pragma once
// The fourteen instruction pages, turned with SPACE.

namespace title {

inline constexpr int first_page_entry = 13;
inline constexpr int page_count = 14;

void show_pages();

}  // namespace title
