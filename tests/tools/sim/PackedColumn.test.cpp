/*
 * Packs each of the 65,536 columns of four numbers with both packers and compares the results with
 * masks built cell by cell. The packed numbers then go to the queries for the rows showing a
 * number, and the first mismatch ends the test with its column code.
 */
#include "tools/sim/PackedColumn.hpp"

#include <gtest/gtest.h>

#include <array>

namespace velmora::sim {
namespace {

// Every column of four numbers 0..15 (and kinds 1, 2 and 4 in turn): both forms of each question
// against the plain reading of the cells.
TEST(PackedColumn, VectorAndPortableFormsReadEveryColumnAsItsCells) {
  int checked = 0;
  for (uint32_t code = 0; code < (1u << 16); ++code) {
    std::array<Cell, 4> cells{};
    for (int r = 0; r < 4; ++r) {
      const auto id = static_cast<int32_t>((code >> (4 * r)) & 0xFu);
      const int32_t kinds[] = {1, 2, 4};
      // Since 7 leaves 1 when divided by 3, the kind moves on by one per row: code 0 gives 1, 2,
      // 4, 1, so only row 1 is wild.
      cells[static_cast<size_t>(r)] = Cell{id, kinds[(code + static_cast<uint32_t>(r) * 7u) % 3]};
    }
    uint32_t ids = 0, wildRows = 0, shown = 0;
    for (int r = 0; r < 4; ++r) {
      // Row 0 is the lowest byte: code 0x4321 gives ids 0x04030201 and shown 0x1E.
      ids |= static_cast<uint32_t>(cells[static_cast<size_t>(r)].id) << (8 * r);
      wildRows |= (cells[static_cast<size_t>(r)].type == 2 ? 1u : 0u) << r;
      shown |= 1u << cells[static_cast<size_t>(r)].id;
    }
    for (const PackedColumn p : {packColumn(cells.data()), packColumnPortable(cells.data())}) {
      ASSERT_EQ(p.ids, ids) << code;
      ASSERT_EQ(p.wildRows, wildRows) << code;
    }
    ASSERT_EQ(numbersShown(ids), shown) << code;
    for (int32_t id = 0; id < 16; ++id) {
      uint32_t rows = 0;
      for (int r = 0; r < 4; ++r) rows |= (cells[static_cast<size_t>(r)].id == id ? 1u : 0u) << r;
      ASSERT_EQ(rowsShowing(ids, id), rows) << code << " " << id;
      ASSERT_EQ(rowsShowingPortable(ids, id), rows) << code << " " << id;
      ++checked;
    }
  }
  EXPECT_EQ(checked, 16 << 16);
}

}  // namespace
}  // namespace velmora::sim
