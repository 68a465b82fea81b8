/*
 * Compresses a buffer into the archive's LZ form by greedy parsing with one step of lazy
 * lookahead. ChooseEscapeByte picks the marker byte first. MatchFinder keeps hash chains of
 * earlier positions, filled on demand through InsertUpTo so that a search at pos sees only
 * positions before it, and Best scores each candidate by the bytes it saves over literals.
 * EncodeArchiveLz emits a literal or a match token at each step and patches the encoded length
 * into the head at the end.
 */
#include "lz_encode.h"

#include <array>

#include "archive/archive_lz.h"

namespace akpack {

namespace {

// 16 hash bits give 65536 chain heads, and each search walks at most 96 entries, trading ratio for
// speed.
constexpr int kHashBits = 16;
constexpr int kChainDepth = 96;
constexpr std::size_t kMaxLength = ARCHIVE_LZ_MAX_MATCH;
constexpr std::size_t kMaxDistance = ARCHIVE_LZ_MAX_DISTANCE;

// Multiplicative hash of four bytes read little-endian, keeping the top kHashBits bits of the
// product.
std::uint32_t Hash4(const std::uint8_t* p) {
    const std::uint32_t v = static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
                            static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
    return (v * 2654435761u) >> (32 - kHashBits);
}

// The distance is stored minus one in as few bytes as possible: distances 1 to 256 take one byte,
// 257 to 65536 two, and larger ones three.
std::size_t DistanceFieldBytes(std::size_t distance) {
    const std::size_t field = distance - 1;
    return field < 0x100 ? 1 : field < 0x10000 ? 2 : 3;
}

// Bytes a match token takes: escape, code, the length's high byte when the
// length field needs more than five bits, and the distance field.
std::size_t MatchCost(std::size_t length, std::size_t distance) {
    // Example: a length 40 above the minimum at distance 300 costs 2 + 1 + 2 = 5 bytes.
    return 2 + (length - ARCHIVE_LZ_MIN_MATCH >= 32 ? 1 : 0) + DistanceFieldBytes(distance);
}

struct Match {
    std::size_t length = 0;
    std::size_t distance = 0;
};

class MatchFinder {
public:
    // head_ holds the newest position for each hash and prev_ the next older position with the
    // same hash; -1 ends a chain.
    MatchFinder(const std::uint8_t* data, std::size_t size)
        : data_(data), size_(size), head_(std::size_t{1} << kHashBits, -1), prev_(size, -1) {}

    // Adds every position below `end` not yet in the chains.
    void InsertUpTo(std::size_t end) {
        // next_ keeps the progress so each position enters its chain once; positions too near the
        // end to hold a minimum match never enter.
        for (; next_ < end && next_ + ARCHIVE_LZ_MIN_MATCH <= size_; ++next_) {
            const std::uint32_t h = Hash4(data_ + next_);
            prev_[next_] = head_[h];
            head_[h] = static_cast<std::int64_t>(next_);
        }
    }

    // The match at `pos` that saves the most bytes over literals.
    Match Best(std::size_t pos, std::uint8_t escape) const {
        Match best;
        long bestGain = 0;
        if (pos + ARCHIVE_LZ_MIN_MATCH > size_) return best;
        const std::size_t limit = std::min(kMaxLength, size_ - pos);
        // Candidates come newest first, so distances grow along the chain, and the first one past
        // kMaxDistance ends the walk.
        std::int64_t candidate = head_[Hash4(data_ + pos)];
        for (int depth = 0; candidate >= 0 && depth < kChainDepth; ++depth) {
            const auto from = static_cast<std::size_t>(candidate);
            const std::size_t distance = pos - from;
            if (distance > kMaxDistance) break;
            std::size_t length = 0;
            while (length < limit && data_[from + length] == data_[pos + length]) ++length;
            if (length >= ARCHIVE_LZ_MIN_MATCH) {
                std::size_t literalCost = 0;
                // Literal cost counts escape bytes twice, since PutLiteral doubles them.
                for (std::size_t i = 0; i < length; ++i) literalCost += data_[pos + i] == escape ? 2 : 1;
                const long gain = static_cast<long>(literalCost) - static_cast<long>(MatchCost(length, distance));
                // The strict comparison keeps the nearer of two equally good matches.
                if (gain > bestGain) {
                    bestGain = gain;
                    best = {length, distance};
                }
                // Once a match reaches the limit, no longer one is possible.
                if (length == limit) break;
            }
            candidate = prev_[from];
        }
        return best;
    }

private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::vector<std::int64_t> head_;
    std::vector<std::int64_t> prev_;
    std::size_t next_ = 0;
};

void PutU32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

void PutLiteral(std::vector<std::uint8_t>& out, std::uint8_t b, std::uint8_t escape) {
    out.push_back(b);
    if (b == escape) out.push_back(escape);
}

void PutMatch(std::vector<std::uint8_t>& out, const Match& match, std::uint8_t escape) {
    const std::size_t lengthField = match.length - ARCHIVE_LZ_MIN_MATCH;
    const std::size_t field = match.distance - 1;
    const std::size_t fieldBytes = DistanceFieldBytes(match.distance);
    // Code byte: bits 3 to 7 hold the low five length bits, bit 2 marks the extra length byte, and
    // bits 0 and 1 hold the distance byte count minus one (0 to 2).
    unsigned m = static_cast<unsigned>((lengthField & 31) << 3) | static_cast<unsigned>(fieldBytes - 1);
    if (lengthField >= 32) m |= 4;
    // The code skips the escape value: codes at or above it move up by one.
    const unsigned code = m < escape ? m : m + 1;
    // The largest m is 254 (31<<3 | 4 | 2), so the code still fits a byte after the shift past the
    // escape.
    out.push_back(escape);
    out.push_back(static_cast<std::uint8_t>(code));
    // A length field of 40 puts 8 into the code bits and writes 40 >> 5 = 1 here.
    if (lengthField >= 32) out.push_back(static_cast<std::uint8_t>(lengthField >> 5));
    // The distance field is written little-endian.
    for (std::size_t i = 0; i < fieldBytes; ++i) out.push_back(static_cast<std::uint8_t>(field >> (8 * i)));
}

}  // namespace

std::uint8_t ChooseEscapeByte(const std::uint8_t* data, std::size_t size) {
    std::array<std::size_t, 256> counts{};
    for (std::size_t i = 0; i < size; ++i) ++counts[data[i]];
    std::size_t best = 0;
    // The strict comparison keeps the lowest value on a tie; for empty input every count is zero
    // and 0 is chosen.
    for (std::size_t b = 1; b < 256; ++b) {
        if (counts[b] < counts[best]) best = b;
    }
    return static_cast<std::uint8_t>(best);
}

std::vector<std::uint8_t> EncodeArchiveLz(const std::uint8_t* data, std::size_t size) {
    const std::uint8_t escape = ChooseEscapeByte(data, size);
    std::vector<std::uint8_t> out;
    out.reserve(size / 2 + 16);
    // The head is the original size, the encoded size and the escape byte: nine bytes.
    PutU32(out, static_cast<std::uint32_t>(size));
    PutU32(out, 0);  // the encoded size, filled in below
    out.push_back(escape);

    MatchFinder finder(data, size);
    std::size_t pos = 0;
    while (pos < size) {
        // Only positions before pos are inserted, so Best never matches pos against itself.
        finder.InsertUpTo(pos);
        Match match = finder.Best(pos, escape);
        if (match.length > 0) {
            // One step of lazy matching: a longer match one byte on is worth a literal.
            finder.InsertUpTo(pos + 1);
            const Match next = finder.Best(pos + 1, escape);
            // When pos + 1 has a match at least two bytes longer, pos goes out as a literal and
            // the longer match is found again on the next pass: lengths 5 then 7 drop the first
            // match, while 5 then 6 keep it.
            if (next.length > match.length + 1) match.length = 0;
        }
        if (match.length == 0) {
            PutLiteral(out, data[pos], escape);
            ++pos;
            continue;
        }
        PutMatch(out, match, escape);
        pos += match.length;
    }
    const auto encoded = static_cast<std::uint32_t>(out.size());
    // The encoded size counts the whole output, the nine-byte head included.
    for (int i = 0; i < 4; ++i) out[4 + i] = static_cast<std::uint8_t>(encoded >> (8 * i));
    return out;
}

}  // namespace akpack
