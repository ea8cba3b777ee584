// A reel's four cells packed into one word, a byte per row, and the questions a cascade step's
// evaluation asks of it: which rows show a number, which rows hold a wild. Free functions over
// plain values; the vector forms (SSE2, where the processor has it) and the portable ones give the
// same answers, and both are compiled everywhere the portable ones are used or tested.
#pragma once

#include <cstddef>
#include <cstdint>

#include "tools/sim/MachineModel.hpp"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace velmora::sim {

// Four cells as the evaluation reads them: byte r of `ids` is row r's number (0..15), bit r of
// `wildRows` says row r is of kind 2.
struct PackedColumn {
  uint32_t ids = 0;
  uint32_t wildRows = 0;
};

// The four cells of a column (row 0 first), packed; no vector instructions.
inline PackedColumn packColumnPortable(const Cell* cells) {
  PackedColumn p;
  for (int r = 0; r < 4; ++r) {
    p.ids |= static_cast<uint32_t>(cells[r].id) << (8 * r);
    p.wildRows |= static_cast<uint32_t>(cells[r].type == 2) << r;
  }
  return p;
}

// Bit r set where byte r of `ids` is `id`; no vector instructions.
inline uint32_t rowsShowingPortable(uint32_t ids, int32_t id) {
  const uint32_t t = ids ^ (0x01010101u * static_cast<uint32_t>(id));            // zero bytes: the rows showing it
  const uint32_t zero = ~(((t & 0x7F7F7F7Fu) + 0x7F7F7F7Fu) | t | 0x7F7F7F7Fu);  // 0x80 in each zero byte
  // Bits 7, 15, 23 and 31 to bits 0..3: the products land on distinct bits, so nothing carries.
  return static_cast<uint32_t>(((static_cast<uint64_t>(zero >> 7) * 0x204081u) >> 21) & 0xFu);
}

// The four cells of a column, packed.
inline PackedColumn packColumn(const Cell* cells) {
#if defined(__SSE2__)
  // (number, kind) per cell: two vectors, the numbers narrowed to bytes, the kinds compared.
  static_assert(sizeof(Cell) == 8 && offsetof(Cell, id) == 0 && offsetof(Cell, type) == 4);
  const auto* at = reinterpret_cast<const __m128i*>(cells);
  const __m128i upper = _mm_shuffle_epi32(_mm_loadu_si128(at), _MM_SHUFFLE(3, 1, 2, 0));     // id0 id1 kind0 kind1
  const __m128i lower = _mm_shuffle_epi32(_mm_loadu_si128(at + 1), _MM_SHUFFLE(3, 1, 2, 0));  // id2 id3 kind2 kind3
  const __m128i numbers = _mm_unpacklo_epi64(upper, lower);
  const __m128i kinds = _mm_unpackhi_epi64(upper, lower);
  const __m128i words = _mm_packs_epi32(numbers, numbers);
  PackedColumn p;
  p.ids = static_cast<uint32_t>(_mm_cvtsi128_si32(_mm_packus_epi16(words, words)));
  p.wildRows = static_cast<uint32_t>(_mm_movemask_ps(_mm_castsi128_ps(_mm_cmpeq_epi32(kinds, _mm_set1_epi32(2)))));
  return p;
#else
  return packColumnPortable(cells);
#endif
}

// Bit r set where byte r of `ids` (row r's number) is `id`.
inline uint32_t rowsShowing(uint32_t ids, int32_t id) {
#if defined(__SSE2__)
  const __m128i same = _mm_cmpeq_epi8(_mm_cvtsi32_si128(static_cast<int>(ids)), _mm_set1_epi8(static_cast<char>(id)));
  return static_cast<uint32_t>(_mm_movemask_epi8(same)) & 0xFu;
#else
  return rowsShowingPortable(ids, id);
#endif
}

// Bit n set for every number n that one of the packed rows shows.
inline uint32_t numbersShown(uint32_t ids) {
  return (1u << (ids & 0xFFu)) | (1u << ((ids >> 8) & 0xFFu)) | (1u << ((ids >> 16) & 0xFFu)) | (1u << (ids >> 24));
}

}  // namespace velmora::sim
