#pragma once
// Structural check of a closed keyed table, through the engine's own file
// layer: every B-tree sound (leaves on one level, n to 2n keys in every
// page but the root, keys ascending within and across pages, pages in use
// and keys as the headers count them), every index in step with the live
// records, and every freed slot and page on its free list exactly once.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

struct TableCheck {
    std::string fault;                                   // empty when sound
    std::vector<std::pair<std::string, int32_t>> keys0;  // key 0's entries in order (key bytes, record)
};

TableCheck checkTable(const std::string& name);
