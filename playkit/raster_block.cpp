// Block copies between the picture and a caller's buffer of 16-bit words
// (layout in raster.hpp). A buffer handed back to raster_put_block is outside
// input: its header is checked against the span before any word beyond it is
// read.
#include <algorithm>
#include <cstdint>

#include "playkit/errors.hpp"
#include "playkit/raster.hpp"

namespace playkit {

namespace {

// Word 0 holds the width of a row in bits, word 1 the number of rows; pixel data starts at word 2.
constexpr std::size_t HEADER_WORDS = 2;

bool valid_depth(int bits_per_pixel)
{
    return bits_per_pixel == 1 || bits_per_pixel == 2 || bits_per_pixel == 4 || bits_per_pixel == 8;
}

// Each row starts on a fresh byte, so its bit count is rounded up: 5 pixels at 2 bits take (10 +
// 7) / 8 = 2 bytes.
std::size_t row_bytes(int width, int bits_per_pixel)
{
    return (std::size_t(width) * bits_per_pixel + 7) / 8;
}

// Two bytes share a word, the even index in the low half. Byte 3 is therefore the high half of
// word 2 + 3 / 2 = 3.
std::uint8_t read_byte(std::span<const std::int16_t> buffer, std::size_t index)
{
    const auto word = std::uint16_t(buffer[HEADER_WORDS + index / 2]);
    return std::uint8_t(index % 2 == 0 ? word & 0xFF : word >> 8);
}

// Replaces one half of the word and keeps the other, so neighbouring bytes can be written in any
// order.
void write_byte(std::span<std::int16_t> buffer, std::size_t index, std::uint8_t value)
{
    auto word = std::uint16_t(buffer[HEADER_WORDS + index / 2]);
    if (index % 2 == 0)
        word = std::uint16_t((word & 0xFF00) | value);
    else
        word = std::uint16_t((word & 0x00FF) | (value << 8));
    buffer[HEADER_WORDS + index / 2] = std::int16_t(word);
}

// Visits every pixel of a width x height block with the byte index and the
// shift of its bits within that byte (leftmost pixel in the high bits).
template <typename Visit>
void for_each_block_pixel(int width, int height, int bits_per_pixel, Visit&& visit)
{
    const std::size_t bytes_per_row = row_bytes(width, bits_per_pixel);
    for (int row = 0; row < height; ++row) {
        for (int column = 0; column < width; ++column) {
            const std::size_t bit = std::size_t(column) * bits_per_pixel;
            const std::size_t byte = std::size_t(row) * bytes_per_row + bit / 8;
            // Every accepted depth divides 8, so a pixel never straddles two bytes. At 2 bits,
            // column 5 starts at bit 10: byte 1 of its row, shift 8 - 2 - 2 = 4.
            const int shift = 8 - bits_per_pixel - int(bit % 8);
            visit(column, row, byte, shift);
        }
    }
}

}  // namespace

// Header included, with an odd byte total rounded up to a whole word: 3 x 3 pixels at 2 bits are 3
// bytes, so 2 data words and 4 in all. Bad sizes trip the assertion, so callers must rule them out
// first.
std::size_t block_words_needed(int width, int height, int bits_per_pixel)
{
    PLAYKIT_ASSERT(width > 0 && height > 0 && valid_depth(bits_per_pixel));
    const std::size_t bytes = row_bytes(width, bits_per_pixel) * std::size_t(height);
    return HEADER_WORDS + (bytes + 1) / 2;
}

// The corners may come in any order and both belong to the block. Every check comes before the
// first write, so a false return leaves the buffer untouched.
bool raster_get_block(const Framebuffer& fb, Pixel a, Pixel b, int bits_per_pixel, std::span<std::int16_t> buffer)
{
    PLAYKIT_ASSERT(valid_depth(bits_per_pixel));
    const int left = std::min(a.x, b.x);
    const int top = std::min(a.y, b.y);
    const int right = std::max(a.x, b.x);
    const int bottom = std::max(a.y, b.y);
    if (!fb.contains(left, top) || !fb.contains(right, bottom))
        return false;
    const int width = right - left + 1;
    const int height = bottom - top + 1;
    if (width * bits_per_pixel > 32767)  // the header word could not hold it
        return false;
    if (buffer.size() < block_words_needed(width, height, bits_per_pixel))
        return false;

    buffer[0] = std::int16_t(width * bits_per_pixel);
    buffer[1] = std::int16_t(height);
    const std::size_t data_words = block_words_needed(width, height, bits_per_pixel) - HEADER_WORDS;
    // The loop below ORs each pixel into its byte, so old contents would mix with the new pixels
    // if they were not cleared first. Words beyond the block's data keep their values.
    std::fill_n(buffer.begin() + HEADER_WORDS, data_words, std::int16_t(0));  // padding bits stay 0
    const unsigned value_mask = (1u << bits_per_pixel) - 1;
    for_each_block_pixel(width, height, bits_per_pixel, [&](int column, int row, std::size_t byte, int shift) {
        const unsigned value = fb.at(left + column, top + row) & value_mask;
        write_byte(buffer, byte, std::uint8_t(read_byte(buffer, byte) | (value << shift)));
    });
    return true;
}

// The block is drawn whole or not at all: one that would cross an edge is refused, not clipped,
// and a false return leaves the picture unchanged.
bool raster_put_block(Framebuffer& fb, Pixel top_left, int bits_per_pixel, std::span<const std::int16_t> buffer)
{
    PLAYKIT_ASSERT(valid_depth(bits_per_pixel));
    if (buffer.size() < HEADER_WORDS)
        return false;
    const int width_bits = buffer[0];
    const int height = buffer[1];
    // Refusing values below 1 here keeps a bad header from reaching the assertion in
    // block_words_needed. A width of 10 bits at depth 4 is refused because it is no whole number
    // of pixels.
    if (width_bits < 1 || height < 1 || width_bits % bits_per_pixel != 0)
        return false;
    const int width = width_bits / bits_per_pixel;
    if (buffer.size() < block_words_needed(width, height, bits_per_pixel))
        return false;
    // The sums are 64-bit so that a position near the int limit cannot overflow. A block 10 wide
    // at x = 310 just fits a 320-wide picture.
    if (top_left.x < 0 || top_left.y < 0 || std::int64_t(top_left.x) + width > fb.width() ||
        std::int64_t(top_left.y) + height > fb.height())
        return false;

    const unsigned value_mask = (1u << bits_per_pixel) - 1;
    for_each_block_pixel(width, height, bits_per_pixel, [&](int column, int row, std::size_t byte, int shift) {
        const unsigned value = (read_byte(buffer, byte) >> shift) & value_mask;
        fb.set(top_left.x + column, top_left.y + row, std::uint8_t(value));
    });
    return true;
}

}  // namespace playkit
