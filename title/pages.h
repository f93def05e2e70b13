#pragma once
// The fourteen instruction pages, turned with SPACE.

namespace title {

void show_pages();

}  // namespace title
